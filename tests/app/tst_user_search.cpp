/*
 * Exercises the user list's search. UserSearchModel is a proxy over UserListModel that keeps the
 * all-users entry and the divider as its first two rows, filters the user rows below them by a
 * folded query, and orders them by runs or by name. Model cases build the two models directly,
 * while widget cases build a ListPage, which places a UserList alone in an AppRoot window and
 * records its userSelected signal. Helpers build count lists and read back the shown names, so
 * each case compares plain name lists. init and cleanup wrap every case in beginRootCase and
 * endRootCase and reset the default locale afterwards.
 */
#include "app_root.h"
#include "frame/components/control/orv_button.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/recording_key_value_store.h"
#include "widgets/users/search_fold.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"
#include "widgets/users/user_search_model.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

using namespace tallyscope;
using tallyscope::testing::AppRoot;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;

namespace {

// Users in runs order whose names run the other way, so the two orders differ on every row.
TextCounts reversedUsers(int users) {
    TextCounts counts;
    for (int i = 0; i < users; ++i) {
        // Names count down while counts fall from 10000: with 3 users, row 0 is user00002 with
        // 10000 runs and row 2 is user00000 with 9998. Five-digit zero padding makes name order
        // match numeric order.
        counts.emplace_back(QStringLiteral("user%1").arg(users - 1 - i, 5, 10, QLatin1Char('0')),
                            10'000 - i);
    }
    return counts;
}

// Each name gets a count one lower than the one before, starting at the list size, so runs order
// equals the given order: {"a", "b", "c"} get 3, 2 and 1.
TextCounts countsOf(const QStringList& names) {
    TextCounts counts;
    for (int i = 0; i < names.size(); ++i) {
        counts.emplace_back(names.at(i), names.size() - i);
    }
    return counts;
}

// The user names the proxy shows, in order; checks the first two rows are the fixed ones.
QStringList shownUsers(const UserSearchModel& model) {
    QStringList names;
    // A proxy whose first two rows are not the all-users entry and the divider yields a single
    // marker string instead, so a comparison with the expected names fails and the failure shows
    // why.
    if (model.rowCount() < UserListModel::firstUserRow ||
        model.index(UserListModel::allUsersRow, 0).data(UserListModel::KindRole).toInt() !=
            int(UserListModel::Kind::allUsers) ||
        model.index(UserListModel::dividerRow, 0).data(UserListModel::KindRole).toInt() !=
            int(UserListModel::Kind::divider)) {
        return {u"<all-users entry and divider not first>"_qs};
    }
    // Only rows from firstUserRow on are users, and their names are read from UserNameRole rather
    // than from the display text.
    for (int row = UserListModel::firstUserRow; row < model.rowCount(); ++row) {
        names << model.index(row, 0).data(UserListModel::UserNameRole).toString();
    }
    return names;
}

// A user list alone in a window, as the dashboard's left column.
struct ListPage {
    // QPointer turns null if the list is deleted along with its page, rather than dangling.
    QPointer<UserList> users;
    // root and selected are optionals so they can be built in the constructor body; the spy needs
    // the list, which exists only after root has built the page.
    std::optional<AppRoot> root;
    std::optional<QSignalSpy> selected;

    explicit ListPage(const QString& language = u"en_US"_qs) {
        // The factory lambda fills users as a side effect. The window is 1280 by 960, and the list
        // is fixed at 180 pixels wide in a stretching slot of a vertical layout.
        root.emplace(
            [this] {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                users = new UserList;
                users->setFixedWidth(180);
                column->addWidget(users, 1);
                return page;
            },
            QSize(1280, 960), language);
        selected.emplace(users.data(), &UserList::userSelected);
    }

    // The users the list reported, in order.
    QList<std::optional<QString>> selections() const {
        QList<std::optional<QString>> users;
        // Each recorded emission carries one argument, an optional name; std::nullopt is what
        // choosing the all-users entry reports.
        for (const QList<QVariant>& arguments : *selected) {
            users << arguments.first().value<std::optional<QString>>();
        }
        return users;
    }

    QLineEdit* field() const { return users->searchField(); }
    QListView* view() const { return users->view(); }
    QString currentUser() const {
        return view()->currentIndex().data(UserListModel::UserNameRole).toString();
    }
    void type(const QString& text) {
        // Focuses the field first so the key clicks edit its text, which appends to any earlier
        // query, then calls settle before the caller checks the results.
        field()->setFocus();
        QTest::keyClicks(field(), text);
        settle();
    }
    // The shown row of a user, or -1.
    int shownRow(const QString& user) const {
        // Finds the user's row in the source and maps it through the proxy; a user hidden by the
        // query maps to an invalid index whose row is -1, so absent users and filtered-out users
        // both give -1.
        const int row = users->model()->rowOf(user);
        return row < 0 ? -1 : users->searchModel()->mapFromSource(users->model()->index(row)).row();
    }
};

} // namespace

// Registers the change callback type so stateSurvivesChanges can keep it in a data column.
Q_DECLARE_METATYPE(std::function<void(ListPage&)>)

class TestUserSearch : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        // Resets the default locale to C after every case so that a locale change in one case does
        // not leak into the next.
        QLocale::setDefault(QLocale::c());
    }

    // Source names include an accented and a plain spelling of one name, differing case, a
    // two-word name and a name a ligature query should reach; blank queries show all six in runs
    // order.
    void matching_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty query shows everyone")
            << u""_qs
            << QStringList{"Zoë", "jansen", "Pieter Jansen", "Zoe Smith", "fiona", "unknown"};
        // A query of only spaces trims to empty and filters nothing.
        QTest::newRow("only spaces shows everyone")
            << u"   "_qs
            << QStringList{"Zoë", "jansen", "Pieter Jansen", "Zoe Smith", "fiona", "unknown"};
        QTest::newRow("plain query finds the accented name")
            << u"zoe"_qs << QStringList{"Zoë", "Zoe Smith"};
        QTest::newRow("accented query finds the plain name")
            << u"ZOË"_qs << QStringList{"Zoë", "Zoe Smith"};
        // A base letter followed by a combining mark must fold the same as the precomposed letter.
        QTest::newRow("decomposed accent in the query")
            << u"zoe\u0308"_qs << QStringList{"Zoë", "Zoe Smith"};
        QTest::newRow("capitals find small letters")
            << u"JANSEN"_qs << QStringList{"jansen", "Pieter Jansen"};
        QTest::newRow("surrounding spaces are ignored")
            << u"  jansen \t"_qs << QStringList{"jansen", "Pieter Jansen"};
        // Only the ends are trimmed, so "r jan" has to match across the space between Pieter and
        // Jansen.
        QTest::newRow("inner space is part of the query")
            << u"r jan"_qs << QStringList{"Pieter Jansen"};
        // Inner runs of whitespace collapse to one space before matching, so this query behaves as
        // "r jan".
        QTest::newRow("inner run of spaces reads as one")
            << u"r   jan"_qs << QStringList{"Pieter Jansen"};
        QTest::newRow("substring in the middle")
            << u"ans"_qs << QStringList{"jansen", "Pieter Jansen"};
        // The ligature decomposes to f and i.
        QTest::newRow("compatibility form") << u"\uFB01o"_qs << QStringList{"fiona"};
        // With no match the proxy still keeps its two fixed rows, so shownUsers yields an empty
        // list.
        QTest::newRow("no match") << u"xyz"_qs << QStringList{};
    }
    void matching() {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        UserListModel source;
        source.setCounts(
            countsOf({"Zoë", "jansen", "Pieter Jansen", "Zoe Smith", "fiona", "unknown"}));
        UserSearchModel model(&source);
        model.setQuery(query);
        QCOMPARE(shownUsers(model), shown);
        // matchCount counts only the matching users, while userCount stays at all six whatever the
        // query.
        QCOMPARE(model.matchCount(), shown.size());
        QCOMPARE(model.userCount(), 6);
    }

    void searchFoldDropsMarksAndCase() {
        // searchFold lowers case and drops marks, and the ligature in Ĳssel splits into two
        // letters; searchQuery also trims the ends and collapses the doubled inner space.
        QCOMPARE(searchFold(u"Zoë"), u"zoe"_qs);
        QCOMPARE(searchFold(u"ÅNGSTRÖM"), u"angstrom"_qs);
        QCOMPARE(searchFold(u"Ĳssel"), u"ijssel"_qs);
        QCOMPARE(searchQuery(u"  Zoë  Smith "), u"zoe smith"_qs);
    }

    void proxyPassesTheTester() {
        UserListModel source;
        UserSearchModel model(&source);
        // QAbstractItemModelTester checks every signal and row count the proxy emits against Qt's
        // model rules and fails the case on any breach, while the following calls change query,
        // selection, order, collator and counts.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        source.setAllUsersName(u"All Users"_qs);
        source.setCounts(countsOf({"jdoe", "amy", "Émile", "unknown"}));
        model.setQuery(u"e"_qs);
        source.setSelectedUser(u"amy"_qs);
        model.setOrder(UserSearchModel::Order::name);
        // Reorders the same users under name order with an active query, so the proxy has to move
        // rows that stay filtered in.
        source.setCounts({{u"jdoe"_qs, 9}, {u"amy"_qs, 8}, {u"Émile"_qs, 2}, {u"unknown"_qs, 1}});
        model.setQuery(u"nobody"_qs);
        source.setCounts(countsOf({"émile", "zed"}));
        model.setQuery({});
        model.setCollatorLocale(QLocale(u"nl"_qs));
        model.setOrder(UserSearchModel::Order::runs);
        // Emptying the counts leaves only the all-users entry and the divider, hence two rows.
        source.setCounts({});
        QCOMPARE(model.rowCount(), 2);
    }

    void order_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // countsOf gives falling counts, so runs order is exactly this list.
        const QStringList runs{"Zoe", "bob", "alice", "Émile", "ALICE", "zoë", "Eva"};
        QTest::newRow("runs: the counts' order")
            << int(UserSearchModel::Order::runs) << u""_qs << runs;
        // Case and accents only break ties, and those by runs.
        QTest::newRow("name") << int(UserSearchModel::Order::name) << u""_qs
                              << QStringList{"alice", "ALICE", "bob", "Émile", "Eva", "Zoe", "zoë"};
        // The query E folds to e and drops bob, the only name without an e; name order is kept.
        QTest::newRow("name, searched")
            << int(UserSearchModel::Order::name) << u"E"_qs
            << QStringList{"alice", "ALICE", "Émile", "Eva", "Zoe", "zoë"};
        // The query o keeps Zoe, bob and zoë, in the order of their counts.
        QTest::newRow("runs, searched")
            << int(UserSearchModel::Order::runs) << u"o"_qs << QStringList{"Zoe", "bob", "zoë"};
    }
    void order() {
        QFETCH(int, order);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        UserListModel source;
        source.setCounts(countsOf({"Zoe", "bob", "alice", "Émile", "ALICE", "zoë", "Eva"}));
        UserSearchModel model(&source);
        // An English collator makes name order independent of the machine's locale.
        model.setCollatorLocale(QLocale(u"en"_qs));
        // Setting name order before the row's order means the runs rows check a switch back from
        // name order, not only the default.
        model.setOrder(UserSearchModel::Order::name);
        model.setOrder(static_cast<UserSearchModel::Order>(order));
        model.setQuery(query);
        QCOMPARE(shownUsers(model), shown);
    }

    void nameOrderFollowsNewUsers() {
        UserListModel source;
        UserSearchModel model(&source);
        model.setOrder(UserSearchModel::Order::name);
        source.setCounts(countsOf({"carol", "bob"}));
        QCOMPARE(shownUsers(model), (QStringList{"bob", "carol"}));
        // The new counts add dave and amy, and name order takes them in without another setOrder
        // call.
        source.setCounts(countsOf({"dave", "carol", "amy", "bob"}));
        QCOMPARE(shownUsers(model), (QStringList{"amy", "bob", "carol", "dave"}));
    }

    void defaultStateShowsTheRowsAsBefore() {
        ListPage page;
        page.users->setCounts(countsOf({"jdoe", "amy", "unknown"}));
        page.users->setSelectedUser(u"amy"_qs);
        settle();
        UserListModel* source = page.users->model();
        UserSearchModel* shown = page.users->searchModel();
        // The view must show the proxy, and with an empty query every listed role and the flags of
        // each row must equal the source's at the same row.
        QCOMPARE(page.view()->model(), shown);
        QCOMPARE(shown->rowCount(), source->rowCount());
        for (int row = 0; row < source->rowCount(); ++row) {
            for (const int role :
                 {int(Qt::DisplayRole), int(UserListModel::KindRole), int(UserListModel::CountRole),
                  int(UserListModel::SelectedRole), int(UserListModel::UserNameRole)}) {
                QCOMPARE(shown->index(row, 0).data(role), source->index(row).data(role));
            }
            QCOMPARE(shown->flags(shown->index(row, 0)), source->flags(source->index(row)));
        }
        // Both labels stay hidden until there is a query.
        QVERIFY(!page.users->matchesLabel()->isVisible());
        QVERIFY(!page.users->noMatchesLabel()->isVisible());
        QCOMPARE(page.field()->placeholderText(), u"Search users"_qs);
        QCOMPARE(page.field()->text(), QString());
    }

    void typingFiltersAndCountsButNeverSelects() {
        ListPage page;
        page.users->setCounts(reversedUsers(120));
        page.users->setSelectedUser(u"user00110"_qs);
        settle();
        // Among 120 users, user0011 matches user00110 to user00119, which is ten names including
        // the selected one.
        page.type(u"user0011"_qs);
        QCOMPARE(page.users->searchModel()->matchCount(), 10);
        QVERIFY(page.users->matchesLabel()->isVisible());
        QCOMPARE(page.users->matchesLabel()->text(), u"10 of 120 users"_qs);
        QVERIFY(!page.users->noMatchesLabel()->isVisible());
        QVERIFY(page.selections().isEmpty());

        // The query becomes user00119x, which matches nobody, so only the two fixed rows remain.
        page.type(u"9x"_qs);
        QCOMPARE(page.users->searchModel()->rowCount(), 2);
        QCOMPARE(page.users->matchesLabel()->text(), u"0 of 120 users"_qs);
        QLabel* none = page.users->noMatchesLabel();
        QVERIFY(none->isVisible());
        QCOMPARE(none->text(), u"No users found"_qs);
        // Below the divider, inside the list.
        QWidget* viewport = page.view()->viewport();
        const QRect divider =
            page.view()->visualRect(page.users->searchModel()->index(UserListModel::dividerRow, 0));
        // Maps the label's top-left from the list into the viewport so it can be compared with the
        // divider's rect: the note must start at least 8 pixels below the divider's top and end
        // inside the viewport.
        const QRect note(viewport->mapFrom(page.users, none->geometry().topLeft()), none->size());
        QVERIFY(note.top() >= divider.top() + 8);
        QVERIFY(note.bottom() < viewport->height());
        QVERIFY(!note.isEmpty());
        // Muted, like the match count.
        QCOMPARE(none->palette().color(QPalette::WindowText),
                 page.users->matchesLabel()->palette().color(QPalette::WindowText));

        // Switching the app's locale must relabel the note, the count and the placeholder while
        // the query stays.
        page.root->locale.setLocale(u"nl_NL"_qs);
        settle();
        QCOMPARE(none->text(), u"Geen gebruikers gevonden"_qs);
        QCOMPARE(page.users->matchesLabel()->text(), u"0 van 120 gebruikers"_qs);
        QCOMPARE(page.field()->placeholderText(), u"Gebruikers zoeken"_qs);

        // Clearing the field hides both labels and restores all 120 matches, still without any
        // selection signal.
        page.field()->clear();
        settle();
        QVERIFY(!none->isVisible());
        QVERIFY(!page.users->matchesLabel()->isVisible());
        QCOMPARE(page.users->searchModel()->matchCount(), 120);
        QVERIFY(page.selections().isEmpty());
    }

    void selectionSurvivesBeingFilteredOut() {
        ListPage page;
        page.users->setCounts(reversedUsers(50));
        page.users->setSelectedUser(u"user00007"_qs);
        settle();
        // Of 50 users, user0002 matches only user00020 to user00029, which hides the selected
        // user00007.
        page.type(u"user0002"_qs);
        QCOMPARE(page.shownRow(u"user00007"_qs), -1);
        page.field()->clear();
        settle();
        // Once cleared, the selected user is shown again and still carries SelectedRole, with no
        // signal emitted on the way.
        const int row = page.shownRow(u"user00007"_qs);
        QVERIFY(row >= UserListModel::firstUserRow);
        QVERIFY(
            page.users->searchModel()->index(row, 0).data(UserListModel::SelectedRole).toBool());
        QVERIFY(page.selections().isEmpty());
    }

    void sortButtonsSwitchTheOrder() {
        ListPage page;
        page.users->setCounts(reversedUsers(5));
        settle();
        UserSearchModel* shown = page.users->searchModel();
        // reversedUsers gives user00004 the most runs, so runs order puts it first.
        QCOMPARE(shownUsers(*shown).first(), u"user00004"_qs);
        // The button of the active order is secondary and the other is ghost; each click swaps the
        // two modes.
        QCOMPARE(page.users->sortByRunsButton()->mode(), OrvButtonMode::secondary);
        QCOMPARE(page.users->sortByNameButton()->mode(), OrvButtonMode::ghost);
        QTest::mouseClick(page.users->sortByNameButton()->control(), Qt::LeftButton);
        settle();
        QCOMPARE(shownUsers(*shown),
                 (QStringList{"user00000", "user00001", "user00002", "user00003", "user00004"}));
        QCOMPARE(page.users->sortByNameButton()->mode(), OrvButtonMode::secondary);
        QCOMPARE(page.users->sortByRunsButton()->mode(), OrvButtonMode::ghost);
        QTest::mouseClick(page.users->sortByRunsButton()->control(), Qt::LeftButton);
        settle();
        QCOMPARE(shownUsers(*shown),
                 (QStringList{"user00004", "user00003", "user00002", "user00001", "user00000"}));
        QVERIFY(page.selections().isEmpty());
    }

    void keyboardMovesAndSelects() {
        ListPage page;
        page.users->setCounts(reversedUsers(30));
        settle();
        // Among 30 users, user0001 matches user00010 to user00019, and runs order puts user00019
        // first.
        page.type(u"user0001"_qs);
        // Down leaves the field for the first match.
        QTest::keyClick(page.field(), Qt::Key_Down);
        settle();
        QVERIFY(page.view()->hasFocus());
        QCOMPARE(page.currentUser(), u"user00019"_qs);
        QTest::keyClick(page.view(), Qt::Key_Down);
        QCOMPARE(page.currentUser(), u"user00018"_qs);
        QTest::keyClick(page.view(), Qt::Key_Return);
        QCOMPARE(page.selections(), (QList<std::optional<QString>>{u"user00018"_qs}));
        // Up past the divider to the all-users entry, which Enter selects as nothing.
        QTest::keyClick(page.view(), Qt::Key_Up);
        QTest::keyClick(page.view(), Qt::Key_Up);
        // From user00018 one Up reaches user00019, and the next passes over the divider to the
        // all-users row.
        QCOMPARE(page.view()->currentIndex().row(), UserListModel::allUsersRow);
        QTest::keyClick(page.view(), Qt::Key_Enter);
        QCOMPARE(page.selections(), (QList<std::optional<QString>>{u"user00018"_qs, std::nullopt}));
        // Above the first row lies the field; the query is kept.
        QTest::keyClick(page.view(), Qt::Key_Up);
        QVERIFY(page.field()->hasFocus());
        QCOMPARE(page.field()->text(), u"user0001"_qs);
        // At the end of the list Down stays on the last row.
        page.view()->setFocus();
        // Row 11 is the last one: two fixed rows plus ten matches, the lowest of which is
        // user00010.
        page.view()->setCurrentIndex(page.users->searchModel()->index(11, 0));
        QTest::keyClick(page.view(), Qt::Key_Down);
        QCOMPARE(page.currentUser(), u"user00010"_qs);
    }

    void downWithoutMatchesGoesToAllUsers() {
        ListPage page;
        page.users->setCounts(reversedUsers(3));
        settle();
        page.type(u"nobody"_qs);
        QTest::keyClick(page.field(), Qt::Key_Down);
        // With no matches, Down still leaves the field and lands on the all-users row.
        QCOMPARE(page.view()->currentIndex().row(), UserListModel::allUsersRow);
    }

    void escapeClearsTheQueryThenLeavesTheKeyAlone() {
        ListPage page;
        page.users->setCounts(reversedUsers(10));
        // A window-wide Escape shortcut shows whether Escape reaches other listeners; the window
        // is activated first because shortcuts fire only in an active window.
        auto* clearFilters = new QShortcut(QKeySequence(Qt::Key_Escape), &page.root->window);
        QSignalSpy escaped(clearFilters, &QShortcut::activated);
        page.root->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page.root->window));
        settle();
        page.type(u"user00003"_qs);
        QCOMPARE(page.users->searchModel()->matchCount(), 1);
        QTest::keyClick(page.field(), Qt::Key_Escape);
        settle();
        QCOMPARE(page.field()->text(), QString());
        QCOMPARE(page.users->searchModel()->matchCount(), 10);
        QVERIFY(!page.users->matchesLabel()->isVisible());
        // The first Escape clears the query and is consumed, so the shortcut has not fired.
        QCOMPARE(escaped.size(), 0);
        // With nothing to clear, Escape is for whatever else listens.
        QTest::keyClick(page.field(), Qt::Key_Escape);
        settle();
        QCOMPARE(escaped.size(), 1);
        QCOMPARE(page.field()->text(), QString());
        QVERIFY(page.selections().isEmpty());
    }

    void stateSurvivesChanges_data() {
        QTest::addColumn<std::function<void(ListPage&)>>("change");
        QTest::addColumn<QString>("matches");
        // Each change runs after a name sort, a query and a scroll; the expected label text gives
        // the language and the user total that should follow the change.
        QTest::newRow("theme switch")
            << std::function<void(ListPage&)>([](ListPage& p) { p.root->darkMode.toggleMode(); })
            << u"100 of 500 users"_qs;
        QTest::newRow("language switch") << std::function<void(ListPage&)>([](ListPage& p) {
            p.root->locale.setLocale(u"nl_NL"_qs);
        }) << u"100 van 500 gebruikers"_qs;
        // Adds 5 to every count, so the users and their runs order stay the same.
        QTest::newRow("new counts, same users") << std::function<void(ListPage&)>([](ListPage& p) {
            TextCounts counts = reversedUsers(500);
            for (auto& [user, count] : counts) {
                count += 5;
            }
            p.users->setCounts(counts);
        }) << u"100 of 500 users"_qs;
        // user00999 does not contain user000, so matches stay at 100 while the total rises to 501.
        QTest::newRow("new counts, a user more") << std::function<void(ListPage&)>([](ListPage& p) {
            TextCounts counts = reversedUsers(500);
            counts.emplace_back(u"user00999"_qs, 1);
            p.users->setCounts(counts);
        }) << u"100 of 501 users"_qs;
    }
    void stateSurvivesChanges() {
        QFETCH(std::function<void(ListPage&)>, change);
        QFETCH(QString, matches);
        ListPage page;
        page.users->setCounts(reversedUsers(500));
        page.users->setSelectedUser(u"user00050"_qs);
        settle();
        QTest::mouseClick(page.users->sortByNameButton()->control(), Qt::LeftButton);
        page.type(u"user000"_qs);
        QScrollBar* bar = page.view()->verticalScrollBar();
        // The scroll range must exceed 3000 so that position 2345 is reachable and a kept position
        // can be told apart from a reset one.
        QVERIFY(bar->maximum() > 3000);
        bar->setValue(2345);
        // Pointers taken before the change check that the field and the view are the same widgets
        // afterwards, not rebuilt ones.
        QLineEdit* field = page.field();
        QListView* view = page.view();

        change(page);
        settle();

        QCOMPARE(page.field(), field);
        QCOMPARE(page.view(), view);
        QCOMPARE(field->text(), u"user000"_qs);
        QCOMPARE(page.users->searchModel()->order(), UserSearchModel::Order::name);
        QCOMPARE(shownUsers(*page.users->searchModel()).first(), u"user00000"_qs);
        QCOMPARE(page.users->matchesLabel()->text(), matches);
        QCOMPARE(bar->value(), 2345);
        // The selection must survive the change as well, without any signal emitted.
        const int row = page.shownRow(u"user00050"_qs);
        QVERIFY(row >= UserListModel::firstUserRow);
        QVERIFY(
            page.users->searchModel()->index(row, 0).data(UserListModel::SelectedRole).toBool());
        QVERIFY(page.selections().isEmpty());
    }

    void tenThousandUsersFilterWithoutAReset() {
        UserListModel source;
        source.setCounts(reversedUsers(10'000));
        UserSearchModel model(&source);
        // Counts modelReset emissions, since narrowing and widening the filter over 10000 rows
        // must never reset the model.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // user0999 matches user09990 to user09999; dropping a digit widens the match to 100, and
        // an empty query brings back all 10000.
        model.setQuery(u"user0999"_qs);
        QCOMPARE(model.matchCount(), 10);
        model.setQuery(u"user099"_qs);
        QCOMPARE(model.matchCount(), 100);
        model.setQuery({});
        QCOMPARE(model.matchCount(), 10'000);
        QCOMPARE(reset.size(), 0);
    }
};

// Expands to a main function that creates the application object and runs every private slot, with
// init and cleanup around each case.
QTEST_MAIN(TestUserSearch)
#include "tst_user_search.moc"
