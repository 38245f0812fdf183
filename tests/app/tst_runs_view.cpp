/*
 * Tests the runs table model, its view, the runs page and how the dashboard opens that page, using
 * generated runs. The model is fed by three kinds of source: in-memory sources, a ScriptedSource
 * whose listings the test answers or fails by request number, and a SlowList whose pages arrive
 * only when the test delivers them. listed() is the common wait: a model counts as ready once it
 * is not busy and holds a list. Pages builds a navigator with a plain widget as the dashboard and
 * the runs page pushed above it. The page tests drive keys, clicks, locale switches and CSV
 * exports through that setup. testing::Dashboard covers opening the page from each dashboard
 * figure.
 */
#include "app_root.h"
#include "dashboard_fixture.h"
#include "dashboard_probes.h"
#include "data/aggregates/figure_runs.h"
#include "data/aggregates/run_csv.h"
#include "data/aggregates/run_order.h"
#include "data/view/memory_view_source.h"
#include "data/view/record_run_list.h"
#include "frame/components/control/orv_button.h"
#include "frame/navigation/orv_navigator.h"
#include "screens/runs_opener.h"
#include "screens/runs_page.h"
#include "support/event_loop.h"
#include "support/records.h"
#include "support/view_filter.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/count_table_view.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/export/save_location_picker.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/runs/run_table_view.h"
#include "widgets/runs/runs_export.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBarSet>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>

using namespace tallyscope;
using testing::day;
using testing::legendPoint;
using testing::RunAt;
using testing::settle;
using testing::slicePoint;
using testing::viewPoint;

// QTest::addColumn needs these types registered with the meta-type system, so that filters and
// orders can be columns of the data tables below.
Q_DECLARE_METATYPE(tallyscope::RecordFilter)
Q_DECLARE_METATYPE(tallyscope::RunOrder)

namespace {

// n runs over a year and a half, several a day and some at the same moment, local and UTC,
// with names that differ in case and names that count under one key.
std::shared_ptr<const RecordList> someRuns(int n) {
    // The lists mix values that differ only in case or spaces, an empty value, a comma and a
    // non-ASCII name, and the filters and orders tested below meet all of them.
    const QStringList apps{"Invoicer", "Planner", "mail", "Mail", "A,pp"};
    const QStringList users{"amy", "Bob", " bob", "--", "", "carol", "Émile"};
    const QStringList oses{"macOS", "Windows 11", "", " Linux ", "Linux"};
    auto records = std::make_shared<RecordList>();
    records->reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // The offset stays in 0..539 days, and runs whose indices differ by 540 fall on the same
        // day. For example, run 1 gets 7919 % 540 = 359, so it falls 359 days after 1 July 2024.
        RunAt run(day(2024, 7, 1) + (std::int64_t(i) * 7919) % 540);
        // Minutes are 0, 15, 30 or 45. For run 3 this gives hour 39 % 24 = 15 and minute (21 % 4)
        // * 15 = 15, so 15:15. Each user covers three runs in a row and each OS covers two.
        run.at((i * 13) % 24, (i * 7) % 4 * 15)
            .app(apps[i % apps.size()])
            .user(users[(i / 3) % users.size()])
            .os(oses[(i / 2) % oses.size()]);
        // Every fifth run, starting with run 0, is stamped in UTC; the rest are local.
        if (i % 5 == 0) {
            run.utc();
        }
        records->push_back(run);
    }
    return records;
}

// The cells of a run as the model's plainRole gives them.
QStringList plainCells(const UsageRecord& run) {
    // writeIsoTime fills the buffer and returns the number of characters it wrote, and only that
    // many are turned into the time cell.
    char text[maxIsoTimeLength];
    QStringList cells{
        QString::fromLatin1(text, qsizetype(writeIsoTime(text, run.timestamp(), true)))};
    // One cell follows the time for each entry of dimensions, in the same order as the model's
    // columns after column 0, so a list can be compared with modelCells.
    for (const DimensionInfo& info : dimensions) {
        cells << runFieldText(info.dimension, info.idOf(run));
    }
    return cells;
}

// Reads one row through plainRole, the role the copy and these comparisons use, column by column.
QStringList modelCells(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells << model.index(row, column).data(RunTableModel::plainRole).toString();
    }
    return cells;
}

// A double-click as a window system sends it: a click, then the second press as a double-click
// and its release. (QTest::mouseDClick on a widget sends the double-click alone.) between runs
// after the click, as the time the click's figures take to count would.
void doubleClick(QWidget* widget, QPoint at = {}, const std::function<void()>& between = {}) {
    // The order is click, optional work, double-click press, then release, matching what a window
    // system delivers for a real double-click.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    if (between) {
        between();
    }
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Waits up to ten seconds. It returns false when the model is still busy or has no list by then,
// so a QVERIFY on it fails instead of hanging.
bool listed(const RunTableModel& model) {
    return QTest::qWaitFor([&] { return !model.isBusy() && model.list() != nullptr; }, 10000);
}

