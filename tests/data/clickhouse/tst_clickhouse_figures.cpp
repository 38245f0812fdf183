/*
 * Integration tests that start three ClickHouse servers and check that data ingested by
 * tallyscope-ingest reads back exactly as the year files it came from. One server stands alone;
 * the other two form a two-shard cluster that is asked through its entry server. initTestCase
 * writes three sets of year files that differ only in 2025 and ingests the old set into both
 * targets. The later slots depend on this order and on each other's leftovers: the reingest test
 * loads new 2025, the killed-ingest test expects new and loads big, and the readers test expects
 * big and loads new again.
 */
#include "support/clickhouse_server_process.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/task_waiting.h"
#include "support/view_filter.h"
#include "test_year_files.h"

#include "data/aggregates/run_csv.h"
#include "data/cache/local_year_file.h"
#include "data/clickhouse/clickhouse_view_source.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/year_ingest.h"
#include "data/loader/curl_http_client.h"
#include "data/view/memory_view_source.h"
#include "data/view/reference_view_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Registers the request structs with the meta-type system so they can be test data columns, read
// back through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(tallyscope::ViewRequest)
Q_DECLARE_METATYPE(tallyscope::RunsRequest)

namespace {

using namespace tallyscope;
using namespace tallyscope::testing;

// Is also written out as the literal 'figures' inside the SQL strings of killedIngestLeavesTheYear
// and verifyTidy, so a change here must be made there too.
const QString database = QStringLiteral("figures");
// FileSet::files() builds one path per year in this order, so files()[1] is always the 2025 file;
// verifyTidy expects one ingest entry per year listed here.
const QList<int> years{2024, 2025, 2026};
constexpr int linesPerYear = 20'000;

// A future of the ClickHouse source finishes only while the event loop runs.
template <typename T>
T resultOf(QFuture<T> future) {
    // Pumps events in slices of up to 20 ms for at most 120 000 ms; after that it calls result(),
    // which waits for the value itself.
    QElapsedTimer waited;
    waited.start();
    while (!future.isFinished() && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// The strings a query answers, one a row.
QStringList answerOf(const QString& url, const QByteArray& sql) {
    // Each call builds its own client and HTTP transport, so any server URL can be asked, and not
    // only a target's entry server.
    const ClickHouseClient client(ClickHouseEndpoint::parse(url, database),
                                  std::make_shared<CurlHttpClient>());
    // RowBinary sends each String column as length-prefixed bytes, and the loop below reads
    // nothing but strings, so every query passed here wraps its values in toString or concat.
    const QByteArray answer = wait(client.query(sql + " FORMAT RowBinary"));
    RowBinaryReader reader(answer);
    QStringList rows;
    while (!reader.atEnd())
        rows << reader.readString();
    return rows;
}

// The year files of one state of the records, in a folder of their own.
struct FileSet {
    QString folder;
    // Yields paths of the form <folder>/record-<year>.tsv, one for each year in years and in that
    // order.
    QStringList files() const {
        QStringList paths;
        for (const int year : years)
            paths << QStringLiteral("%1/record-%2.tsv").arg(folder).arg(year);
        return paths;
    }
    // What the dashboard would count from them, loaded in year order.
    std::shared_ptr<const RecordList> records() const {
        // All years accumulate in one RecordList; the loop body is empty because readPiece feeds
        // the stream and the loop runs until it returns false.
        auto records = std::make_shared<RecordList>();
        for (const QString& path : files()) {
            LocalYearFile file(path);
            YearFileStream stream(*records);
            while (file.readPiece(stream)) {
            }
        }
        return records;
    }
};

// The writing end of a named pipe that an ingest reads as its year file, so that a test decides
// how far the ingest gets: it waits for what the pipe has not delivered yet.
class PipeWriter {
public:
    PipeWriter() = default;
    ~PipeWriter() { close(); }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // Opens the pipe once its reader has opened it, within `timeoutMs`.
    bool open(const QString& path, int timeoutMs = 60'000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            // Opening a FIFO write-only and non-blocking fails with ENXIO while no process has it
            // open for reading, so the loop retries every 10 ms until the ingest opens its end.
            m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_fd >= 0)
                return true;
            // Any other error, such as a missing path, cannot be cured by waiting, so it fails at
            // once.
            if (errno != ENXIO)
                return false;
            QThread::msleep(10);
        }
        return false;
    }
    // Writes all of `bytes` while the reader takes them, within `timeoutMs`.
    bool write(const QByteArray& bytes, int timeoutMs = 60'000) {
        QElapsedTimer waited;
        waited.start();
        // The descriptor is non-blocking, so a full pipe gives EAGAIN rather than blocking; the
        // loop sleeps 1 ms and retries, and the timeout counts from the first write.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t count =
                ::write(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (count > 0) {
                done += qsizetype(count);
            } else if (errno != EAGAIN || waited.elapsed() > timeoutMs) {
                return false;
            } else {
                QThread::msleep(1);
            }
        }
        return true;
    }
    // Closing the last write end gives the reader end of file, which is how the tests let an
    // ingest finish; resetting m_fd to -1 keeps the destructor from closing it a second time.
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// A database that tallyscope-ingest fills: one server, or a cluster of two shards.
struct Target {
    QString name;
    QString url; // the server that is asked
    // Placed before the file paths on the ingest command line; they name the server, the database
    // and, for the cluster, every shard.
    QStringList ingestOptions;
};

} // namespace

class TestClickHouseFigures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportsEqualTheFiles_data();
    void reportsEqualTheFiles();
    void viewsEqualTheFiles_data();
    void viewsEqualTheFiles();
    void runsEqualTheMemorySource_data();
    void runsEqualTheMemorySource();
    void reingestReplacesTheYear_data();
    void reingestReplacesTheYear();
    void killedIngestLeavesTheYear_data();
    void killedIngestLeavesTheYear();
    void readersSeeOneYearOrTheOther_data();
    void readersSeeOneYearOrTheOther();

private:
    void addTargets();
    Target targetNamed(const QString& name) const;
    ProgramRun ingest(const Target& target, const QStringList& files) const;
    QProcess* startIngest(const Target& target, const QStringList& files);
    // The report of tallyscope-stats over the files, and over the target's database.
    QByteArray reportOfFiles(const QStringList& options, const FileSet& files) const;
    QByteArray reportOf(const QStringList& options, const Target& target) const;
    // The target's servers hold the runs of the latest ingest of each year and no others, and
    // no staging table is left.
    void verifyTidy(const Target& target);

