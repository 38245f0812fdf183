/*
 * Tests the chart cards: first CountTableModel alone, with its locale-formatted counts, raw
 * numbers under a sort role, resets only when its shape changes, and tab-separated copying; then
 * ChartCard holding a TopAppsChart, OsPieChart or MonthlyChart under a testing ProviderRoot,
 * switched between chart and table by mouse and keyboard and following language and dark mode;
 * then ChartImageMenu asking to save. init and cleanup bracket every test with beginRootCase and
 * endRootCase. The last test writes screenshots only when TALLYSCOPE_SHOTS names a folder.
 */
#include "data/aggregates/dashboard_data.h"
#include "data/records/usage_record.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/control/orv_button_control.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "support/event_loop.h"
#include "support/provider_root.h"
#include "support/records.h"
#include "text_root.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/chart_image_menu.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/count_table_view.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;

namespace {

// Keeps the pairs in the order given, so ties keep that order.
TextCounts counts(const QList<std::pair<QString, qint64>>& entries) {
    return {entries.cbegin(), entries.cend()};
}

// A column of the view as shown, top to bottom.
QStringList shownColumn(const QAbstractItemModel& model, int column) {
    // For a view's model the rows come as sorted in the view, not in the count model's order.
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        cells << model.index(row, column).data().toString();
    }
    return cells;
}

// QPointer members become null if the widgets they point to are deleted.
struct CardPointers {
    QPointer<TopAppsChart> apps;
    QPointer<OsPieChart> os;
    QPointer<ChartCard> appsCard;
    QPointer<ChartCard> osCard;
};

// Two charts in their cards, as the dashboard holds them. CardPointers comes first, so its
// pointers exist when the root makes the page.
struct CardScreen : CardPointers, testing::ProviderRoot {
    CardScreen()
        : ProviderRoot(
              [this](QWidget*) {
                  auto* page = new QWidget;
                  auto* column = new QVBoxLayout(page);
                  apps = new TopAppsChart;
                  appsCard = new ChartCard(apps, apps->tableModel(), 400);
                  column->addWidget(appsCard);
                  os = new OsPieChart;
                  osCard = new ChartCard(os, os->tableModel(), 300);
                  column->addWidget(osCard);
                  return page;
              },
              {.size = {900, 800}, .texts = {std::make_shared<OrvTallyscopeTextDelegate>()}}) {}
};

} // namespace

using Rows = QList<std::pair<QString, qint64>>;

