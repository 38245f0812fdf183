/*
 * Tests DataSession, which loads yearly record files from a server into a file cache and exposes
 * the records, a ViewSource over them, the load time and the years served from older copies. Each
 * Session wires a RecordFileCache in a temporary folder and a RecordDataLoader on a FakeHttpClient
 * whose server keeps files in memory, all on one FakeClock. Jobs are started with load, reload,
 * open or clearCache, which return false when refused. The helper runs() waits until the job ends
 * with exactly one finished or failed signal. replaceReloadedYears, which merges a reload into the
 * old records, is also tested on its own.
 */
#include "data/aggregates/view_counts.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "data/view/view_source.h"
#include "fake_http_client.h"
#include "session/data_session.h"
#include "session/replace_reloaded_years.h"
#include "support/records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::day;
using tallyscope::testing::FakeHttpClient;
using tallyscope::testing::RunAt;

namespace {

// A record told apart from the others by its app name.
UsageRecord run(int year, QStringView tag) {
    // Every such record is dated 1 June of its year; the app name is what tells it apart.
    return RunAt(day(year, 6, 1)).app(tag);
}

QStringList tags(const RecordList& records) {
    QStringList list;
    for (const UsageRecord& record : records) {
        list << record.app();
    }
    return list;
}

// One tab-separated line per app, each dated 5 May of the year at 10:00, with the app in the
// second field.
QByteArray yearFile(int year, const QStringList& apps) {
    QByteArray text;
    for (const QString& app : apps) {
        text += QStringLiteral("%1-05-05 10:00:00\t%2\tx\tjdoe\ty\tLinux\n")
                    .arg(year)
                    .arg(app)
                    .toUtf8();
    }
    return text;
}

ViewCounts countsOf(ViewSource& source) {
    // An empty filter counts every record; the call blocks until the future is done.
    QFuture<ViewFigures> counting = source.count({});
    counting.waitForFinished();
    return counting.result().counts;
}

// A session on a cache in a temporary folder and a records server in memory, in 2026.
struct Session {
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeHttpClient::Server> server = std::make_shared<FakeHttpClient::Server>();
    // Read on each folder lookup, so setting it later makes the next lookup throw.
    std::shared_ptr<bool> cacheFails = std::make_shared<bool>(false);
    std::shared_ptr<RecordFileCache> cache;
    std::unique_ptr<DataSession> session;

    Session() {
        const QString base = folder.path();
        // The folder provider is a coroutine that returns the temporary path, or throws with the
        // text that clearCacheReports expects when cacheFails is set.
        cache = std::make_shared<RecordFileCache>(
            [base, fails = cacheFails]() -> QCoro::Task<QString> {
                if (*fails) {
                    throw std::runtime_error("no application-support directory");
                }
                co_return base;
            },
            clock);
        // The loader shares the session's cache and clock and fetches from the in-memory server.
        session = std::make_unique<DataSession>(
            cache,
            std::make_unique<RecordDataLoader>(cache, std::make_unique<FakeHttpClient>(server),
                                               clock, u"http://127.0.0.1:9"_qs));
    }

    QString cacheFile(int year) const {
        // Where the cache keeps a year's file; placeCopy writes there so the loader finds it.
        return folder.path() + QStringLiteral("/records_cache/record-%1.tsv").arg(year);
    }

    // Places a copy of a year file in the cache, last written `age` microseconds ago.
    void placeCopy(int year, const QByteArray& text, std::int64_t age) {
        QVERIFY(QDir().mkpath(QFileInfo(cacheFile(year)).path()));
        QFile file(cacheFile(year));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.flush();
        // clock->now is in microseconds and file times in milliseconds, so the time is cut to
        // whole milliseconds; anOldCopyIsNotedAsStale compares against that cut value.
        QVERIFY(file.setFileTime(
            QDateTime::fromMSecsSinceEpoch((clock->now - age) / 1000, QTimeZone::utc()),
            QFileDevice::FileModificationTime));
    }

    // Runs start and waits until its job has finished or failed; false when it did not start
    // or did not end.
    bool runs(SessionJob job, const std::function<bool()>& start) {
        // The spies exist before the job starts, so no signal can be missed.
        QSignalSpy finished(session.get(), &DataSession::finished);
        QSignalSpy failed(session.get(), &DataSession::failed);
        if (!start()) {
            return false;
        }
        // Waits up to 5 s for the job to stop, then checks that it ended exactly once, either
        // finished or failed.
        return QTest::qWaitFor([&] { return !session->isRunning(job); }, 5000) &&
               finished.size() + failed.size() == 1;
    }

    // Opens records as if loaded.
    void open(RecordList records, StaleCopies stale = {}) {
        // open is run as a load job, so it reports as a load.
        QVERIFY(runs(SessionJob::load, [&] { return session->open(records, stale); }));
    }
};

} // namespace