    QTemporaryDir m_dir;
    ClickHouseServerProcess m_single;
    // Launched with its own TCP port and the shard's, which joins the two into the cluster named
    // by clusterName.
    ClickHouseServerProcess m_entry; // asked, and the cluster's first shard
    ClickHouseServerProcess m_shard; // the cluster's second shard
    QList<Target> m_targets;
    FileSet m_old;
    FileSet m_new;  // 2025 written anew
    FileSet m_big;  // 2025 written anew again
    QString m_pipe; // a named pipe for 2025
    // Owns the process from the latest startIngest; starting another replaces and destroys the one
    // held before.
    std::unique_ptr<QProcess> m_running;
};

void TestClickHouseFigures::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.path();
    // All servers are launched before any files are written so that they start up in the meantime;
    // waitUntilAnswering is only called afterwards.
    QVERIFY2(m_single.launch(root + "/single"), qPrintable(m_single.failure()));
    QVERIFY2(m_shard.launch(root + "/shard"), qPrintable(m_shard.failure()));
    QVERIFY2(m_entry.launch(root + "/entry", {m_entry.tcpPort(), m_shard.tcpPort()}),
             qPrintable(m_entry.failure()));

    m_old.folder = root + "/old";
    m_new.folder = root + "/new";
    m_big.folder = root + "/big";
    for (const FileSet* set : {&m_old, &m_new, &m_big})
        QVERIFY(QDir().mkpath(set->folder));
    for (const int year : years) {
        // For each year, old gets a freshly written file, and new and big get copies of it for
        // every year except 2025; the three sets therefore differ only in 2025.
        writeYearFile(m_old.folder, year, linesPerYear, 1);
        for (const FileSet* set : {&m_new, &m_big}) {
            if (year != 2025)
                QVERIFY(QFile::copy(QStringLiteral("%1/record-%2.tsv").arg(m_old.folder).arg(year),
                                    QStringLiteral("%1/record-%2.tsv").arg(set->folder).arg(year)));
        }
    }
    // The last argument differs from the one used for old, so new and big each hold a different
    // 2025; reingestReplacesTheYear checks that new's report really differs from old's.
    writeYearFile(m_new.folder, 2025, linesPerYear, 2);
    writeYearFile(m_big.folder, 2025, linesPerYear, 3);
    QVERIFY(QDir().mkpath(root + "/pipe"));
    m_pipe = root + "/pipe/record-2025.tsv";
    // The FIFO follows the record-<year>.tsv naming used by files(), so an ingest is given it as
    // 2025's year file.
    QCOMPARE(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);

    for (ClickHouseServerProcess* server : {&m_single, &m_shard, &m_entry})
        QVERIFY2(server->waitUntilAnswering(), qPrintable(server->failure()));
    // Both targets use the same database name; only the cluster target passes --cluster and one
    // --shard per server.
    m_targets = {
        {"one server", m_single.url(), {"--clickhouse", m_single.url(), "--database", database}},
        {"two shards",
         m_entry.url(),
         {"--clickhouse", m_entry.url(), "--database", database, "--cluster",
          ClickHouseServerProcess::clusterName, "--shard", m_entry.url(), "--shard",
          m_shard.url()}},
    };
    // Every target starts out holding the old set; the report, view and run comparisons all rely
    // on this.
    for (const Target& target : m_targets) {
        const ProgramRun run = ingest(target, m_old.files());
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
}

