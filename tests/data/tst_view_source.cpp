/*
 * Checks the view sources that count records and list runs. The in-memory and reference sources
 * are built over the same generated records and must agree on counts, day span and paged run
 * lists. A scripted source, whose counts the test settles by hand, shows that a newer count
 * cancels unfinished earlier ones and that destroying a source cancels what it left open. Two more
 * cases check that an exception thrown while counting comes out of the future's result(), and that
 * a source with no run listing fails with a message.
 */
#include "data/aggregates/day_range.h"
#include "data/records/usage_record.h"
#include "data/view/memory_view_source.h"
#include "data/view/reference_view_source.h"
#include "data/view/view_source.h"
#include "support/records.h"
#include "support/view_filter.h"

#include <QPromise>
#include <QTest>

#include <list>
#include <memory>

using namespace tallyscope;
using testing::day;
using testing::RunAt;

Q_DECLARE_METATYPE(tallyscope::ViewRequest)
Q_DECLARE_METATYPE(tallyscope::RunsRequest)

namespace {

// Builds 300 records over the 90 days from 1 December 2024 to 28 February 2025, so the first 30
// days hold four records and the rest hold three. Apps, users and oses cycle with different
// periods so that filters cut across each other; the i % 7 % 3 index runs 0, 1, 2, 0, 1, 2, 0, so
// the three os values appear unevenly.
std::shared_ptr<const RecordList> someRecords() {
    auto records = std::make_shared<RecordList>();
    const char* apps[] = {"Invoicer", "Planner", "Mail"};
    const char* users[] = {"amy", " bob", "--", "carol"};
    const char* oses[] = {"Windows 11", "macOS", ""};
    for (int i = 0; i < 300; ++i) {
        records->push_back(RunAt{day(2024, 12, 1) + i % 90}
                               .at(i % 24)
                               .app(QString::fromLatin1(apps[i % 3]))
                               .user(QString::fromLatin1(users[i % 4]))
                               .os(QString::fromLatin1(oses[i % 7 % 3])));
    }
    return records;
}

// Answers each count with a promise the test settles, so it decides when and how.
class ScriptedSource : public ViewSource {
public:
    QFuture<std::optional<DayRange>> daySpan() override {
        return QtFuture::makeReadyFuture(std::optional<DayRange>());
    }
    // A std::list keeps each promise at a fixed address while more are added, so the reference
    // taken in startCount stays valid; the test settles the promises through this list.
    std::list<QPromise<ViewFigures>> pending;

protected:
    QFuture<ViewFigures> startCount(ViewRequest) override {
        QPromise<ViewFigures>& promise = pending.emplace_back();
        // The promise is started, so its future reads as running until the test adds a result or
        // finishes it.
        promise.start();
        return promise.future();
    }
};

} // namespace

class TestViewSource : public QObject {
    Q_OBJECT

private slots:
    void memoryAndReferenceAgree_data();
    void memoryAndReferenceAgree();
    void aNewerCountSupersedesUnfinishedOnes();
    void failuresReachTheCaller();
    void memoryAndReferenceListTheSameRuns_data();
    void memoryAndReferenceListTheSameRuns();
    void aSourceWithoutRunsSaysSo();
};

void TestViewSource::memoryAndReferenceAgree_data() {
    QTest::addColumn<ViewRequest>("request");
    const DayRange december{day(2024, 12, 1), day(2024, 12, 31)};
    const DayRange january{day(2025, 1, 1), day(2025, 1, 31)};
    QTest::newRow("all time") << ViewRequest{};
    QTest::newRow("a month with the one before")
        << ViewRequest{testing::viewFilter(january), december};
    QTest::newRow("filters, a user and the month before") << ViewRequest{
        testing::viewFilter(january, {"Mail", "Planner"}, {"unknown"}, "bob"), december};
    QTest::newRow("a previous period without records") << ViewRequest{
        testing::viewFilter(december, {"Invoicer"}), DayRange{day(2020, 1, 1), day(2020, 1, 31)}};
}

void TestViewSource::memoryAndReferenceAgree() {
    QFETCH(ViewRequest, request);
    const std::shared_ptr<const RecordList> records = someRecords();
    MemoryViewSource memory(records);
    ReferenceViewSource reference(records);
    const ViewFigures figures = memory.count(request).result();
    // Only a ranged request may come back with a zero total; an all-time count must include some
    // of the generated records.
    QVERIFY(figures.counts.total > 0 || request.filter.range);
    QCOMPARE(figures.previous.has_value(), request.previous.has_value());
    QVERIFY(figures == reference.count(request).result());
    QCOMPARE(memory.daySpan().result(), reference.daySpan().result());
    // The span runs from the first record's day to the last, which is 1 December 2024 plus 89
    // days.
    QCOMPARE(memory.daySpan().result(), (DayRange{day(2024, 12, 1), day(2025, 2, 28)}));
}