// Lists the runs of a view from a promise the test settles.
class ScriptedSource : public ViewSource {
public:
    // No day range, available at once.
    QFuture<std::optional<DayRange>> daySpan() override {
        return QtFuture::makeReadyFuture(std::optional<DayRange>());
    }
    // The nth call to runs() records its request at index n and opens promise n. answer() and
    // fail() address requests by that index. std::list keeps earlier promises in place as new ones
    // are added.
    QFuture<std::shared_ptr<RunList>> runs(RunsRequest request) override {
        requests.push_back(request);
        QPromise<std::shared_ptr<RunList>>& promise = pending.emplace_back();
        promise.start();
        return promise.future();
    }
    // which must be below pending.size(). Answering a promise hands the list to whatever future
    // the model is waiting on.
    void answer(std::size_t which, std::shared_ptr<RunList> list) {
        auto promise = std::next(pending.begin(), std::ptrdiff_t(which));
        promise->addResult(std::move(list));
        promise->finish();
    }
    // The message is what the model reports through failed, as theOldOrderStaysUntilTheNewIsReady
    // checks.
    void fail(std::size_t which, const char* message) {
        auto promise = std::next(pending.begin(), std::ptrdiff_t(which));
        promise->setException(std::make_exception_ptr(ViewSourceException(message)));
        promise->finish();
    }
    // Finishes every promise before the source goes away, including those the test never answered.
    ~ScriptedSource() override {
        for (QPromise<std::shared_ptr<RunList>>& promise : pending) {
            promise.finish();
        }
    }

    // Public so that tests can read the requests in order and see which listings are still open.
    std::vector<RunsRequest> requests;
    std::list<QPromise<std::shared_ptr<RunList>>> pending;

protected:
    // Counting is not scripted: it yields empty figures at once.
    QFuture<ViewFigures> startCount(ViewRequest) override {
        return QtFuture::makeReadyFuture(ViewFigures{});
    }
};

// A list whose pages arrive when the test says, as from a database.
class SlowList : public RunList {
public:
    // The list's size is known at once, while its rows are not.
    SlowList(std::shared_ptr<const RecordList> records)
        : m_records(std::move(records)) {}
    qint64 size() const override { return qint64(m_records->size()); }
    // Each request is logged in asked and left open under its offset. The count asked for is not
    // used, because deliver() takes its own count.
    QFuture<RunPage> rows(qint64 offset, qint64 count) override {
        asked.push_back(offset);
        auto& [at, promise] = pending.emplace_back(std::make_pair(offset, QPromise<RunPage>()));
        promise.start();
        (void)count;
        return promise.future();
    }
    // Settles every open page at this offset with the records from offset to offset + count, cut
    // at the list's size. For example, deliver(768, 256) on 1000 records gives rows 768..999,
    // which is 232 rows.
    void deliver(qint64 offset, qint64 count) {
        for (auto& [at, promise] : pending) {
            if (at == offset) {
                RunPage page{offset, {}};
                for (qint64 i = offset; i < std::min(offset + count, size()); ++i) {
                    page.runs.push_back((*m_records)[std::size_t(i)]);
                }
                promise.addResult(std::move(page));
                promise.finish();
            }
        }
    }
    // Finishes every page left open, so no future stays unfinished after the list is gone.
    ~SlowList() override {
        for (auto& [at, promise] : pending) {
            promise.finish();
        }
    }

    // The offsets asked for, in order, which the paging test compares.
    std::vector<qint64> asked;
    std::list<std::pair<qint64, QPromise<RunPage>>> pending;

private:
    std::shared_ptr<const RecordList> m_records;
};

// Answers the save dialog with a path of the test's.
struct FakePicker : SaveLocationPicker {
    // Whatever the test sets here is returned, whatever the dialog's parent and texts.
    std::optional<QString> answer;
    std::optional<QString> pickSaveLocation(QWidget*, const QString&, const QString&,
                                            const QString&) override {
        return answer;
    }
};

// A runs page pushed on a navigator above a stand-in for the dashboard.
struct Pages {
    // Guarded pointers, so that a test can see when the navigator deletes the runs page.
    QPointer<OrvNavigator> navigator;
    QPointer<QWidget> dashboard;
    QPointer<RunsPage> runs;
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    // Held in an optional so it can be built inside the constructor, where the lambda fills
    // navigator and dashboard.
    std::optional<testing::AppRoot> root;

    // The root is built first because it creates the navigator. The runs page is pushed only after
    // that, and settle() lets the push complete before the test starts.
    Pages(std::shared_ptr<ViewSource> source, RecordFilter filter, QSize size = {1280, 960},
          const QString& language = u"en_US"_qs) {
        root.emplace(
            [&](QWidget* context) {
                navigator = new OrvNavigator(context);
                dashboard = new QWidget;
                navigator->push(dashboard);
                return navigator.data();
            },
            size, language);
        // The page is given the same picker the test holds, so a later change to picker->answer
        // decides where an export goes.
        runs = new RunsPage(
            {.source = std::move(source), .filter = std::move(filter), .picker = picker});
        navigator->push(runs);
        settle();
    }
};

} // namespace

// Tests of the runs table, the page that holds it, and the routes into and out of that page.
class TestRunsView : public QObject {
    Q_OBJECT

private slots:
    // Points QStandardPaths at test locations for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt calls init and cleanup around each test function, so each one is bracketed by a root
    // case.
    void init() { testing::beginRootCase(); }
    void cleanup() { testing::endRootCase(); }

    void modelPassesTheTester();
    void rowsAreTheRunsOfTheView_data();
    void rowsAreTheRunsOfTheView();
    void theOldOrderStaysUntilTheNewIsReady();
    void pagesOfARemoteListArriveLater();
    void theViewScrollsSelectsAndCopies();
    void aClickOnAColumnTitleSorts();
    void thePageCountsInEitherLanguage();
    void escapeAndBackReturnToTheDashboard();
    void theRunsCommandOpensWhatIsInView();
    void anActivatedFigureOpensItsRuns_data();
    void anActivatedFigureOpensItsRuns();
    void exportWritesTheRunsInTheOrderShown();
    void aLargeExportShowsProgressAndCancelLeavesNoFile();
    void screenshots();
};