void TestClickHouseFigures::addTargets() {
    // The rows carry only the target's name; the test reads it back with QFETCH and looks up the
    // Target with targetNamed.
    QTest::addColumn<QString>("target");
    for (const Target& target : m_targets)
        QTest::newRow(qPrintable(target.name)) << target.name;
}

Target TestClickHouseFigures::targetNamed(const QString& name) const {
    for (const Target& target : m_targets) {
        if (target.name == name)
            return target;
    }
    // An unknown name gives a default Target with an empty URL and no options.
    return {};
}

// Blocks until the ingest exits and returns its exit code and output, unlike startIngest, which
// returns as soon as the process has started.
ProgramRun TestClickHouseFigures::ingest(const Target& target, const QStringList& files) const {
    return runProgram(QStringLiteral(INGEST_PATH), target.ingestOptions + files);
}

QProcess* TestClickHouseFigures::startIngest(const Target& target, const QStringList& files) {
    m_running = std::make_unique<QProcess>();
    m_running->start(QStringLiteral(INGEST_PATH), target.ingestOptions + files);
    // Returns null if the process failed to start; in either case m_running keeps ownership.
    return m_running->waitForStarted() ? m_running.get() : nullptr;
}

QByteArray TestClickHouseFigures::reportOfFiles(const QStringList& options,
                                                const FileSet& files) const {
    const ProgramRun run = runProgram(QStringLiteral(STATS_PATH), options + files.files());
    // A failed run turns into text starting with "failed: " followed by stderr, so a comparison
    // shows the error and the caller can spot it by that prefix.
    return run.exitCode == 0 ? run.out : "failed: " + run.err;
}

QByteArray TestClickHouseFigures::reportOf(const QStringList& options, const Target& target) const {
    // Only the source differs from reportOfFiles: the same options are followed by the server and
    // database instead of the file paths.
    const ProgramRun run =
        runProgram(QStringLiteral(STATS_PATH),
                   options + QStringList{"--clickhouse", target.url, "--database", database});
    return run.exitCode == 0 ? run.out : "failed: " + run.err;
}