class TestChartCard : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    void modelFollowsItsRows() {
        CountTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLocale(QLocale(QStringLiteral("nl")));
        model.setHeaders(QStringLiteral("App"), QStringLiteral("Runs"),
                         QStringLiteral("Gebruikers"));
        // Headers name three columns, but with no user figures yet the model has two.
        QCOMPARE(model.columnCount(), 2);

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // Keys, run counts and user counts, row by row.
        model.setRows({"a", "b"}, {1234, 5}, {56, 1});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.columnCount(), 3);
        // Dutch groups thousands with a dot, 1234 showing as "1.234", while sortRole keeps the raw
        // number for sorting.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1.234"));
        QCOMPARE(model.index(0, 1).data(CountTableModel::sortRole).toLongLong(), 1234);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("56"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Gebruikers"));

        // The same shape changes the cells only, so a view keeps its selection.
        model.setRows({"c", "d"}, {7, 3}, {2, 2});
        QCOMPARE(resets.size(), 1);
        // One dataChanged and no reset for the same two-by-three shape.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("d"));

        // Without users, one column fewer.
        model.setRows({"c"}, {7});
        // Dropping the user figures changes the shape, so this time the model resets.
        QCOMPARE(resets.size(), 2);
        QCOMPARE(model.columnCount(), 2);
        QVERIFY(!model.index(0, 2).isValid());
        model.setRows({}, {});
        QCOMPARE(model.rowCount(), 0);

        model.setRows({"x"}, {1500});
        model.setLocale(QLocale(QStringLiteral("en")));
        // Changing the locale alone reformats cells already shown: 1500 becomes "1,500".
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1,500"));
    }

    void copiedRowsAreTabSeparatedUnderTheirTitles() {
        CountTableModel model;
        model.setHeaders(QStringLiteral("App"), QStringLiteral("Runs"), QStringLiteral("Users"));
        model.setLocale(QLocale(QStringLiteral("en")));
        model.setRows({"plain", "with\ttab", "two\nlines"}, {1234, 2, 3}, {10, 1, 1});
        // A header line first; a tab or newline inside a key becomes a space, and counts carry no
        // group separators, 1234 staying "1234".
        QCOMPARE(tableRowsText(model, {0, 2}),
                 QStringLiteral("App\tRuns\tUsers\nplain\t1234\t10\ntwo lines\t3\t1\n"));
        QCOMPARE(tableRowsText(model, {1}), QStringLiteral("App\tRuns\tUsers\nwith tab\t2\t1\n"));
        // With no rows selected, only the header line is copied.
        QCOMPARE(tableRowsText(model, {}), QStringLiteral("App\tRuns\tUsers\n"));
    }

    void toggleShowsTheChartsRowsAsATable() {
        CardScreen s;
        // notes 30, then two apps tied at 12, whose order the table must keep.
        s.apps->setApps(counts({{"notes", 30}, {"flutter_usage_dashboard", 12}, {"mail", 12}}),
                        {4, 2, 3});
        s.os->setCounts(counts({{"macOS", 5}, {"Windows", 3}}));
        settle();
        QVERIFY(!s.appsCard->showsTable());
        QVERIFY(s.apps->isVisible());
        CountTableView* table = s.appsCard->tableView();
        QVERIFY(!table->isVisible());
        // The table shows the chart's own model, not a copy.
        QCOMPARE(table->countModel(), s.apps->tableModel());

        OrvButtonControl* toggle = s.appsCard->tableToggle()->control();
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Table"));
        // StrongFocus lets the toggle be reached and pressed from the keyboard, as the test does
        // at its end.
        QCOMPARE(toggle->focusPolicy(), Qt::StrongFocus);
        QTest::mouseClick(toggle, Qt::LeftButton);
        settle();
        QVERIFY(s.appsCard->showsTable());
        QVERIFY(toggle->isChecked());
        QVERIFY(table->isVisible());
        QVERIFY(!s.apps->isVisible());
        // The table's header starts below the toggle.
        QVERIFY(table->mapTo(s.appsCard, QPoint(0, 0)).y() >=
                toggle->mapTo(s.appsCard, QPoint(0, toggle->height())).y());

        // The chart's own order and figures.
        QCOMPARE(shownColumn(*table->model(), 0), s.apps->keys());
        // Key, run and user columns in the chart's order: 30, 12, 12 with users 4, 2, 3.
        QCOMPARE(shownColumn(*table->model(), 1), QStringList({"30", "12", "12"}));
        QCOMPARE(shownColumn(*table->model(), 2), QStringList({"4", "2", "3"}));
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("App"));

        // New figures reach the table at once.
        s.apps->setApps(counts({{"notes", 31}, {"mail", 13}, {"flutter_usage_dashboard", 12}}),
                        {5, 3, 2});
        settle();
        QCOMPARE(shownColumn(*table->model(), 0), s.apps->keys());
        QCOMPARE(shownColumn(*table->model(), 1), QStringList({"31", "13", "12"}));

        // Sorted by a number column the numbers compare as numbers, ties in the chart's order.
        table->sortByColumn(CountTableModel::usersColumn, Qt::AscendingOrder);
        // Users ascending: 2, 3, 5.
        QCOMPARE(shownColumn(*table->model(), 2), QStringList({"2", "3", "5"}));
        table->sortByColumn(CountTableModel::keyColumn, Qt::AscendingOrder);
        QCOMPARE(shownColumn(*table->model(), 0),
                 QStringList({"flutter_usage_dashboard", "mail", "notes"}));

        // Copy: the selected rows in the order shown.
        table->setFocus();
        table->selectRow(0);
        // Rows 0 and 2 of the key-sorted view, flutter_usage_dashboard and notes, the middle row
        // left out.
        table->selectionModel()->select(table->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keySequence(table, QKeySequence::Copy);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("App\tRuns\tUsers\nflutter_usage_dashboard\t12\t2\nnotes\t31\t5\n"));

        // Back to the chart from the keyboard.
        toggle->setFocus();
        // Space on the focused toggle switches back as a click does.
        QTest::keyClick(toggle, Qt::Key_Space);
        settle();
        QVERIFY(!s.appsCard->showsTable());
        QVERIFY(!toggle->isChecked());
        QVERIFY(s.apps->isVisible());
    }

    void tableFollowsTheLanguage() {
        CardScreen s;
        s.os->setCounts(counts({{"macOS", 1500}, {"Windows", 3}}));
        settle();
        // Switched in code, without the toggle.
        s.osCard->setShowsTable(true);
        settle();
        // A QPointer shows whether the view survives the language and dark-mode changes below
        // rather than being rebuilt.
        const QPointer<CountTableView> table = s.osCard->tableView();
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Operating system"));
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("1,500"));
        // Two columns: the operating-system chart passes no user figures.
        QCOMPARE(table->model()->columnCount(), 2);

        s.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Besturingssysteem"));
        // The Dutch locale reformats 1500 as "1.500", and the header and the toggle's name change
        // with it.
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("1.500"));
        QCOMPARE(s.osCard->tableToggle()->control()->accessibleName(), QStringLiteral("Tabel"));
        s.darkMode.toggleMode();
        settle();
        QVERIFY(!table.isNull());
        QVERIFY(s.osCard->showsTable());
        QVERIFY(table->isVisible());
    }

    void monthlyCardShowsItsMonths() {
        testing::ProviderRoot root(
            [](QWidget*) {
                auto* chart = new MonthlyChart;
                chart->setObjectName(QStringLiteral("monthly"));
                return new ChartCard(chart, chart->tableModel(), 280);
            },
            {.size = {900, 400}, .texts = {std::make_shared<OrvTallyscopeTextDelegate>()}});
        // The page the root made is the card itself.
        auto* card = qobject_cast<ChartCard*>(root.page.data());
        auto* chart = card->findChild<MonthlyChart*>(QStringLiteral("monthly"));
        RecordList records;
        // Two runs in March and one in May 2024; the table lists only those months, 2024-03 with 2
        // and 2024-05 with 1, no empty April between.
        for (const int month : {3, 3, 5}) {
            records.push_back(RunAt{day(2024, month, 2)}.app(u"a").user(u"u").os(u"os"));
        }
        chart->setData(DashboardData(records));
        card->setShowsTable(true);
        settle();
        const QAbstractItemModel& shown = *card->tableView()->model();
        QCOMPARE(shownColumn(shown, 0), QStringList({"2024-03", "2024-05"}));
        QCOMPARE(shownColumn(shown, 1), QStringList({"2", "1"}));
        QCOMPARE(shown.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Month"));
    }

    // Any view can carry the menu; it only asks for the saving, in the current language.
    void chartMenuAsksToSave() {
        // Left without a parent; TextRoot takes it as the content under its texts.
        auto* view = new QWidget;
        testing::TextRoot root(view, QStringLiteral("nl_NL"));
        auto* menu = new ChartImageMenu(view);
        QSignalSpy save(menu, &ChartImageMenu::saveRequested);
        QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        // Emitting the signal stands in for a right-click on the view.
        emit view->customContextMenuRequested(QPoint(10, 10));
        QVERIFY(menu->menu()->isVisible());
        QCOMPARE(menu->saveAction()->text(), QStringLiteral("Grafiek opslaan als PNG\u2026"));
        // Closing the menu asks for nothing; only triggering the action emits saveRequested.
        menu->menu()->hide();
        QCOMPARE(save.size(), 0);
        menu->saveAction()->trigger();
        QCOMPARE(save.size(), 1);
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the cards with their charts and
    // with their tables in light and dark mode, English and Dutch, for a person to look at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QDir().mkpath(folder);
        TextCounts apps;
        std::vector<qint64> users;
        // Eighteen apps with runs 4000 divided by position, 4000, 2000, 1333 and so on, and users
        // counting down from 40 to 23.
        for (int i = 0; i < 18; ++i) {
            apps.emplace_back(QStringLiteral("application_%1").arg(i), 4000 / (i + 1));
            users.push_back(40 - i);
        }
        for (const bool dark : {false, true}) {
            for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("nl_NL")}) {
                CardScreen s;
                if (dark) {
                    s.darkMode.toggleMode();
                }
                s.locale.setLocale(language);
                settle();
                s.apps->setApps(apps, users);
                s.os->setCounts(counts({{"macOS", 1500}, {"Windows", 1200}, {"Linux", 300}}));
                settle();
                // The four arguments are filled in one pass, so the inserted "%1" stays a
                // placeholder: an empty argument gives chart-cards-light-en_US.png, "-tables"
                // gives chart-cards-light-en_US-tables.png.
                const QString name =
                    QStringLiteral("%1/chart-cards-%2-%3%4.png")
                        .arg(folder, dark ? "dark" : "light", language, QStringLiteral("%1"));
                QVERIFY(s.window.grab().save(name.arg(QString())));
                s.appsCard->setShowsTable(true);
                s.osCard->setShowsTable(true);
                // A selected row so the selection's look appears in the shot.
                s.appsCard->tableView()->selectRow(1);
                settle();
                QVERIFY(s.window.grab().save(name.arg(QStringLiteral("-tables"))));
            }
        }
    }
};

QTEST_MAIN(TestChartCard)
#include "tst_chart_card.moc"