class TestDataSession : public QObject {
    Q_OBJECT

private slots:
    // A load reports each year as it goes and finishes once the records can be counted.
    void loadReportsEveryYearAndMakesTheRecordsReady() {
        Session s;
        s.server->files.insert(2024, yearFile(2024, {u"a"_qs, u"b"_qs}));
        s.server->files.insert(2025, yearFile(2025, {u"c"_qs}));
        s.server->files.insert(2026, yearFile(2026, {u"d"_qs, u"e"_qs, u"f"_qs}));
        QSignalSpy progress(s.session.get(), &DataSession::progress);
        QSignalSpy finished(s.session.get(), &DataSession::finished);
        QSignalSpy sources(s.session.get(), &DataSession::sourceChanged);
        // true means the load started.
        QVERIFY(s.session->load());
        // Nothing is reported before the caller could connect.
        QVERIFY(s.session->isRunning(SessionJob::load));
        QCOMPARE(progress.size() + finished.size(), 0);
        // One load at a time.
        QVERIFY(!s.session->load());
        QVERIFY(!s.session->reload());
        QVERIFY(finished.wait());

        // Integer division of the file size, over the size: a 10-byte file gives 0.5, an 11-byte
        // one 5/11.
        const auto half = [&](int year) {
            const qsizetype size = s.server->files.value(year).size();
            return double(size / 2) / double(size);
        };
        QList<QPair<int, double>> reported;
        for (const QList<QVariant>& signal : progress) {
            QCOMPARE(signal.at(0).value<SessionJob>(), SessionJob::load);
            reported.append({signal.at(1).toInt(), signal.at(2).toDouble()});
        }
        // For each year in order: the half-way fraction, then 1 twice.
        const QList<QPair<int, double>> expected{{2024, half(2024)}, {2024, 1}, {2024, 1},
                                                 {2025, half(2025)}, {2025, 1}, {2025, 1},
                                                 {2026, half(2026)}, {2026, 1}, {2026, 1}};
        QCOMPARE(reported, expected);
        // finished carries the job, then a SessionJobResult.
        const auto result = finished.first().at(1).value<SessionJobResult>();
        QCOMPARE(finished.first().at(0).value<SessionJob>(), SessionJob::load);
        QCOMPARE(result.years, (QList<int>{2024, 2025, 2026}));
        QCOMPARE(result.records, 6);
        QVERIFY(!s.session->isRunning(SessionJob::load));
        QCOMPARE(tags(*s.session->records()), (QStringList{"a", "b", "c", "d", "e", "f"}));
        QCOMPARE(sources.size(), 1);
        QVERIFY(s.session->source());
        QCOMPARE(countsOf(*s.session->source()).total, 6);
        // The load time is the clock's now when the load ended.
        QCOMPARE(s.session->loadedAt(), std::optional(FakeClock::defaultNow));
        QCOMPARE(s.session->staleCopies(), StaleCopies());
    }

    // The first year that fails ends the load with that year and its cause; a retry once the
    // server is back loads everything.
    void aFailingYearFailsTheLoad() {
        // 2025 is missing from the server, which answers it with HTTP 503.
        Session s;
        s.server->files.insert(2024, yearFile(2024, {u"a"_qs}));
        s.server->files.insert(2026, yearFile(2026, {u"c"_qs}));
        QSignalSpy failed(s.session.get(), &DataSession::failed);
        QVERIFY(s.runs(SessionJob::load, [&] { return s.session->load(); }));
        QCOMPARE(failed.size(), 1);
        const auto failure = failed.first().at(1).value<SessionJobFailure>();
        QCOMPARE(failure.year, std::optional(2025));
        QCOMPARE(failure.cause, u"HTTP 503 for record-2025.tsv"_qs);
        QCOMPARE(failure.text, u"Failed to load record-2025.tsv: HTTP 503 for record-2025.tsv"_qs);
        // The load stops at 2025; 2026 is never asked for.
        QCOMPARE(s.server->requests, (QStringList{"record-2024.tsv", "record-2025.tsv"}));
        QVERIFY(s.session->records()->empty());
        QVERIFY(!s.session->source());
        QVERIFY(!s.session->loadedAt());

        // With 2025 on the server, a second load succeeds and the years come in order.
        s.server->files.insert(2025, yearFile(2025, {u"b"_qs}));
        QVERIFY(s.runs(SessionJob::load, [&] { return s.session->load(); }));
        QCOMPARE(tags(*s.session->records()), (QStringList{"a", "b", "c"}));
    }