void TestClickHouseFigures::reportsEqualTheFiles_data() {
    // Each row gives tallyscope-stats options; the rows mix quotes, SQL fragments, control
    // characters, format specifiers, an empty name, a 300-character name, ranges across year ends
    // and ranges with no runs.
    QTest::addColumn<QStringList>("options");

    const QStringList hostile = hostileNames();
    QTest::newRow("all time") << QStringList{};
    QTest::newRow("all time, csv") << QStringList{"--format", "csv"};
    QTest::newRow("top three") << QStringList{"--top", "3"};
    QTest::newRow("an application") << QStringList{"--app", "Invoicer"};
    QTest::newRow("hostile applications")
        << QStringList{"--app", "O'Brien", "--app", "'; DROP TABLE tallyscope.runs; --"};
    QTest::newRow("an application with an inner run of spaces")
        << QStringList{"--app", "Ledger  Sync"};
    QTest::newRow("the application without a name") << QStringList{"--app", ""};
    QTest::newRow("a system") << QStringList{"--os", "Windows 11"};
    QTest::newRow("systems unknown and --") << QStringList{"--os", "unknown", "--os", "--"};
    QTest::newRow("user unknown") << QStringList{"--user", "unknown"};
    QTest::newRow("user with inner spaces") << QStringList{"--user", "jd oe"};
    QTest::newRow("hostile user") << QStringList{"--user", "\\'; DROP TABLE runs; --"};
    QTest::newRow("user with carriage return, csv")
        << QStringList{"--user", "carriage\rreturn", "--format", "csv"};
    QTest::newRow("no such user") << QStringList{"--user", "nobody"};
    QTest::newRow("a year") << QStringList{"--from", "2025-01-01", "--to", "2025-12-31"};
    QTest::newRow("thirty days") << QStringList{"--from", "2025-06-01", "--to", "2025-06-30"};
    QTest::newRow("ninety days over a year's end, csv")
        << QStringList{"--from", "2024-11-15", "--to", "2025-02-12", "--format", "csv"};
    QTest::newRow("the first day of a year")
        << QStringList{"--from", "2025-01-01", "--to", "2025-01-01"};
    QTest::newRow("the runs before the first year, csv")
        << QStringList{"--from", "2023-12-30", "--to", "2024-01-01", "--format", "csv"};
    QTest::newRow("up to a day") << QStringList{"--to", "2025-03-10"};
    QTest::newRow("from a day") << QStringList{"--from", "2025-12-20"};
    QTest::newRow("months without runs")
        << QStringList{"--from", "2000-01-01", "--to", "2000-12-31"};
    QTest::newRow("months over two year ends")
        << QStringList{"--from", "2024-12-31", "--to", "2026-01-01", "--format", "csv"};
    QTest::newRow("range, application, system and user")
        << QStringList{"--from",   "2025-03-01", "--to",       "2025-05-31", "--app",
                       "Invoicer", "--os",       "Windows 11", "--user",     "amy"};
    QTest::newRow("hostile keys over a range, csv")
        << QStringList{"--from", "2024-12-01", "--to", "2026-01-31", "--app",    "Tally",
                       "--app",  hostile[9],   "--os", "unknown",    "--format", "csv"};
    QTest::newRow("hostile system and user")
        << QStringList{"--os", "%s %d %n", "--user", "O'Brien", "--format", "csv"};
    QTest::newRow("a long name") << QStringList{"--app", QString(300, u'x')};
}