// The tester checks the model's consistency on every change, while it lists 700 runs, while it is
// sorted by each column in both directions, and while rows are read.
void TestRunsView::modelPassesTheTester() {
    RunTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = std::make_shared<MemoryViewSource>(someRuns(700));
    model.setView(source, testing::viewFilter(DayRange{day(2024, 9, 1), day(2025, 6, 30)}));
    QVERIFY(listed(model));
    QVERIFY(model.rowCount() > 0);
    for (int column = 0; column < model.columnCount(); ++column) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            model.sort(column, order);
            QVERIFY(listed(model));
            // columnOf maps the order the model reports back to the column that was sorted, so
            // each sort has to land on its own column.
            QCOMPARE(RunTableModel::columnOf(model.order()), column);
        }
    }
    // Reading rows far apart goes through the kept pages and beyond.
    for (int row = 0; row < model.rowCount(); row += 97) {
        QVERIFY(!model.index(row, 1).data().toString().isNull());
    }
}

// Four views crossed with five orders give 20 rows. An empty RunOrder sorts by time, newest first.
// A filled one names the dimension, or nullopt for time, and whether it is descending.
void TestRunsView::rowsAreTheRunsOfTheView_data() {
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<RunOrder>("order");
    const DayRange winter{day(2024, 12, 1), day(2025, 2, 28)};
    const QList<QPair<const char*, RecordFilter>> views{
        {"all time", {}},
        {"a range", testing::viewFilter(winter)},
        {"apps and an os", testing::viewFilter(std::nullopt, {"mail", "A,pp"}, {"Linux"})},
        {"a user in a range", testing::viewFilter(winter, {}, {}, "bob")},
    };
    const QList<QPair<const char*, RunOrder>> orders{
        {"newest first", {}},
        {"oldest first", {std::nullopt, false}},
        {"by app", {Dimension::app, false}},
        {"by user, descending", {Dimension::user, true}},
        {"by os", {Dimension::os, false}},
    };
    for (const auto& [view, filter] : views) {
        for (const auto& [name, order] : orders) {
            QTest::addRow("%s, %s", view, name) << filter << order;
        }
    }
}

// The model lists the view, is then sorted into the wanted order, and every row is compared with
// referenceRunPositions. Both listings must complete before the comparison.
void TestRunsView::rowsAreTheRunsOfTheView() {
    QFETCH(RecordFilter, filter);
    QFETCH(RunOrder, order);
    const std::shared_ptr<const RecordList> records = someRuns(1500);
    auto source = std::make_shared<MemoryViewSource>(records);
    RunTableModel model;
    model.setView(source, filter);
    QVERIFY(listed(model));
    // The wanted order is reached through the same column and direction that a header click would
    // use.
    model.sort(RunTableModel::columnOf(order),
               order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    QVERIFY(listed(model));
    QCOMPARE(model.order(), order);

    const PositionList expected = referenceRunPositions(*records, filter, order);
    QVERIFY(!expected.empty());
    QCOMPARE(model.rowCount(), int(expected.size()));
    // The model's count must agree with the source's own count of the same filter.
    QCOMPARE(model.runCount(), source->count({filter, std::nullopt}).result().counts.total);
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(modelCells(model, row), plainCells((*records)[expected[std::size_t(row)]]));
    }
}

// Request numbers follow the calls: 0 is setView, 1 is the sort by user, 2 is the sort by app and
// 3 is the sort by time.
void TestRunsView::theOldOrderStaysUntilTheNewIsReady() {
    const std::shared_ptr<const RecordList> records = someRuns(300);
    auto source = std::make_shared<ScriptedSource>();
    const auto listOf = [&](const RunOrder& order) {
        return std::make_shared<RecordRunList>(
            records, RunPositions::owned(referenceRunPositions(*records, {}, order), false));
    };
    RunTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy busy(&model, &RunTableModel::busyChanged);
    QSignalSpy failures(&model, &RunTableModel::failed);
    model.setView(source, {});
    QVERIFY(model.isBusy());
    QCOMPARE(model.rowCount(), 0);
    // Request 0 is answered with the default order, newest first, so row 0 is the newest run.
    source->answer(0, listOf({}));
    QVERIFY(listed(model));
    const QStringList newest = modelCells(model, 0);

    // Sorting: the rows keep their order until the new list is there.
    model.sort(3, Qt::AscendingOrder);
    // Column 3 is the user column. The model sends the new order to the source at once and shows
    // busy until it is answered.
    QCOMPARE(source->requests.back().order, (RunOrder{Dimension::user, false}));
    QVERIFY(model.isBusy());
    settle();
    QCOMPARE(modelCells(model, 0), newest);
    // A newer request supersedes it; the older answer, arriving late, is dropped.
    model.sort(1, Qt::AscendingOrder);
    // Request 1 is answered after request 2 has superseded it. The model stays busy and its rows
    // do not change.
    source->answer(1, listOf({Dimension::user, false}));
    settle();
    QVERIFY(model.isBusy());
    QCOMPARE(modelCells(model, 0), newest);
    source->answer(2, listOf({Dimension::app, false}));
    QVERIFY(listed(model));
    QCOMPARE(model.order(), (RunOrder{Dimension::app, false}));
    QCOMPARE(modelCells(model, 0),
             plainCells((*records)[referenceRunPositions(*records, {}, model.order())[0]]));

    // A failure says so and leaves the rows as they were.
    const QStringList byApp = modelCells(model, 0);
    // Column 0 asks for time ascending as request 3. Failing that request must keep the app order,
    // since the time order never arrived.
    model.sort(0, Qt::AscendingOrder);
    source->fail(3, "the database went away");
    QVERIFY(QTest::qWaitFor([&] { return !model.isBusy(); }));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().first().toString(), u"the database went away"_qs);
    QCOMPARE(modelCells(model, 0), byApp);
    QCOMPARE(model.order(), (RunOrder{Dimension::app, false}));
    // The last busy signal tells listeners that the failed sort is over.
    QCOMPARE(busy.last().first().toBool(), false);
}