void TestViewSource::aNewerCountSupersedesUnfinishedOnes() {
    ScriptedSource source;
    // Both calls go through the base count(), and the second cancels the first because the first's
    // promise was never settled.
    QFuture<ViewFigures> first = source.count({});
    QFuture<ViewFigures> second = source.count({});
    QVERIFY(first.isCanceled());
    QVERIFY(!second.isCanceled());

    // A count that already answered keeps its answer when a newer one starts.
    ViewFigures answer;
    answer.counts.total = 7;
    // pending.back() is the promise behind the second count.
    source.pending.back().addResult(answer);
    source.pending.back().finish();
    QFuture<ViewFigures> third = source.count({});
    QVERIFY(!second.isCanceled());
    QCOMPARE(second.result().counts.total, 7);
    QVERIFY(!third.isFinished());

    // Going away cancels what is still open.
    {
        // third now belongs to a source that is destroyed at the closing brace, while the earlier
        // third stays open in source.pending.
        ScriptedSource gone;
        third = gone.count({});
    }
    QVERIFY(third.isCanceled());
    // Every promise still in the list, canceled or not, is finished before the source and its list
    // are destroyed.
    for (QPromise<ViewFigures>& promise : source.pending) {
        promise.finish();
    }
}

void TestViewSource::failuresReachTheCaller() {
    struct FailingSource : ViewSource {
        QFuture<std::optional<DayRange>> daySpan() override {
            return QtFuture::makeReadyFuture(std::optional<DayRange>());
        }
        QFuture<ViewFigures> startCount(ViewRequest request) override {
            // countOnPool takes the request and two functions, one for the current counts and one
            // for the previous period's totals. The exception thrown by the first is expected to
            // come out of result() with its message unchanged.
            return countOnPool(
                std::move(request),
                [](const RecordFilter&) -> ViewCounts {
                    throw ViewSourceException("cannot connect: Connection refused");
                },
                [](const RecordFilter&) { return PeriodTotals{}; });
        }
    } source;
    QFuture<ViewFigures> counting = source.count({});
    try {
        counting.result();
        QFAIL("no failure");
    } catch (const ViewSourceException& e) {
        QCOMPARE(QString::fromUtf8(e.what()), u"cannot connect: Connection refused");
    }
}

void TestViewSource::memoryAndReferenceListTheSameRuns_data() {
    QTest::addColumn<RunsRequest>("request");
    const DayRange january{day(2025, 1, 1), day(2025, 1, 31)};
    QTest::newRow("all time, newest first") << RunsRequest{};
    QTest::newRow("a month, oldest first")
        << RunsRequest{testing::viewFilter(january), {std::nullopt, false}};
    QTest::newRow("filters and a user, by os") << RunsRequest{
        testing::viewFilter(january, {"Mail", "Planner"}, {}, "bob"), {Dimension::os, false}};
    QTest::newRow("by user, descending") << RunsRequest{{}, {Dimension::user, true}};
}

void TestViewSource::memoryAndReferenceListTheSameRuns() {
    QFETCH(RunsRequest, request);
    const std::shared_ptr<const RecordList> records = someRecords();
    MemoryViewSource memory(records);
    ReferenceViewSource reference(records);
    const std::shared_ptr<RunList> fromMemory = memory.runs(request).result();
    const std::shared_ptr<RunList> fromReference = reference.runs(request).result();
    // The all-time list holds all 300 records, and counting with the same filter and no previous
    // period must give the same number of runs.
    QVERIFY(fromMemory->size() > 0);
    QCOMPARE(fromMemory->size(), fromReference->size());
    QCOMPARE(fromMemory->size(),
             memory.count({request.filter, std::nullopt}).result().counts.total);
    // Page by page, in pages that do not divide the list.
    for (qint64 offset = 0; offset < fromMemory->size(); offset += 7) {
        // With 300 runs, steps of 7 give 42 full pages and a last page of 6, so the short final
        // page is compared too.
        const RunPage page = fromMemory->rows(offset, 7).result();
        QCOMPARE(page.offset, offset);
        QVERIFY(page.runs == fromReference->rows(offset, 7).result().runs);
    }
    // The list outlives its source.
    const std::shared_ptr<RunList> kept = MemoryViewSource(records).runs(request).result();
    // The MemoryViewSource in the line above was a temporary, gone once that statement ended, yet
    // its list still serves rows.
    QVERIFY(kept->rows(0, 3).result().runs == fromReference->rows(0, 3).result().runs);
}

void TestViewSource::aSourceWithoutRunsSaysSo() {
    ScriptedSource source;
    // ScriptedSource overrides only daySpan and startCount, so this runs() is the inherited one,
    // which the test expects to fail with a non-empty message.
    QFuture<std::shared_ptr<RunList>> listing = source.runs({});
    try {
        listing.result();
        QFAIL("no failure");
    } catch (const ViewSourceException& e) {
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestViewSource)
#include "tst_view_source.moc"