// tallyscope-stats prints the same bytes from ClickHouse as from the files.
void TestClickHouseFigures::reportsEqualTheFiles() {
    QFETCH(QStringList, options);
    // The expectation is always taken from the old set, which is what the targets hold until
    // reingestReplacesTheYear runs later in declaration order.
    const QByteArray expected = reportOfFiles(options, m_old);
    QVERIFY2(!expected.startsWith("failed"), expected.constData());
    for (const Target& target : m_targets) {
        const QByteArray report = reportOf(options, target);
        // On a mismatch the first 3000 bytes of both reports are printed, so the difference can be
        // read in full text before QCOMPARE stops the test.
        if (report != expected) {
            qWarning("%s:\n%s\nfrom files:\n%s", qPrintable(target.name),
                     report.left(3000).constData(), expected.left(3000).constData());
        }
        QCOMPARE(report, expected);
    }
}

void TestClickHouseFigures::viewsEqualTheFiles_data() {
    // Each row pairs a filter with a previous-period range, or with no previous period, and the
    // two ranges are compared side by side.
    QTest::addColumn<ViewRequest>("request");

    const QStringList hostile = hostileNames();
    const QString nul = hostile[6];
    const auto range = [](std::int64_t first, std::int64_t last) { return DayRange{first, last}; };
    QTest::newRow("all time") << ViewRequest{viewFilter(std::nullopt), std::nullopt};
    QTest::newRow("a year beside the one before")
        << ViewRequest{viewFilter(range(day(2026, 1, 1), day(2026, 12, 31))),
                       range(day(2025, 1, 1), day(2025, 12, 31))};
    QTest::newRow("thirty days beside the thirty before")
        << ViewRequest{viewFilter(range(day(2025, 6, 1), day(2025, 6, 30))),
                       range(day(2025, 5, 2), day(2025, 5, 31))};
    QTest::newRow("an application named with a NUL")
        << ViewRequest{viewFilter(std::nullopt, {nul}), std::nullopt};
    QTest::newRow("a user named with a NUL, over a range")
        << ViewRequest{viewFilter(range(day(2024, 12, 1), day(2025, 2, 28)), {}, {}, nul),
                       range(day(2024, 9, 2), day(2024, 11, 30))};
    QTest::newRow("a system with a carriage return and one with a bell")
        << ViewRequest{viewFilter(std::nullopt, {}, {hostile[7], hostile[12]}), std::nullopt};
    QTest::newRow("user unknown beside the period before")
        << ViewRequest{viewFilter(range(day(2025, 1, 1), day(2025, 3, 31)), {}, {}, "unknown"),
                       range(day(2024, 10, 3), day(2024, 12, 31))};
    QTest::newRow("days over a year end, application and system")
        << ViewRequest{viewFilter(range(day(2025, 12, 20), day(2026, 1, 10)), {"Tally", hostile[4]},
                                  {"Windows 11", "unknown"}),
                       range(day(2025, 11, 28), day(2025, 12, 19))};
    QTest::newRow("selected user with applications over months") << ViewRequest{
        viewFilter(range(day(2024, 3, 15), day(2026, 2, 14)), {"Invoicer", ""}, {}, "amy"),
        range(day(2022, 4, 14), day(2024, 3, 14))};
    QTest::newRow("a period without runs")
        << ViewRequest{viewFilter(range(day(2030, 1, 1), day(2030, 1, 31))),
                       range(day(2029, 12, 1), day(2029, 12, 31))};
}

// Every figure of the source, the previous period's totals included, equals the plain count
// of the same records, for keys no SQL text could hold.
void TestClickHouseFigures::viewsEqualTheFiles() {
    QFETCH(ViewRequest, request);
    ReferenceViewSource reference(m_old.records());
    const ViewFigures expected = resultOf(reference.count(request));
    // Only a row with a range may count zero runs; an unranged filter that matches nothing would
    // make the comparison pass trivially.
    QVERIFY(expected.counts.total > 0 || request.filter.range);
    for (const Target& target : m_targets) {
        // A new source is built per target, each pointed at that target's entry URL and the shared
        // database.
        ClickHouseViewSource source(ClickHouseEndpoint::parse(target.url, database));
        const ViewFigures figures = resultOf(source.count(request));
        QVERIFY2(figures == expected, qPrintable(target.name));
    }
}