// A listing whose rows come in pages of RunTableModel::pageRows. The offsets 512 and 768 show
// pages of 256 rows.
void TestRunsView::pagesOfARemoteListArriveLater() {
    const std::shared_ptr<const RecordList> records = someRuns(1000);
    auto source = std::make_shared<ScriptedSource>();
    auto list = std::make_shared<SlowList>(records);
    RunTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setView(source, {});
    source->answer(0, list);
    QVERIFY(listed(model));
    QCOMPARE(model.rowCount(), 1000);
    // Clears whatever the listing itself asked for, so that only the asks below are counted.
    list->asked.clear();

    // Not there yet: empty cells, and the page after it asked for ahead.
    QVERIFY(model.index(600, 1).data().toString().isEmpty());
    QCOMPARE(list->asked, (std::vector<qint64>{512, 768}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list->deliver(512, RunTableModel::pageRows);
    QVERIFY(QTest::qWaitFor([&] { return !changed.isEmpty(); }));
    // A delivered page is announced as a single dataChanged from its first row to its last: 512 to
    // 767.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 512);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 767);
    QCOMPARE(modelCells(model, 600), plainCells((*records)[600]));
    // A page on its way is not asked for twice.
    QVERIFY(model.index(800, 1).data().toString().isEmpty());
    QCOMPARE(list->asked, (std::vector<qint64>{512, 768}));
    list->deliver(768, RunTableModel::pageRows);
    // The last page holds rows 768..999. QTRY waits until its result has gone through the event
    // loop.
    QTRY_COMPARE(modelCells(model, 999), plainCells((*records)[999]));
}

void TestRunsView::theViewScrollsSelectsAndCopies() {
    // More rows than a copy takes, far more than the view shows.
    const std::shared_ptr<const RecordList> records = someRuns(150'000);
    auto source = std::make_shared<MemoryViewSource>(records);
    testing::AppRoot root([] { return new QWidget; }, {900, 600});
    RunTableModel model;
    model.setHeaders({"Time", "App", "OS", "User"}, {});
    auto* view = new RunTableView(root.page);
    view->setModel(&model);
    view->resize(800, 500);
    view->show();
    model.setView(source, {});
    QVERIFY(listed(model));
    settle();
    // The scroll range is counted in rows: its maximum leaves the last visibleRows() rows on
    // screen.
    QCOMPARE(view->verticalScrollBar()->maximum(), 150'000 - view->visibleRows());
    const PositionList newest = referenceRunPositions(*records, {}, {});

    // Keyboard: to the end and back up, the selection following.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End moves to the last of the 150,000 rows and scrolls so the last page of rows shows.
    QCOMPARE(view->currentIndex().row(), 149'999);
    QCOMPARE(view->firstVisibleRow(), 150'000 - view->visibleRows());
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    // Two Shift+Up presses from row 149,999 select rows 149,997 to 149,999, which is three rows.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 3);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The copy is the header titles, then one line per selected row with tab-separated plainRole
    // cells. Rows follow the default newest-first order, so newest maps each row to its run.
    QString expected = u"Time\tApp\tOS\tUser\n"_qs;
    for (int row = 149'997; row < 150'000; ++row) {
        expected += plainCells((*records)[newest[std::size_t(row)]]).join(u'\t') + u'\n';
    }
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);

    // The mouse: a row under the pointer, Shift extends, Ctrl adds.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    const auto rowCenter = [&](int row) { return view->visualRect(model.index(row, 1)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCenter(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCenter(4));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(7));
    QCOMPARE(view->indexAt(rowCenter(7)).row(), 7);
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    // A click selects row 2, Shift+click extends the selection to 4, and Ctrl+click adds 7, which
    // also becomes the current row.
    QCOMPARE(rows, (QList<int>{2, 3, 4, 7}));
    QTest::keyClick(view, Qt::Key_PageDown);
    // PageDown moves the current row from 7 down by one view of rows.
    QCOMPARE(view->currentIndex().row(), 7 + view->visibleRows());

    // Everything selected: the copy stops at its limit and says so.
    QSignalSpy copied(view, &RunTableView::copied);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(copied.size(), 1);
    // copied reports how many rows went to the clipboard and how many were selected. With all
    // 150,000 selected, the first number is capped at maxCopiedRows.
    QCOMPARE(copied.first().at(0).toLongLong(), RunTableView::maxCopiedRows);
    QCOMPARE(copied.first().at(1).toLongLong(), 150'000);
    // The count of newlines is the header line plus one line per copied row.
    QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), RunTableView::maxCopiedRows + 1);
    // The view belongs to root's page, but the model is destroyed before root. Deleting the view
    // here keeps it from outliving its model.
    delete view;
}

void TestRunsView::aClickOnAColumnTitleSorts() {
    auto source = std::make_shared<MemoryViewSource>(someRuns(400));
    testing::AppRoot root([] { return new QWidget; }, {900, 600});
    RunTableModel model;
    auto* view = new RunTableView(root.page);
    view->setModel(&model);
    view->resize(800, 500);
    view->show();
    model.setView(source, {});
    QVERIFY(listed(model));
    settle();
    QHeaderView* header = view->header();
    // The header starts on the time column, descending, which is the model's default order.
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The click lands 10 pixels inside the column's title, half-way down the header.
    const auto clickTitle = [&](int column) {
        const int x = header->sectionViewportPosition(column) + 10;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QVERIFY(listed(model));
    };
    // A new column starts ascending for the user column and descending for the time column. A
    // second click on the same column flips the direction.
    clickTitle(3);
    QCOMPARE(model.order(), (RunOrder{Dimension::user, false}));
    clickTitle(3);
    QCOMPARE(model.order(), (RunOrder{Dimension::user, true}));
    clickTitle(0);
    QCOMPARE(model.order(), (RunOrder{std::nullopt, true}));
    clickTitle(0);
    QCOMPARE(model.order(), (RunOrder{std::nullopt, false}));
    delete view;
}

// Two runs in three are Mail and one is Invoicer, all between 1 and 20 March. The filter takes
// both apps over March, so all 8,734 runs are in view.
void TestRunsView::thePageCountsInEitherLanguage() {
    auto records = std::make_shared<RecordList>();
    for (int i = 0; i < 8734; ++i) {
        records->push_back(RunAt{day(2025, 3, 1) + i % 20}.app(i % 3 ? u"Mail" : u"Invoicer"));
    }
    const RecordFilter mail =
        testing::viewFilter(DayRange{day(2025, 3, 1), day(2025, 3, 31)}, {"Mail", "Invoicer"});
    Pages pages(std::make_shared<MemoryViewSource>(records), mail);
    QVERIFY(listed(*pages.runs->model()));
    settle();
    QCOMPARE(pages.runs->countText(), u"8,734 runs"_qs);
    QCOMPARE(pages.runs->title(), u"Orv - tallyscope - Runs"_qs);
    QVERIFY2(pages.runs->viewText().contains(u"App: Mail"_qs), qPrintable(pages.runs->viewText()));
    QCOMPARE(pages.runs->model()->headerData(0, Qt::Horizontal).toString(), u"Time"_qs);
    // Changing the locale updates the grouping in the count, the count's wording and the column
    // titles on the open page, without reopening it.
    pages.root->locale.setLocale(u"nl_NL"_qs);
    settle();
    QCOMPARE(pages.runs->countText(), u"8.734 keer"_qs);
    QCOMPARE(pages.runs->model()->headerData(0, Qt::Horizontal).toString(), u"Tijd"_qs);
    QCOMPARE(pages.runs->model()->headerData(2, Qt::Horizontal).toString(),
             u"Besturingssysteem"_qs);
    QVERIFY(pages.runs->viewText().contains(u"App: Mail"_qs));
}

void TestRunsView::escapeAndBackReturnToTheDashboard() {
    // The first pass leaves by Escape on the table, the second by the back button. Each pass
    // builds new pages.
    for (const bool byKey : {true, false}) {
        Pages pages(std::make_shared<MemoryViewSource>(someRuns(50)), {});
        QVERIFY(listed(*pages.runs->model()));
        pages.runs->table()->setFocus();
        QCOMPARE(pages.navigator->currentPage(), pages.runs.data());
        if (byKey) {
            QTest::keyClick(pages.runs->table(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(pages.runs->backButton()->control(), Qt::LeftButton);
        }
        settle();
        // The page below is the one that was there, as it was.
        QCOMPARE(pages.navigator->currentPage(), pages.dashboard.data());
        QCOMPARE(pages.navigator->depth(), 1);
        // Going back deletes the runs page, so its guarded pointer is now null.
        QVERIFY(!pages.runs);
    }
}

// The runs page must open on exactly the dashboard's filter and total, whether it is opened by
// Ctrl+L from the user list or by the runs button. Going back must leave that filter in place.
void TestRunsView::theRunsCommandOpensWhatIsInView() {
    testing::Dashboard d(*someRuns(600));
    d.root->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.root->window));
    d.view()->addFilter(Dimension::app, u"mail"_qs);
    d.view()->selectUser(u"bob"_qs);
    QVERIFY(d.counted());
    const RecordFilter inView = d.view()->filter();
    const qint64 total = d.view()->figures().counts.total;
    QVERIFY(total > 0);
    for (const bool byKey : {true, false}) {
        if (byKey) {
            d.page()->userList()->view()->setFocus();
            QTest::keyClick(d.page()->userList()->view(), Qt::Key_L, Qt::ControlModifier);
        } else {
            d.click(d.page()->runsButton());
        }
        // Each pass opens a new runs page, taken from the opener.
        QPointer<RunsPage> runs = d.screen->runsOpener()->runsPage();
        QVERIFY(runs);
        QVERIFY(listed(*runs->model()));
        settle();
        QCOMPARE(runs->model()->filter(), inView);
        QCOMPARE(runs->model()->runCount(), total);
        QVERIFY(!d.page()->isVisible());
        // The table has the keyboard. Escape goes back; the dashboard's own Escape, which clears
        // filters, is not offered.
        QCOMPARE(QApplication::focusWidget(), runs->table());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!runs);
        QVERIFY(d.page()->isVisible());
        QCOMPARE(d.view()->filter(), inView);
    }
}

void TestRunsView::anActivatedFigureOpensItsRuns_data() {
    QTest::addColumn<QString>("figure");
    for (const char* figure :
         {"total card", "total card, Enter", "year card", "user tile", "all-users tile",
          "month bar", "month bar, counted between the clicks", "day bar", "app bar",
          "app bar, counted between the clicks", "app row, Enter", "OS slice", "legend entry",
          "legend entry, counted between the clicks", "legend entry, Enter", "OS row, Enter",
          "day row, Enter"}) {
        QTest::newRow(figure) << QString::fromLatin1(figure);
    }
}

// Each row double-clicks, or activates by Enter, one figure of the dashboard. It then checks the
// filter and count of the runs page that opens. For chart figures it also checks what the
// dashboard below was left showing.
void TestRunsView::anActivatedFigureOpensItsRuns() {
    QFETCH(QString, figure);
    testing::Dashboard d(*someRuns(900));
    // The application chart shows the applications of every other filter.
    if (!figure.contains(u"app")) {
        d.view()->addFilter(Dimension::app, u"Mail"_qs);
    }
    // A 20-day range makes the time chart show days. The month range starts mid-July so that its
    // first bar is a partial month.
    if (figure.startsWith(u"day")) {
        d.view()->setRange(RangeSelection::customDays({day(2025, 1, 1), day(2025, 1, 20)}));
    } else if (figure.startsWith(u"month bar")) {
        // Months, the first of them only in part: its bar counts 15 to 31 July, the range its
        // click sets all of July.
        d.view()->setRange(RangeSelection::customDays({day(2024, 7, 15), day(2025, 6, 10)}));
    }
    QVERIFY(d.counted());
    const RecordFilter shown = d.view()->shownRequest().filter;
    const ViewCounts& counts = d.view()->figures().counts;
    RecordFilter expected = shown;
    // Figures that show the whole view open all of its runs. The branches below replace this with
    // the count of the chosen figure.
    qint64 figureRuns = counts.total;
    // The view after the first click of a double-click, for the figures of the charts.
    RecordFilter clicked = shown;
    // For the rows counted between the clicks, this waits for the count the first click starts. It
    // then checks that the count is for the view the first click set, before the second click is
    // sent.
    const std::function<void()> countedBetween = [&] {
        if (figure.contains(u"counted between")) {
            QVERIFY(d.counted());
            QCOMPARE(d.view()->shownRequest().filter, clicked);
        }
    };
    // Bars, the OS slice, legend entries and every table row are chart figures. Their first click
    // filters the dashboard.
    const bool chartFigure = figure.contains(u"bar") || figure.startsWith(u"OS") ||
                             figure.startsWith(u"legend") || figure.contains(u"row");
    if (chartFigure) {
        // Month and day figures use the time chart with no dimension, so their key is a month or a
        // day. Figures naming app use the applications chart. All others, OS and legend, use the
        // OS chart.
        const auto [model, dimension] =
            figure.contains(u"month") || figure.contains(u"day")
                ? std::pair{d.page()->monthlyChart()->tableModel(), std::optional<Dimension>()}
            : figure.contains(u"app")
                ? std::pair{d.page()->topAppsChart()->tableModel(), std::optional(Dimension::app)}
                : std::pair{d.page()->osPieChart()->tableModel(), std::optional(Dimension::os)};
        // Month figures take the first, partial month, and the others take their second entry. Day
        // figures take the busiest day instead, the first one if several are equal.
        int index = figure.contains(u"month") ? 0 : 1;
        if (figure.startsWith(u"day")) {
            const QList<qint64>& runs = model->runs();
            index = int(std::max_element(runs.cbegin(), runs.cend()) - runs.cbegin());
        }
        QVERIFY(model->keys().size() > index);
        const QString key = model->keys().at(index);
        figureRuns = model->runs().at(index);
        // A keyed figure adds its key to its dimension's filter, while a time key replaces the
        // range with its own days. expected is the view of the runs page, and clicked is what the
        // first click leaves on the dashboard.
        if (dimension) {
            expected = runsOfKey(shown, *dimension, key);
            clicked.keys[*dimension].append(key);
        } else {
            expected = *runsOfTimeKey(shown, key);
            clicked.range = daysOfTimeKey(key);
        }
        // Table rows open by Return on the current row, with no click first. The dashboard should
        // therefore keep the filter it had.
        if (figure.contains(u"row")) {
            ChartCard* card = !dimension                    ? d.page()->monthlyCard()
                              : dimension == Dimension::app ? d.page()->topAppsCard()
                                                            : d.page()->osCard();
            card->setShowsTable(true);
            CountTableView* table = card->tableView();
            table->setFocus();
            table->setCurrentIndex(table->model()->index(index, 0));
            QTest::keyClick(table, Qt::Key_Return);
            clicked = shown;
        } else if (figure == u"legend entry, Enter") {
            OsLegend* legend = d.page()->osPieChart()->legend();
            legend->setFocus(Qt::TabFocusReason);
            // Tab from the first entry moves focus to the entry at index 1.
            QTest::keyClick(legend, Qt::Key_Tab);
            QCOMPARE(legend->focusedEntry(), index);
            QTest::keyClick(legend, Qt::Key_Enter);
            clicked = shown;
        } else if (figure.startsWith(u"legend")) {
            OsLegend* legend = d.page()->osPieChart()->legend();
            doubleClick(legend, legendPoint(*legend, index), countedBetween);
        } else if (figure.startsWith(u"OS")) {
            OsPieChart* os = d.page()->osPieChart();
            doubleClick(os->chartView()->viewport(), slicePoint(*os, index), countedBetween);
        } else {
            // The point aims at the middle of the bar, at half its count, so the double-click hits
            // the bar whatever its height.
            CountBarChart* chart = dimension ? static_cast<CountBarChart*>(d.page()->topAppsChart())
                                             : d.page()->monthlyChart();
            doubleClick(chart->chartView()->viewport(),
                        viewPoint(*chart, {qreal(index), qreal(figureRuns) / 2}), countedBetween);
        }
    } else if (figure.startsWith(u"total card")) {
        StatCard* card = d.page()->summaryRow()->cards().first();
        // One click, then Return, opens the card's runs with the view's own filter.
        if (figure.endsWith(u"Enter")) {
            QTest::mouseClick(card, Qt::LeftButton);
            QTest::keyClick(card, Qt::Key_Return);
        } else {
            doubleClick(card);
        }
    } else if (figure == u"year card") {
        // The view spans two years. The last one's card, the third card of the summary row, is
        // double-clicked.
        QCOMPARE(counts.years.size(), std::size_t(2));
        const auto [year, runs] = counts.years.back();
        expected = *runsOfYear(shown, year);
        figureRuns = runs;
        doubleClick(d.page()->summaryRow()->cards().at(2));
    } else {
        UserList* list = d.page()->userList();
        std::optional<QString> user;
        // The all-users tile leaves the user unset, so its runs are the whole view. A user tile
        // takes the first listed user and its count.
        int row = UserListModel::allUsersRow;
        if (figure == u"user tile") {
            const auto [name, runs] = d.view()->listedUsers().front();
            user = name;
            figureRuns = runs;
            row = list->model()->rowOf(name);
        }
        expected = runsOfKey(shown, Dimension::user, user);
        // The tile's index is mapped through the search model into the view's rows and scrolled
        // into sight before it is clicked.
        const QModelIndex tile = list->searchModel()->mapFromSource(list->model()->index(row));
        list->view()->scrollTo(tile);
        doubleClick(list->view()->viewport(), list->view()->visualRect(tile).center());
    }
    QPointer<RunsPage> runs = d.screen->runsOpener()->runsPage();
    QVERIFY(runs);
    QVERIFY(listed(*runs->model()));
    QCOMPARE(runs->model()->filter(), expected);
    QCOMPARE(runs->model()->runCount(), figureRuns);
    QVERIFY(figureRuns > 0);
    if (chartFigure) {
        // Below the page the dashboard shows what the double-click's first click asked for (a
        // filter of the figure's key, or its month or day as the range); the second click
        // changed nothing.
        QCOMPARE(d.view()->filter(), clicked);
        // Every mouse figure must have changed the dashboard's filter. Only the Enter variants
        // leave it as shown.
        QVERIFY(figure.contains(u"Enter") || d.view()->filter() != shown);
    }
}

// The page sorts by user, column 3, and exports. The file must hold the CSV header and then the
// view's runs in user order, written by the same RunCsvWriter.
void TestRunsView::exportWritesTheRunsInTheOrderShown() {
    QTemporaryDir folder;
    const std::shared_ptr<const RecordList> records = someRuns(900);
    const RecordFilter view = testing::viewFilter(std::nullopt, {"Mail", "Planner"});
    Pages pages(std::make_shared<MemoryViewSource>(records), view);
    QVERIFY(listed(*pages.runs->model()));
    pages.runs->model()->sort(3, Qt::AscendingOrder);
    QVERIFY(listed(*pages.runs->model()));
    pages.picker->answer = folder.filePath(u"runs.csv"_qs);
    pages.runs->exportCsv();
    // 900 runs is a small export, so no progress dialog appears.
    QVERIFY(!pages.runs->exportProgress());
    QTRY_VERIFY(!pages.runs->runningExport());
    QCOMPARE(testing::toastTexts(pages.root->window),
             QStringList{u"ErrorSeverity.ok: Saved to "_qs + *pages.picker->answer});

    QFile written(*pages.picker->answer);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QByteArray expected = RunCsvWriter::header();
    std::vector<UsageRecord> runs;
    for (const std::uint32_t p : referenceRunPositions(*records, view, {Dimension::user, false})) {
        runs.push_back((*records)[p]);
    }
    RunCsvWriter().append(expected, runs);
    QCOMPARE(written.readAll(), expected);
}

// With 400,000 runs the export runs long enough to show progress, to be cancelled after its first
// page, and to be run through to its end.
void TestRunsView::aLargeExportShowsProgressAndCancelLeavesNoFile() {
    QTemporaryDir folder;
    const std::shared_ptr<const RecordList> records = someRuns(400'000);
    Pages pages(std::make_shared<MemoryViewSource>(records), {});
    QVERIFY(listed(*pages.runs->model()));
    const QString path = folder.filePath(u"runs.csv"_qs);
    pages.picker->answer = path;

    // Cancelled at the first page: no file, and a file that was there stays as it was.
    for (const bool existed : {false, true}) {
        if (existed) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older file\n");
        }
        // runningExport() is read right after exportCsv(), so the export must still be running at
        // that point for the spies to attach.
        pages.runs->exportCsv();
        QProgressDialog* progress = pages.runs->exportProgress();
        QVERIFY(progress);
        QSignalSpy ended(pages.runs->runningExport(), &RunsExport::finished);
        QSignalSpy progressed(pages.runs->runningExport(), &RunsExport::progressed);
        // The cancel is clicked only after the first progress, so it lands during the writing.
        QVERIFY(progressed.wait());
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<RunsExport::Outcome>(),
                 RunsExport::Outcome::cancelled);
        QVERIFY(progressed.last().first().toLongLong() < 400'000);
        if (existed) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("older file\n"));
        } else {
            QVERIFY(!QFile::exists(path));
        }
        // The folder holds only the file that was there before, or nothing, so no part-written
        // file stays behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 existed ? QStringList{u"runs.csv"_qs} : QStringList{});
        QTRY_VERIFY(!pages.runs->exportProgress());
        QVERIFY(testing::toastTexts(pages.root->window)
                    .contains(u"ErrorSeverity.info: Export cancelled: no file was written"_qs));
    }

    // Not cancelled: every run, and the progress to the end.
    pages.runs->exportCsv();
    QSignalSpy ended(pages.runs->runningExport(), &RunsExport::finished);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);
    QCOMPARE(ended.first().first().value<RunsExport::Outcome>(), RunsExport::Outcome::saved);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    qint64 lines = 0;
    while (!written.atEnd()) {
        lines += written.readLine().isEmpty() ? 0 : 1;
    }
    // The count is one header line plus one line for each of the 400,000 runs, with empty lines
    // not counted.
    QCOMPARE(lines, 400'001);

    // A place that cannot be written: the reason, and nothing left behind. Opening fails at
    // once, so the export may end within exportCsv(): its outcome is read from the toast.
    pages.picker->answer = folder.filePath(u"missing/runs.csv"_qs);
    pages.runs->exportCsv();
    QTRY_VERIFY(!pages.runs->runningExport());
    const QString failure = u"ErrorSeverity.error: Could not save "_qs + *pages.picker->answer;
    const QStringList toasts = testing::toastTexts(pages.root->window);
    QVERIFY2(
        std::any_of(toasts.cbegin(), toasts.cend(),
                    [&](const QString& toast) { return toast.startsWith(failure + u": "_qs); }),
        qPrintable(toasts.join(u" | "_qs)));
    // After the failure no file exists at that path.
    QVERIFY(!QFile::exists(*pages.picker->answer));
}

// Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the runs page in light and dark
// mode, English and Dutch, at the minimum size and larger, for a person to look at.
void TestRunsView::screenshots() {
    // Reads the folder from the environment and skips the test when it is empty.
    const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
    if (folder.isEmpty()) {
        QSKIP("TALLYSCOPE_SHOTS is not set");
    }
    QDir().mkpath(folder);
    const std::shared_ptr<const RecordList> records = someRuns(8734);
    const RecordFilter view = testing::viewFilter(DayRange{day(2024, 7, 1), day(2025, 6, 30)},
                                                  {"Invoicer", "mail"}, {"macOS"});
    // Two sizes, two modes and two languages make eight grabs of the runs page.
    for (const QSize size : {QSize(1280, 960), QSize(1600, 1100)}) {
        for (const bool dark : {false, true}) {
            for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                Pages pages(std::make_shared<MemoryViewSource>(records), view, size, language);
                if (dark) {
                    pages.root->darkMode.toggleMode();
                }
                QVERIFY(listed(*pages.runs->model()));
                RunTableView* table = pages.runs->table();
                table->setFocus();
                // Rows 2 to 4 are selected across all four columns, with row 4 current, so the
                // selection shows in the grabs.
                table->selectionModel()->select(QItemSelection(pages.runs->model()->index(2, 0),
                                                               pages.runs->model()->index(4, 3)),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
                table->setCurrentIndex(pages.runs->model()->index(4, 0));
                settle();
                QTest::qWait(400);
                // The %4 and %5 markers take the mode and the language in one arg call. For
                // example, this gives runs-1280x960-dark-nl_NL.png.
                QVERIFY(
                    pages.root->window.grab().save(QStringLiteral("%1/runs-%2x%3-%4-%5.png")
                                                       .arg(folder)
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(dark ? "dark" : "light", language)));
            }
        }
    }
    // Opened from an application's bar on the dashboard, and the dashboard it goes back to.
    for (const bool dark : {false, true}) {
        for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
            testing::Dashboard d(*records, {1280, 960}, language);
            if (dark) {
                d.root->darkMode.toggleMode();
            }
            TopAppsChart* apps = d.page()->topAppsChart();
            settle();
            // Double-clicks the middle of the applications chart's second bar, at half its value.
            doubleClick(apps->chartView()->viewport(),
                        viewPoint(*apps, {1, apps->barSet()->at(1) / 2}));
            QPointer<RunsPage> runs = d.screen->runsOpener()->runsPage();
            QVERIFY(runs);
            QVERIFY(listed(*runs->model()));
            settle();
            QTest::qWait(400);
            const QString name =
                u"%1/runs-from-bar-%2-%3"_qs.arg(folder, dark ? "dark" : "light", language);
            QVERIFY(d.root->window.grab().save(name + u".png"_qs));
            // Escape returns to the dashboard, which is grabbed again once it has counted.
            QTest::keyClick(runs->table(), Qt::Key_Escape);
            QTRY_VERIFY(!runs);
            QVERIFY(d.counted());
            QTest::qWait(400);
            QVERIFY(d.root->window.grab().save(name + u"-back.png"_qs));
        }
    }
}

// QTEST_MAIN supplies main() with an application object. The moc include is needed because the
// test class is declared in this .cpp.
QTEST_MAIN(TestRunsView)
#include "tst_runs_view.moc"