    // A year the server cannot give comes from an older copy, which the session notes.
    void anOldCopyIsNotedAsStale() {
        Session s;
        // The cached 2025 copy is given a write time one week before now.
        const std::int64_t week = 7 * Timestamp::microsPerDay;
        s.server->files.insert(2024, yearFile(2024, {u"a"_qs}));
        s.server->files.insert(2026, yearFile(2026, {u"c"_qs}));
        s.placeCopy(2025, yearFile(2025, {u"old"_qs}), week);
        QVERIFY(s.runs(SessionJob::load, [&] { return s.session->load(); }));
        // The older copy stands in for the missing year, in year order.
        QCOMPARE(tags(*s.session->records()), (QStringList{"a", "old", "c"}));
        // The file's time, to the millisecond.
        QCOMPARE(s.session->staleCopies(),
                 (StaleCopies{{2025, (FakeClock::defaultNow - week) / 1000 * 1000}}));
    }

    void reloadReplacesYearsByEachRecordsOwnYear_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("after");
        // Old records: a and b of 2024, c of 2025, d of 2024 again.
        QTest::newRow("current year replaced")
            << QList<int>{2025} << QStringList{"2025:C"} << QStringList{"a", "b", "d", "C"};
        QTest::newRow("missing and current year")
            << QList<int>{2025, 2026} << QStringList{"2025:C", "2026:E"}
            << QStringList{"a", "b", "d", "C", "E"};
        // A 2024 record in a reloaded file joins the old 2024 records, which stay.
        QTest::newRow("a record of a year not reloaded")
            << QList<int>{2026} << QStringList{"2026:E", "2024:F"}
            << QStringList{"a", "b", "c", "d", "E", "F"};
        QTest::newRow("a reloaded year now empty")
            << QList<int>{2025} << QStringList{} << QStringList{"a", "b", "d"};
        QTest::newRow("nothing reloaded")
            << QList<int>{} << QStringList{} << QStringList{"a", "b", "c", "d"};
    }

    void reloadReplacesYearsByEachRecordsOwnYear() {
        QFETCH(QList<int>, years);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, after);
        // Old records: a, b and d of 2024, and c of 2025.
        const RecordList old{run(2024, u"a"), run(2024, u"b"), run(2025, u"c"), run(2024, u"d")};
        ReloadDataResult result;
        result.years = years;
        // Each entry is "year:tag".
        for (const QString& entry : loaded) {
            result.records.push_back(
                run(entry.section(u':', 0, 0).toInt(), entry.section(u':', 1)));
        }
        // Old records whose year was reloaded are dropped and the rest keep their order; every
        // loaded record is appended whatever its year, as row "a record of a year not reloaded"
        // shows: a, b, c, d, then E and F.
        QCOMPARE(tags(replaceReloadedYears(old, result)), after);
    }

    // A reload fetches the years served from an older copy and the current year again, and
    // replaces them; the same reload again adds nothing. The records are counted afresh.
    void reloadingTheSameYearsAgainAddsNothing() {
        Session s;
        // The stale 2025 copy makes 2025 one of the years a reload fetches again.
        s.open(RecordList{run(2024, u"a"), run(2025, u"b")},
               StaleCopies{{2025, FakeClock::defaultNow - Timestamp::microsPerDay}});
        const std::shared_ptr<ViewSource> before = s.session->source();
        s.server->files.insert(2025, yearFile(2025, {u"B"_qs}));
        s.server->files.insert(2026, yearFile(2026, {u"C"_qs}));
        // 3,600,000,000 microseconds.
        s.clock->now += 3'600'000'000; // an hour later
        QSignalSpy finished(s.session.get(), &DataSession::finished);
        // The first reload asks for 2025 and 2026; the second only for 2026, the current year, as
        // 2025 is no longer stale.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(s.runs(SessionJob::reload, [&] { return s.session->reload(); }));
        }
        QCOMPARE(s.server->requests,
                 (QStringList{"record-2025.tsv", "record-2026.tsv", "record-2026.tsv"}));
        // The first reload's result: two years and two records.
        const auto result = finished.first().at(1).value<SessionJobResult>();
        QCOMPARE(result.years, (QList<int>{2025, 2026}));
        QCOMPARE(result.records, 2);
        // B replaces b, and the second reload's C replaces the first's, so nothing is doubled.
        QCOMPARE(tags(*s.session->records()), (QStringList{"a", "B", "C"}));
        // A reload gives a new source over the new records.
        QVERIFY(s.session->source() != before);
        QCOMPARE(countsOf(*s.session->source()).years,
                 YearCounts({{2024, 1}, {2025, 1}, {2026, 1}}));
        QCOMPARE(s.session->staleCopies(), StaleCopies());
        // The load time moves to the reload's time.
        QCOMPARE(s.session->loadedAt(), std::optional(s.clock->now));
    }

    // A failed reload leaves the records, their source, the stale copies and the time as they
    // were.
    void aFailedReloadChangesNothing() {
        Session s;
        // The stale year is 2026, the current year, which the server lacks, so the reload fails on
        // it.
        const StaleCopies stale{{2026, FakeClock::defaultNow - Timestamp::microsPerDay}};
        s.open(RecordList{run(2024, u"a"), run(2025, u"b"), run(2026, u"c")}, stale);
        const std::shared_ptr<const RecordList> records = s.session->records();
        const std::shared_ptr<ViewSource> source = s.session->source();
        s.clock->now += 3'600'000'000;
        QSignalSpy failed(s.session.get(), &DataSession::failed);
        QVERIFY(s.runs(SessionJob::reload, [&] { return s.session->reload(); }));
        QCOMPARE(failed.size(), 1);
        const auto failure = failed.first().at(1).value<SessionJobFailure>();
        QCOMPARE(failure.year, std::optional(2026));
        QVERIFY2(failure.text.startsWith(u"Failed to load record-2026.tsv: HTTP 503"_qs),
                 qPrintable(failure.text));
        // The same shared pointers, not only equal contents.
        QCOMPARE(s.session->records(), records);
        QCOMPARE(s.session->source(), source);
        QCOMPARE(s.session->staleCopies(), stale);
        QCOMPARE(s.session->loadedAt(), std::optional(FakeClock::defaultNow));
    }

    void clearCacheReports_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("cleared") << false;
        QTest::newRow("failed") << true;
    }

    void clearCacheReports() {
        QFETCH(bool, fails);
        Session s;
        s.open(RecordList{run(2024, u"a")});
        // Made so that clearing has a folder to remove.
        QVERIFY(QDir().mkpath(s.folder.path() + u"/records_cache"_qs));
        *s.cacheFails = fails;
        QSignalSpy finished(s.session.get(), &DataSession::finished);
        QSignalSpy failed(s.session.get(), &DataSession::failed);
        // A failed folder lookup still ends the job, as one failed signal.
        QVERIFY(s.runs(SessionJob::clearCache, [&] { return s.session->clearCache(); }));
        QCOMPARE(finished.size(), fails ? 0 : 1);
        QCOMPARE(failed.size(), fails ? 1 : 0);
        if (fails) {
            const auto failure = failed.first().at(1).value<SessionJobFailure>();
            // The exception's message becomes the failure text, with no year.
            QCOMPARE(failure.text, u"no application-support directory"_qs);
            QCOMPARE(failure.year, std::nullopt);
        }
        // The folder stays only when the clearing failed.
        QCOMPARE(QDir(s.folder.path() + u"/records_cache"_qs).exists(), fails);
        // The records are not touched.
        QCOMPARE(tags(*s.session->records()), QStringList{"a"});
    }

    // While a reload reads and writes the cache, clearing it is refused, and so is a second
    // reload.
    void aReloadRefusesClearingAndAnotherReload() {
        Session s;
        s.open(RecordList{run(2024, u"a"), run(2025, u"b")});
        s.server->files.insert(2026, yearFile(2026, {u"c"_qs}));
        QVERIFY(QDir().mkpath(s.folder.path() + u"/records_cache"_qs));
        // The server keeps its replies back while held, so the reload stays running.
        s.server->held = true;
        QSignalSpy finished(s.session.get(), &DataSession::finished);
        QVERIFY(s.session->reload());
        // Clearing, another reload and an open are all refused while the reload runs.
        QVERIFY(!s.session->clearCache());
        QVERIFY(!s.session->reload());
        QVERIFY(!s.session->open({}));
        // Fifty milliseconds later the held reload is still running.
        QTest::qWait(50);
        QVERIFY(s.session->isRunning(SessionJob::reload));
        s.server->held = false;
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(tags(*s.session->records()), (QStringList{"a", "b", "c"}));
        QVERIFY(QDir(s.folder.path() + u"/records_cache"_qs).exists());
        // A clearing asked for while one runs follows it; each reports.
        QVERIFY(s.session->clearCache());
        QVERIFY(s.session->clearCache());
        QVERIFY(s.session->isRunning(SessionJob::clearCache));
        QTRY_COMPARE(finished.size(), 3);
        QVERIFY(!s.session->isRunning(SessionJob::clearCache));
    }

    // A session that goes while a job waits is left alone by that job.
    void aSessionGoneDuringAJobIsLeftAlone() {
        Session s;
        s.open(RecordList{run(2024, u"a")});
        s.server->files.insert(2026, yearFile(2026, {u"c"_qs}));
        s.server->held = true;
        QVERIFY(s.session->reload());
        QTest::qWait(20);
        // The session is destroyed while its reload waits on the held server.
        s.session.reset();
        s.server->held = false;
        // The job resumes with the session gone; the case passes when that runs without touching
        // the session.
        QTest::qWait(50);
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDataSession)
#include "tst_data_session.moc"