void TestClickHouseFigures::runsEqualTheMemorySource_data() {
    // Each row pairs a filter with a RunOrder; an empty key orders by time, and the flag picks
    // descending order.
    QTest::addColumn<RunsRequest>("request");

    const QStringList hostile = hostileNames();
    const auto range = [](std::int64_t first, std::int64_t last) { return DayRange{first, last}; };
    const auto by = [](std::optional<Dimension> key, bool descending) {
        return RunOrder{key, descending};
    };
    QTest::newRow("all time, newest first") << RunsRequest{viewFilter(std::nullopt), by({}, true)};
    QTest::newRow("all time, oldest first") << RunsRequest{viewFilter(std::nullopt), by({}, false)};
    QTest::newRow("by application")
        << RunsRequest{viewFilter(std::nullopt), by(Dimension::app, false)};
    QTest::newRow("by user, from Z")
        << RunsRequest{viewFilter(std::nullopt), by(Dimension::user, true)};
    QTest::newRow("by system over days around a year end") << RunsRequest{
        viewFilter(range(day(2025, 12, 20), day(2026, 1, 10))), by(Dimension::os, false)};
    QTest::newRow("hostile applications and a system, by user")
        << RunsRequest{viewFilter(std::nullopt, {hostile[4], hostile[6], "Tally"}, {"unknown"}),
                       by(Dimension::user, false)};
    QTest::newRow("a selected user over a range, by user")
        << RunsRequest{viewFilter(range(day(2024, 12, 1), day(2025, 2, 28)), {}, {}, "unknown"),
                       by(Dimension::user, false)};
    QTest::newRow("a selected user, by application from Z")
        << RunsRequest{viewFilter(std::nullopt, {}, {}, "jdoe"), by(Dimension::app, true)};
    QTest::newRow("a period without runs")
        << RunsRequest{viewFilter(range(day(2030, 1, 1), day(2030, 1, 31))), by({}, true)};
}

// The runs listed from ClickHouse are the runs the memory source lists, in the same order, as
// the runs table shows and exports them: read forward page after page, and after a jump.
void TestClickHouseFigures::runsEqualTheMemorySource() {
    QFETCH(RunsRequest, request);
    MemoryViewSource memory(m_old.records());
    const std::shared_ptr<RunList> expected = resultOf(memory.runs(request));
    // Only a ranged row may list no runs; this catches an unranged filter that matches nothing by
    // accident.
    QVERIFY(expected->size() > 0 || request.filter.range);
    const auto csvOf = [](const RunPage& page) {
        QByteArray csv;
        RunCsvWriter().append(csv, page.runs);
        return csv;
    };
    const auto pageOf = [](RunList& list, qint64 offset, qint64 count) {
        return resultOf(list.rows(offset, count));
    };
    for (const Target& target : m_targets) {
        ClickHouseViewSource source(ClickHouseEndpoint::parse(target.url, database));
        const std::shared_ptr<RunList> listed = resultOf(source.runs(request));
        QCOMPARE(listed->size(), expected->size());
        // Pages that end inside days and keys, one after another to the end and past it.
        constexpr qint64 step = 7'001;
        for (qint64 offset = 0; offset <= listed->size(); offset += step) {
            const RunPage page = pageOf(*listed, offset, step);
            // The page must report the offset that was asked for, not a neighbouring one.
            QCOMPARE(page.offset, offset);
            QCOMPARE(csvOf(page), csvOf(pageOf(*expected, offset, step)));
        }
        // A jump back into the middle, with nothing to go on from.
        const qint64 middle = listed->size() / 2 + 13;
        QCOMPARE(csvOf(pageOf(*listed, middle, 300)), csvOf(pageOf(*expected, middle, 300)));
    }
}

void TestClickHouseFigures::reingestReplacesTheYear_data() {
    addTargets();
}

