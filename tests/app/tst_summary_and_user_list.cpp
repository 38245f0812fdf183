/*
 * Checks the dashboard's summary row and user list: compact count formatting, which stat cards
 * appear and stay the same widgets, how the cards wrap, and how the user list model numbers,
 * highlights and updates its rows. SummaryPage builds an AppRoot around a page with the summary
 * above a 180-wide user list, and records each userSelected emission. Each test feeds data through
 * setData or setCounts and calls settle() before it reads geometry, texts or pixels. init and
 * cleanup start and end a root case around every test and reset the default locale, so a language
 * switch in one test cannot reach the next.
 */
#include "app_root.h"
#include "dashboard_probes.h"
#include "data/aggregates/dashboard_data.h"
#include "data/records/usage_record.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/recording_key_value_store.h"
#include "support/records.h"
#include "widgets/summary/compact_count.h"
#include "widgets/summary/section_title.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"
#include "widgets/users/user_search_model.h"
#include "widgets/users/user_tile_delegate.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

using namespace tallyscope;
using tallyscope::testing::AppRoot;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::cardTexts;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;

namespace {

// Names are zero-padded to five digits and counts fall by one per user, so usersCounting(3) gives
// user00000=1000, user00001=999, user00002=998: the name order and the count order agree.
TextCounts usersCounting(int users, qint64 base = 1000) {
    TextCounts counts;
    for (int i = 0; i < users; ++i) {
        counts.emplace_back(QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0')), base - i);
    }
    return counts;
}

// A page with the summary above the user list, as the dashboard holds them.
struct SummaryPage {
    // QPointer becomes null if its widget is destroyed, so a widget deleted by the root shows up
    // as null rather than as a dangling pointer.
    QPointer<SummaryRow> summary;
    QPointer<UserList> users;
    // Both are optional so they can be built in the constructor in a fixed order. Members are
    // destroyed in reverse order, so the spy goes before the root and its widgets.
    std::optional<AppRoot> root;
    std::optional<QSignalSpy> selected;

    explicit SummaryPage(QSize size = {1280, 960}, const QString& language = u"en_US"_qs) {
        root.emplace(
            [this] {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                summary = new SummaryRow;
                users = new UserList;
                // The fixed width keeps the list a narrow column. Stretch factor 1 at the next
                // line gives it the height the summary leaves.
                users->setFixedWidth(180);
                column->addWidget(summary);
                column->addWidget(users, 1);
                return page;
            },
            size, language);
        // Emplaced only after root, because it spies on the list that the root's factory created.
        selected.emplace(users.data(), &UserList::userSelected);
    }

    // The users the list reported, in order.
    QList<std::optional<QString>> selections() const {
        QList<std::optional<QString>> users;
        // Each emission carries one argument, the chosen user; std::nullopt means the "all users"
        // tile.
        for (const QList<QVariant>& arguments : *selected) {
            users << arguments.first().value<std::optional<QString>>();
        }
        return users;
    }

    QPoint tileCentre(int row) const {
        // The view shows the search model, so a source row must be mapped through it before the
        // view can place it.
        const QModelIndex index = users->searchModel()->mapFromSource(users->model()->index(row));
        return users->view()->visualRect(index).center();
    }
};

} // namespace

// Registers std::optional<QString> and the change callback as metatypes, so they can travel in
// QVariant and in QTest data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::function<void(SummaryPage&)>)

class TestSummaryAndUserList : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        // Tests that switch language leave the default locale set; going back to C keeps later
        // tests independent.
        QLocale::setDefault(QLocale::c());
    }

    void compactCount_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0"_qs;
        QTest::newRow("999") << qint64(999) << u"999"_qs;
        // From 1000 up the value is divided by 1000 and shown with one decimal: 1000 gives 1.0k,
        // 1049 gives 1.049 and so 1.0k.
        QTest::newRow("1000") << qint64(1000) << u"1.0k"_qs;
        QTest::newRow("1049") << qint64(1049) << u"1.0k"_qs;
        QTest::newRow("1050") << qint64(1050) << u"1.1k"_qs;
        // 1.15 as a double lies just below 1.15.
        QTest::newRow("1150") << qint64(1150) << u"1.1k"_qs;
        // 1.25 is exact: a half goes up, not to even.
        QTest::newRow("1250") << qint64(1250) << u"1.3k"_qs;
        QTest::newRow("1234") << qint64(1234) << u"1.2k"_qs;
        QTest::newRow("12345") << qint64(12345) << u"12.3k"_qs;
        // There is no larger unit: 1999999 is 1999.999, which rounds up to 2000.0k rather than
        // switching to millions.
        QTest::newRow("carry into the thousands") << qint64(1999999) << u"2000.0k"_qs;
        QTest::newRow("1234567") << qint64(1234567) << u"1234.6k"_qs;
        // The maximum qint64 divided by 1000, as a double, is about 9223372036854775.8, which
        // rounds to the text shown.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"9223372036854776.0k"_qs;
    }
    void compactCount() {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(_fmt(n), text);
    }

    void summaryCardsFollowTheData_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QStringList>("cards");
        // With no records only the total and apps cards exist, both at zero.
        QTest::newRow("no records") << QList<int>{} << QStringList{"Total Runs=0", "Apps=0"};
        QTest::newRow("2024 and 2026 only")
            << QList<int>{2026, 2024, 2026, 2024, 2026}
            << QStringList{"Total Runs=5", "2024=2", "2026=3", "Apps=1"};
    }
    void summaryCardsFollowTheData() {
        QFETCH(QList<int>, years);
        QFETCH(QStringList, cards);
        SummaryPage page;
        RecordList records;
        for (const int year : years) {
            records.push_back(RunAt{day(year, 3, 15)});
        }
        page.summary->setData(DashboardData(records));
        settle();
        QCOMPARE(cardTexts(*page.summary), cards);
    }

    void summaryKeepsItsCardsAndCountsDistinctApps() {
        SummaryPage page;
        RecordList many;
        // i % 3 sends i = 0, 3, …, 1248 (417 runs) to 2024, 417 to 2025 and 416 to 2026. The
        // total, 1250, shows as 1.25, rounded up to 1.3k; i % 7 gives seven apps.
        for (int i = 0; i < 1250; ++i) {
            many.push_back(RunAt{day(2024 + i % 3, 3, 15)}.app(QStringLiteral("app%1").arg(i % 7)));
        }
        page.summary->setData(DashboardData(many));
        settle();
        QCOMPARE(cardTexts(*page.summary),
                 QStringList({"Total Runs=1.3k", "2024=417", "2025=417", "2026=416", "Apps=7"}));
        // Kept so the check after the smaller data set can compare widget identity, not just text.
        const QList<StatCard*> before = page.summary->cards();

        // Two runs in a single year with two apps: the three year cards shrink to one.
        RecordList fewer{RunAt{day(2025, 3, 15)}.app(u"a"), RunAt{day(2025, 3, 15)}.app(u"b")};
        page.summary->setData(DashboardData(fewer));
        settle();
        QCOMPARE(cardTexts(*page.summary), QStringList({"Total Runs=2", "2025=2", "Apps=2"}));
        // The total, the first year card and the apps card are the same widgets as before.
        QCOMPARE(page.summary->cards().first(), before.first());
        QCOMPARE(page.summary->cards().at(1), before.at(1));
        QCOMPARE(page.summary->cards().last(), before.last());
    }

    void summaryLabelFollowsTheLanguage() {
        SummaryPage page;
        RecordList records{RunAt{day(2024, 3, 15)}};
        page.summary->setData(DashboardData(records));
        settle();
        QCOMPARE(page.summary->cards().first()->label(), u"Total Runs"_qs);
        // Only the locale changes. The total's label is translated, while "Apps" reads the same in
        // Dutch.
        page.root->locale.setLocale(u"nl_NL"_qs);
        settle();
        QCOMPARE(page.summary->cards().first()->label(), u"Totaal aantal runs"_qs);
        QCOMPARE(page.summary->cards().last()->label(), u"Apps"_qs);
    }

    void summaryWrapsInANarrowArea() {
        SummaryPage page;
        RecordList records;
        // Seven years give nine cards from cards(): the total, seven years and apps. The
        // active-users card is kept apart, and inserting it makes ten.
        for (int year = 2024; year <= 2030; ++year) {
            records.push_back(RunAt{day(year, 3, 15)});
        }
        page.summary->setData(DashboardData(records));
        settle();
        // As they flow: the active-users card stands after the total.
        QList<StatCard*> cards = page.summary->cards();
        cards.insert(1, page.summary->activeUsersCard());
        QCOMPARE(cards.size(), 10);
        // Wide: one line, cards 20 apart.
        for (int i = 1; i < cards.size(); ++i) {
            QCOMPARE(cards.at(i)->y(), cards.first()->y());
            // geometry().right() is the last pixel inside the card, so +1 is the first free pixel
            // and the rest is the 20-pixel spacing.
            QCOMPARE(cards.at(i)->x(), cards.at(i - 1)->geometry().right() + 1 + 20);
        }
        // Recorded while everything fits on one line, to show later that wrapping does not shrink
        // a card.
        const QSize natural = cards.at(1)->sizeHint();

        // At 300 wide the ten cards cannot share one line.
        page.root->window.resize(300, 960);
        settle();
        QVERIFY(cards.last()->y() > cards.first()->y());
        // Wrapped cards keep their natural size, and lines stand 20 apart.
        QCOMPARE(cards.at(1)->size(), natural);
        int secondLine = -1;
        for (const StatCard* card : cards) {
            QVERIFY(card->geometry().right() < page.summary->width());
            // secondLine takes the y of the first card found below the first line.
            if (card->y() > cards.first()->y() && secondLine < 0) {
                secondLine = card->y();
            }
        }
        QCOMPARE(secondLine, cards.first()->geometry().bottom() + 1 + 20);
        // The summary must grow tall enough to hold its last wrapped line.
        QVERIFY(page.summary->height() >= cards.last()->geometry().bottom() + 1);
    }

    void sectionTitleShowsItsTitleWithSpaceBelow() {
        SectionTitle title;
        title.setTitle(u"Monthly activity"_qs);
        QCOMPARE(title.title(), u"Monthly activity"_qs);
        // The 8-pixel space below the title is a bottom margin on its layout.
        QCOMPARE(title.layout()->contentsMargins(), QMargins(0, 0, 0, 8));
    }

    void userListModelPassesTheTester() {
        UserListModel model;
        // The tester checks the model's consistency after every change below and reports failures
        // through QtTest. The sequence covers a count change in place, a reorder, an added user
        // and emptying the model.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Even with no users there are two rows: "all users" at row 0 and a divider at row 1.
        // Users start at row 2.
        QCOMPARE(model.rowCount(), 2);
        model.setAllUsersName(u"All Users"_qs);
        model.setCounts({{u"jdoe"_qs, 3}, {u"unknown"_qs, 2}});
        model.setSelectedUser(u"jdoe"_qs);
        model.setCounts({{u"jdoe"_qs, 4}, {u"unknown"_qs, 2}});
        model.setCounts({{u"unknown"_qs, 5}, {u"jdoe"_qs, 4}, {u"amy"_qs, 1}});
        model.setSelectedUser(std::nullopt);
        model.setCounts({});
        QCOMPARE(model.rowCount(), 2);
    }

    void userListModelRows() {
        UserListModel model;
        model.setAllUsersName(u"All Users"_qs);
        model.setCounts({{u"jdoe"_qs, 1000}, {u"amy"_qs, 234}});
        QCOMPARE(model.rowCount(), 4);
        const auto at = [&](int row, int role) { return model.index(row).data(role); };
        QCOMPARE(at(0, Qt::DisplayRole).toString(), u"All Users"_qs);
        // Row 0 counts every user: 1000 + 234 = 1234, which _fmt shows as 1.2k.
        QCOMPARE(at(0, UserListModel::CountRole).toLongLong(), 1234);
        QCOMPARE(_fmt(at(0, UserListModel::CountRole).toLongLong()), u"1.2k"_qs);
        // A null user name on row 0 matches the std::nullopt the list reports for that tile.
        QVERIFY(at(0, UserListModel::UserNameRole).isNull());
        QCOMPARE(at(1, UserListModel::KindRole).toInt(), int(UserListModel::Kind::divider));
        // The divider has no flags, so it can be neither selected nor activated.
        QCOMPARE(model.flags(model.index(1)), Qt::NoItemFlags);
        QCOMPARE(at(2, Qt::DisplayRole).toString(), u"jdoe"_qs);
        QCOMPARE(at(3, UserListModel::CountRole).toLongLong(), 234);
        QCOMPARE(at(3, UserListModel::UserNameRole).toString(), u"amy"_qs);
    }

    void userListModelHighlightsOneRowAtMost_data() {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<int>("row");
        QTest::newRow("all users") << std::optional<QString>() << 0;
        QTest::newRow("a user") << std::optional<QString>(u"amy"_qs) << 3;
        // A row of -1 matches no index, so the loop requires every row to stay unhighlighted.
        QTest::newRow("a user without records") << std::optional<QString>(u"gone"_qs) << -1;
        // The comparison is exact: the list holds normalised names.
        QTest::newRow("other case") << std::optional<QString>(u"Amy"_qs) << -1;
    }
    void userListModelHighlightsOneRowAtMost() {
        QFETCH(std::optional<QString>, selected);
        QFETCH(int, row);
        UserListModel model;
        model.setCounts({{u"jdoe"_qs, 5}, {u"amy"_qs, 2}});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelectedUser(selected);
        // At most one row reports SelectedRole true.
        for (int i = 0; i < model.rowCount(); ++i) {
            QCOMPARE(model.index(i).data(UserListModel::SelectedRole).toBool(), i == row);
        }
        // Only the rows whose highlight changed are repainted.
        if (selected) {
            QVERIFY(!changed.isEmpty());
            for (const QList<QVariant>& args : changed) {
                const int changedRow = args.at(0).toModelIndex().row();
                QVERIFY(changedRow == 0 || changedRow == row);
            }
        }
    }

    void userListModelUpdatesCountsInPlace() {
        UserListModel model;
        model.setCounts({{u"jdoe"_qs, 5}, {u"amy"_qs, 2}});
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // jdoe and amy keep their order, so the rows are updated in place rather than reset.
        model.setCounts({{u"jdoe"_qs, 5}, {u"amy"_qs, 3}});
        QCOMPARE(reset.size(), 0);
        // amy's row and the total.
        QCOMPARE(changed.size(), 2);
        // The total is 5 + 3.
        QCOMPARE(model.total(), 8);
        // amy now outranks jdoe, so the order changes and the model resets once; amy moves to row
        // 2, the first user row.
        model.setCounts({{u"amy"_qs, 9}, {u"jdoe"_qs, 5}});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowOf(u"amy"_qs), 2);
    }

    void tappingReportsTheTilesUser() {
        SummaryPage page;
        page.users->setCounts({{u"jdoe"_qs, 5}, {u"amy"_qs, 2}});
        page.users->setSelectedUser(u"amy"_qs);
        settle();
        QWidget* viewport = page.users->view()->viewport();
        // Row 3 is amy's tile, the one already highlighted.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, page.tileCentre(3));
        // The selected tile again: reported again, no deselection.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, page.tileCentre(3));
        // A click on the divider reports nothing and a click on row 0 reports std::nullopt, so
        // four clicks yield three selections.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, page.tileCentre(1));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, page.tileCentre(0));
        QCOMPARE(page.selections(),
                 (QList<std::optional<QString>>{u"amy"_qs, u"amy"_qs, std::nullopt}));
        // The list only reports; the highlight is what it was given.
        QCOMPARE(page.users->model()->selectedRow(), 3);
    }

    void userListTextsFollowTheLanguage() {
        // The list starts in Dutch with no users, so only its two fixed rows exist.
        SummaryPage page({1280, 960}, u"nl_NL"_qs);
        page.users->setCounts({});
        settle();
        QCOMPARE(page.users->model()->rowCount(), 2);
        QCOMPARE(page.users->model()->index(0).data().toString(), u"Alle gebruikers"_qs);
        page.root->locale.setLocale(u"en_US"_qs);
        settle();
        QCOMPARE(page.users->model()->index(0).data().toString(), u"All Users"_qs);
    }

    void userListPaintsTheSelectionInThePrimaryColour() {
        SummaryPage page;
        page.users->setCounts({{u"jdoe"_qs, 5}, {u"amy"_qs, 2}});
        page.users->setSelectedUser(u"amy"_qs);
        settle();
        const UserTileDelegate::Look& look = page.users->delegate()->look();
        // Pixels are sampled 2 pixels inside the top-left corner of amy's tile (row 3) and of
        // jdoe's (row 2).
        const QImage image = page.users->view()->viewport()->grab().toImage();
        const QRect selected =
            page.users->view()->visualRect(page.users->searchModel()->index(3, 0));
        const QRect other = page.users->view()->visualRect(page.users->searchModel()->index(2, 0));
        const QColor background = image.pixelColor(selected.left() + 2, selected.top() + 2);
        const QColor plain = image.pixelColor(other.left() + 2, other.top() + 2);
        QVERIFY(background != plain);
        // The primary colour at 10 % over the list's background.
        const QColor expected =
            QColor::fromRgbF(plain.redF() * 0.9f + look.primary.redF() * 0.1f,
                             plain.greenF() * 0.9f + look.primary.greenF() * 0.1f,
                             plain.blueF() * 0.9f + look.primary.blueF() * 0.1f);
        QVERIFY2(std::abs(background.red() - expected.red()) <= 2 &&
                     std::abs(background.green() - expected.green()) <= 2 &&
                     std::abs(background.blue() - expected.blue()) <= 2,
                 qPrintable(background.name() + u" vs "_qs + expected.name()));
    }

    void userListKeepsScrollAndSelection_data() {
        QTest::addColumn<std::function<void(SummaryPage&)>>("change");
        QTest::newRow("theme switch") << std::function<void(SummaryPage&)>(
            [](SummaryPage& p) { p.root->darkMode.toggleMode(); });
        QTest::newRow("language switch") << std::function<void(SummaryPage&)>(
            [](SummaryPage& p) { p.root->locale.setLocale(u"nl_NL"_qs); });
        QTest::newRow("new counts, same users") << std::function<void(SummaryPage&)>(
            [](SummaryPage& p) { p.users->setCounts(usersCounting(500, 2000)); });
        QTest::newRow("new counts, a user more")
            << std::function<void(SummaryPage&)>([](SummaryPage& p) {
                   // Adds a 501st user with a count of 1.
                   TextCounts counts = usersCounting(500);
                   counts.emplace_back(u"newcomer"_qs, 1);
                   p.users->setCounts(counts);
               });
    }
    void userListKeepsScrollAndSelection() {
        QFETCH(std::function<void(SummaryPage&)>, change);
        SummaryPage page;
        page.users->setCounts(usersCounting(500));
        page.users->setSelectedUser(u"user00250"_qs);
        settle();
        QScrollBar* bar = page.users->view()->verticalScrollBar();
        // 500 tiles give a scroll range over 5000 pixels, so 4321 is a position inside it.
        QVERIFY(bar->maximum() > 5000);
        bar->setValue(4321);
        QListView* view = page.users->view();

        change(page);
        settle();

        // The change must keep the existing view rather than create a new one.
        QCOMPARE(page.users->view(), view);
        QCOMPARE(bar->value(), 4321);
        // The highlight follows user00250 to its row after the change, and never falls back to row
        // 0.
        QCOMPARE(page.users->model()->selectedRow(), page.users->model()->rowOf(u"user00250"_qs));
        QVERIFY(page.users->model()->selectedRow() > 0);
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the summary and the user list
    // in light and dark mode, English and Dutch, for a person to look at.
    void screenshots() {
        // Without the variable the test is skipped, so normal runs write no files.
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QDir().mkpath(folder);
        RecordList records;
        // i % 3 spreads the runs over three years and i % 13 over thirteen apps. (i * i) % 41
        // gives users uneven counts.
        for (int i = 0; i < 5000; ++i) {
            records.push_back(RunAt{day(2024 + i % 3, 3, 15)}
                                  .app(QStringLiteral("app%1").arg(i % 13))
                                  .user(QStringLiteral("user%1").arg((i * i) % 41)));
        }
        const DashboardData data(records);
        // Two sizes, two themes and two languages give eight images, named like
        // summary-800x500-dark-nl_NL.png.
        for (const QSize size : {QSize(800, 500), QSize(420, 500)}) {
            for (const bool dark : {false, true}) {
                for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                    SummaryPage page(size, language);
                    if (dark) {
                        page.root->darkMode.toggleMode();
                    }
                    page.summary->setData(data);
                    page.users->setCounts(data.countByUser());
                    page.users->setSelectedUser(u"user16"_qs);
                    settle();
                    // The pointer rests over row 4, so the image also shows a hovered tile.
                    QTest::mouseMove(page.users->view()->viewport(), page.tileCentre(4));
                    settle();
                    QVERIFY(
                        page.root->window.grab().save(QStringLiteral("%1/summary-%2x%3-%4-%5.png")
                                                          .arg(folder)
                                                          .arg(size.width())
                                                          .arg(size.height())
                                                          .arg(dark ? "dark" : "light", language)));
                }
            }
        }
    }
};

QTEST_MAIN(TestSummaryAndUserList)
#include "tst_summary_and_user_list.moc"