// A year ingested again replaces the year's runs; the other years stay as they were.
void TestClickHouseFigures::reingestReplacesTheYear() {
    QFETCH(QString, target);
    const Target into = targetNamed(target);
    // Ingests only new's 2025 file; the other years stay as old wrote them, and they are identical
    // in new.
    const ProgramRun run = ingest(into, {m_new.files()[1]});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    for (const QStringList& options :
         {QStringList{},
          QStringList{"--from", "2024-12-25", "--to", "2025-01-05", "--format", "csv"}}) {
        QCOMPARE(reportOf(options, into), reportOfFiles(options, m_new));
    }
    // Without this check the comparison above would also pass if new's 2025 were identical to
    // old's.
    QVERIFY(reportOfFiles({}, m_new) != reportOfFiles({}, m_old));
    verifyTidy(into);
}

void TestClickHouseFigures::killedIngestLeavesTheYear_data() {
    addTargets();
}

// An ingest killed halfway leaves the year as it was; the next one replaces it, and tidies up
// what the killed one left.
void TestClickHouseFigures::killedIngestLeavesTheYear() {
    QFETCH(QString, target);
    const Target into = targetNamed(target);
    // The target is expected to hold new's 2025, left there by reingestReplacesTheYear.
    const QByteArray before = reportOf({}, into);
    QCOMPARE(before, reportOfFiles({}, m_new));

    // More than a batch of runs, after which the pipe delivers nothing: the ingest is killed
    // while its first batches are in the staging tables.
    QProcess* ingesting = startIngest(into, {m_pipe});
    QVERIFY(ingesting);
    PipeWriter pipe;
    QVERIFY(pipe.open(m_pipe));
    // One tab-separated record dated in 2025; repeating it gives the ingest more than batchRuns
    // runs while the pipe stays open, so the ingest never sees end of file.
    const QByteArray line = "2025-03-04 10:00:00\tApp\t1.0\tuser\tWS-1\tos\n";
    QVERIFY(pipe.write(line.repeated(YearIngest::batchRuns + 1000)));
    // Counts rows in active parts of tables named staging_2025_…_runs; on the cluster only the
    // entry server is asked. value(0) is empty when no row comes back, and that reads as 0.
    const QByteArray staged = "SELECT toString(sum(rows)) FROM system.parts WHERE database = "
                              "'figures' AND active AND startsWith(table, 'staging_2025_') AND "
                              "endsWith(table, '_runs')";
    QElapsedTimer waited;
    waited.start();
    // Waits until staged rows appear, the ingest exits, or 60 s pass; the checks below tell these
    // apart.
    while (ingesting->state() == QProcess::Running && waited.elapsed() < 60'000 &&
           answerOf(into.url, staged).value(0).toLongLong() == 0) {
        QThread::msleep(20);
    }
    QVERIFY2(ingesting->state() == QProcess::Running, "the ingest ended before it could be killed");
    QVERIFY(answerOf(into.url, staged).value(0).toLongLong() > 0);
    ingesting->kill();
    QVERIFY(ingesting->waitForFinished());
    pipe.close();
    // The full report must be the one from before the kill, and January 2025 must still match
    // new's rows.
    QCOMPARE(reportOf({}, into), before);
    QCOMPARE(
        reportOf({"--from", "2025-01-01", "--to", "2025-01-31", "--format", "csv"}, into),
        reportOfFiles({"--from", "2025-01-01", "--to", "2025-01-31", "--format", "csv"}, m_new));

    // Ingesting big's 2025 must replace the year and, as verifyTidy checks, leave no staging table
    // from the killed run.
    const ProgramRun run = ingest(into, {m_big.files()[1]});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(reportOf({}, into), reportOfFiles({}, m_big));
    verifyTidy(into);
}

void TestClickHouseFigures::readersSeeOneYearOrTheOther_data() {
    addTargets();
}

// While a year is ingested again, every view counts either its old runs or its new ones:
// never both, neither, or part of one.
void TestClickHouseFigures::readersSeeOneYearOrTheOther() {
    QFETCH(QString, target);
    const Target into = targetNamed(target);
    const ViewRequest request{viewFilter(std::nullopt), std::nullopt};
    // The target holds big's 2025 at this point, left by the previous test, so big is the before
    // state and new is what this ingest loads.
    ReferenceViewSource oldSource(m_big.records());
    ReferenceViewSource newSource(m_new.records());
    const ViewFigures before = resultOf(oldSource.count(request));
    const ViewFigures after = resultOf(newSource.count(request));
    ClickHouseViewSource source(ClickHouseEndpoint::parse(into.url, database));
    QVERIFY(resultOf(source.count(request)) == before);

    QFile year(m_new.files()[1]);
    QVERIFY(year.open(QIODevice::ReadOnly));
    QProcess* ingesting = startIngest(into, {m_pipe});
    QVERIFY(ingesting);
    PipeWriter pipe;
    QVERIFY(pipe.open(m_pipe));
    // The whole 2025 file is written but the pipe stays open, so the ingest has every run yet no
    // end of file.
    QVERIFY(pipe.write(year.readAll()));
    int reads = 0;
    int newReads = 0;
    // Every read must equal one whole state; newReads counts the reads that already saw the new
    // year.
    const auto read = [&] {
        const ViewFigures figures = resultOf(source.count(request));
        ++reads;
        newReads += figures == after ? 1 : 0;
        return figures == before || figures == after;
    };
    // Every run of the year is on its way, but the file has not ended: the old year stays.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(ingesting->state() == QProcess::Running);
        QVERIFY(resultOf(source.count(request)) == before);
    }
    // End of file lets the ingest finish; the loop keeps reading, waiting up to 10 ms for the
    // process between reads.
    pipe.close();
    while (ingesting->state() == QProcess::Running) {
        QVERIFY2(read(), qPrintable(QStringLiteral("read %1 counted neither year").arg(reads)));
        ingesting->waitForFinished(10);
    }
    QCOMPARE(ingesting->exitCode(), 0);
    QVERIFY(resultOf(source.count(request)) == after);
    // The counts are only logged: whether any read falls after the switch depends on timing.
    qInfo("%d reads while the ingest finished, %d of them of the new year", reads, newReads);
}

void TestClickHouseFigures::verifyTidy(const Target& target) {
    // Gives one "(year,version)" string per year, using each year's highest version; a runs
    // partition passes only if its text equals one of them.
    const QStringList latest = answerOf(
        target.url, "SELECT concat('(', toString(year), ',', toString(max(version)), ')') FROM "
                    "ingests GROUP BY year ORDER BY year");
    QCOMPARE(latest.size(), years.size());
    // The single target is recognised by its URL; for the cluster both servers are asked directly,
    // since each one lists only the parts it holds itself.
    const QStringList servers = target.url == m_single.url()
                                    ? QStringList{m_single.url()}
                                    : QStringList{m_entry.url(), m_shard.url()};
    QStringList held;
    for (const QString& server : servers) {
        const QStringList partitions =
            answerOf(server, "SELECT DISTINCT concat(table, ' ', partition) FROM system.parts "
                             "WHERE database = 'figures' AND active AND table NOT IN ('names', "
                             "'ingests')");
        for (const QString& partition : partitions) {
            QVERIFY2(!partition.startsWith(u"staging"), qPrintable(partition));
            // section(u' ', 1) takes the partition text after the table name, and it must be the
            // latest version of some year.
            QVERIFY2(latest.contains(partition.section(u' ', 1)), qPrintable(partition));
            held << partition.section(u' ', 1);
        }
    }
    // Every year's runs are somewhere.
    for (const QString& partition : latest)
        QVERIFY2(held.contains(partition), qPrintable(partition));
}

// Runs the tests under a QCoreApplication without a GUI, which supplies the event loop that
// resultOf pumps.
QTEST_GUILESS_MAIN(TestClickHouseFigures)
#include "tst_clickhouse_figures.moc"
