#include "data/cache/record_file_cache.h"
#include "data/loader/byte_count_text.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/download_exception.h"
#include "data/loader/record_data_loader.h"
#include "data/loader/record_year_load_exception.h"
#include "data/loader/records_url_exception.h"
#include "data/records/year_file.h"
#include "fake_clock.h"
#include "raw_http_server.h"
#include "support/records_server_process.h"
#include "support/task_waiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <zlib.h>

using namespace tallyscope;
using namespace tallyscope::testing;
using namespace std::chrono_literals;

using Answer = RawHttpServer::Answer;
Q_DECLARE_METATYPE(Answer)

namespace {

constexpr qint64 hour = 3'600'000'000;
constexpr qint64 day = 24 * hour;
// Nothing listens here: any request to it fails at once.
const QString closedPort = QStringLiteral("http://127.0.0.1:1");

using Progress = QList<QPair<int, double>>;

struct DirectoryMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString recordLine(int year, const QString& app) {
    return QStringLiteral("%1-03-05 10:00:00\t%2\tx\tjdoe\ty\tmacOS\n").arg(year).arg(app);
}

QByteArray length(qsizetype size) {
    return "Content-Length: " + QByteArray::number(size);
}

QByteArray head(const QList<QByteArray>& headers, const QByteArray& status = "200 OK") {
    return RawHttpServer::head(headers, status);
}

QByteArray compressed(const QByteArray& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QString fileName(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void setModified(const QString& path, std::int64_t micros) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(micros / 1'000'000), long(micros % 1'000'000) * 1000}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

QStringList apps(const RecordList& records) {
    QStringList result;
    for (const UsageRecord& record : records)
        result << record.app();
    return result;
}

QStringList fileNames(const QList<int>& years) {
    QStringList result;
    for (const int year : years)
        result << fileName(year);
    return result;
}

// What a year failure carries underneath, as `E`.
template <typename E>
std::optional<E> causeAs(const RecordYearLoadException& error) {
    return TaskOutcome<int>{{}, error.cause()}.template failureAs<E>();
}

QCoro::Task<QString> failDirectory() {
    throw DirectoryMissing("no application-support directory");
    co_return QString();
}

} // namespace

class TestRecordDataLoader : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsEveryYearFromFreshCopiesWithoutServer();
    void yearsFollowTheClock_data();
    void yearsFollowTheClock();
    void failingYearStopsTheLoad_data();
    void failingYearStopsTheLoad();
    void reloadMissingAndCurrent_data();
    void reloadMissingAndCurrent();
    void progress_data();
    void progress();
    void notFoundFallsBackToAnOldCopy();
    void staleCopiesAreNoted();
    void reloadRetriesStaleYears_data();
    void reloadRetriesStaleYears();
    void emptyBodyIsALoadedYear();
    void redirects_data();
    void redirects();
    void invalidUtf8BecomesReplacementCharacters();
    void stalledTransfer_data();
    void stalledTransfer();
    void slowButMovingTransferIsNotCut();
    void httpsWithTrustedCertificateOnly();
    void refusedBaseUrl_data();
    void refusedBaseUrl();
    void missingBaseDirectoryFailsTheFirstYear();
    void loaderMayGoWhileItLoads();
    void hostileAnswersAreNeverCached_data();
    void hostileAnswersAreNeverCached();
    void largeBodyIsParsedAsItArrives();
    void refusedBaseUrlHidesItsUserInformation();
    void destroyingTheLoaderCancelsItsDownload();
    // Fills the process's application names, so it runs last.
    void tooManyApplicationsFailTheYear();

private:
    QString cachedPath(int year) const {
        return m_cacheBase->path() + "/records_cache/" + fileName(year);
    }
    void serveYear(int year, const QString& app) {
        writeFile(m_serverDir->path() + '/' + fileName(year), recordLine(year, app).toUtf8());
    }
    void cacheYear(int year, const QString& app, qint64 age) {
        writeFile(cachedPath(year), recordLine(year, app).toUtf8());
        setModified(cachedPath(year), m_clock->now - age);
    }
    bool startServer(const QStringList& options = {}) {
        m_server = std::make_unique<RecordsServerProcess>(QStringLiteral(RECORDS_SERVER_PATH));
        return m_server->start(m_serverDir->path(), options);
    }
    std::unique_ptr<RecordDataLoader> makeLoader(const QString& baseUrl,
                                                 int firstYear = RecordDataLoader::defaultFirstYear,
                                                 std::chrono::milliseconds stallTimeout = 10s) {
        TransferLimits limits;
        limits.stallTimeout = stallTimeout;
        return std::make_unique<RecordDataLoader>(
            m_cache, std::make_unique<CurlHttpClient>(m_caCertificates), m_clock, baseUrl,
            firstYear, limits);
    }

    std::unique_ptr<QTemporaryDir> m_serverDir;
    std::unique_ptr<QTemporaryDir> m_cacheBase;
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<RecordFileCache> m_cache;
    std::unique_ptr<RecordsServerProcess> m_server;
    QString m_caCertificates;
};

void TestRecordDataLoader::init() {
    m_serverDir = std::make_unique<QTemporaryDir>();
    m_cacheBase = std::make_unique<QTemporaryDir>();
    QVERIFY(m_serverDir->isValid() && m_cacheBase->isValid());
    m_clock = std::make_shared<FakeClock>();
    m_cache = std::make_shared<RecordFileCache>(
        [path = m_cacheBase->path()]() -> QCoro::Task<QString> { co_return path; }, m_clock);
}

void TestRecordDataLoader::cleanup() {
    m_caCertificates.clear();
    m_server.reset();
    m_cache.reset();
    m_cacheBase.reset();
    m_serverDir.reset();
}

void TestRecordDataLoader::loadsEveryYearFromFreshCopiesWithoutServer() {
    m_clock->year = 2026;
    writeFile(cachedPath(2024),
              (recordLine(2024, "A1") + "not a record\n" + recordLine(2024, "A2")).toUtf8());
    setModified(cachedPath(2024), m_clock->now - hour);
    cacheYear(2025, "B", 23 * hour);
    cacheYear(2026, "C", 0);

    Progress progress;
    const auto outcome =
        waitForOutcome(makeLoader(closedPort)->loadAllYears([&](int year, double fraction) {
            progress.append({year, fraction});
        }));
    QVERIFY(!outcome.failure);
    QCOMPARE(apps(*outcome.value), QStringList({"A1", "A2", "B", "C"}));
    QCOMPARE(progress, Progress({{2024, 1.0}, {2025, 1.0}, {2026, 1.0}}));
}

void TestRecordDataLoader::yearsFollowTheClock_data() {
    QTest::addColumn<int>("clockYear");
    QTest::addColumn<QStringList>("expectedApps");

    QTest::newRow("2026") << 2026 << QStringList({"App2024", "App2025", "App2026"});
    QTest::newRow("first year") << 2024 << QStringList({"App2024"});
    QTest::newRow("before the first year") << 2023 << QStringList();
}

void TestRecordDataLoader::yearsFollowTheClock() {
    QFETCH(int, clockYear);
    QFETCH(QStringList, expectedApps);
    for (int year = 2023; year <= 2026; ++year)
        serveYear(year, QStringLiteral("App%1").arg(year));
    QVERIFY(startServer());
    m_clock->year = clockYear;

    const auto outcome = waitForOutcome(makeLoader(m_server->baseUrl())->loadAllYears({}));
    QVERIFY(!outcome.failure);
    QCOMPARE(apps(*outcome.value), expectedApps);
    QStringList expectedFiles;
    for (const QString& app : expectedApps)
        expectedFiles << "record-" + app.mid(3) + ".tsv";
    QCOMPARE(m_server->requestedFiles(), expectedFiles);
}

void TestRecordDataLoader::failingYearStopsTheLoad_data() {
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<int>("httpStatus");

    QTest::newRow("not found") << QStringList({"--status", "record-2025.tsv=404"}) << 404;
    QTest::newRow("server error") << QStringList({"--status", "record-2025.tsv=503"}) << 503;
    QTest::newRow("redirect loop") << QStringList({"--redirect", "record-2025.tsv=loop"}) << 0;
}

void TestRecordDataLoader::failingYearStopsTheLoad() {
    QFETCH(QStringList, serverOptions);
    QFETCH(int, httpStatus);
    for (int year = 2024; year <= 2026; ++year)
        serveYear(year, QStringLiteral("App%1").arg(year));
    QVERIFY(startServer(serverOptions));
    m_clock->year = 2026;

    Progress progress;
    const auto outcome = waitForOutcome(
        makeLoader(m_server->baseUrl())->loadAllYears([&](int year, double fraction) {
            progress.append({year, fraction});
        }));
    const auto failure = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(failure);
    QCOMPARE(failure->year(), 2025);
    const auto cause = causeAs<DownloadException>(*failure);
    QVERIFY(cause);
    if (httpStatus != 0)
        QCOMPARE(cause->httpStatus(), httpStatus);
    QVERIFY(cause->url().toString().endsWith("/record-2025.tsv"));
    QCOMPARE(failure->causeText(), cause->text());
    QCOMPARE(failure->text(), "Failed to load record-2025.tsv: " + cause->text());
    QCOMPARE(QString::fromUtf8(failure->what()), failure->text());
    QCOMPARE(progress.last(), qMakePair(2024, 1.0));
    QVERIFY(!m_server->requests().contains("/record-2026.tsv"));
    QCOMPARE(m_server->requests().value("/record-2024.tsv"), 1);
}

void TestRecordDataLoader::reloadMissingAndCurrent_data() {
    QTest::addColumn<int>("clockYear");
    QTest::addColumn<QList<int>>("heldYears");
    QTest::addColumn<QList<int>>("freshCopies");
    QTest::addColumn<QList<int>>("expectedYears");
    QTest::addColumn<QStringList>("expectedApps");
    QTest::addColumn<QList<int>>("requestedYears");

    QTest::newRow("missing middle year comes from its copy, current year from the server")
        << 2026 << QList<int>{2024, 2026} << QList<int>{2025, 2026} << QList<int>{2025, 2026}
        << QStringList({"cached 2025", "server 2026"}) << QList<int>{2026};
    QTest::newRow("held years out of order and repeated")
        << 2026 << QList<int>{2026, 2024, 2026, 2024} << QList<int>{2025} << QList<int>{2025, 2026}
        << QStringList({"cached 2025", "server 2026"}) << QList<int>{2026};
    QTest::newRow("every year held")
        << 2026 << QList<int>{2024, 2025, 2026} << QList<int>{} << QList<int>{2026}
        << QStringList({"server 2026"}) << QList<int>{2026};
    QTest::newRow("nothing held, no copies")
        << 2025 << QList<int>{} << QList<int>{} << QList<int>{2024, 2025}
        << QStringList({"server 2024", "server 2025"}) << QList<int>{2024, 2025};
    QTest::newRow("clock before the first year")
        << 2023 << QList<int>{} << QList<int>{2023} << QList<int>{2023}
        << QStringList({"server 2023"}) << QList<int>{2023};
}

void TestRecordDataLoader::reloadMissingAndCurrent() {
    QFETCH(int, clockYear);
    QFETCH(QList<int>, heldYears);
    QFETCH(QList<int>, freshCopies);
    QFETCH(QList<int>, expectedYears);
    QFETCH(QStringList, expectedApps);
    QFETCH(QList<int>, requestedYears);
    for (int year = 2023; year <= 2026; ++year)
        serveYear(year, QStringLiteral("server %1").arg(year));
    for (const int year : freshCopies)
        cacheYear(year, QStringLiteral("cached %1").arg(year), hour);
    RecordList held;
    for (const int year : heldYears)
        held.push_back(*UsageRecord::tryParse(recordLine(year, "held")));
    QVERIFY(startServer());
    m_clock->year = clockYear;

    const auto outcome =
        waitForOutcome(makeLoader(m_server->baseUrl())->reloadMissingAndCurrent(held));
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.value->years, expectedYears);
    QCOMPARE(apps(outcome.value->records), expectedApps);
    QCOMPARE(m_server->requestedFiles(), fileNames(requestedYears));
}

void TestRecordDataLoader::progress_data() {
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("lengthKnown");

    QTest::newRow("announced length, sent in pieces")
        << QStringList({"--slow", "record-2026.tsv=20"}) << true;
    QTest::newRow("no length (chunked)") << QStringList({"--chunked", "record-2026.tsv"}) << false;
}

void TestRecordDataLoader::progress() {
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, lengthKnown);
    QByteArray body = recordLine(2026, "App").toUtf8();
    body += QByteArray(1000 - body.size() - 1, 'x') + '\n';
    QCOMPARE(body.size(), 1000);
    writeFile(m_serverDir->path() + "/record-2026.tsv", body);
    QVERIFY(startServer(serverOptions));
    m_clock->year = 2026;

    Progress progress;
    const auto outcome = waitForOutcome(
        makeLoader(m_server->baseUrl(), 2026)->loadAllYears([&](int year, double fraction) {
            progress.append({year, fraction});
        }));
    QVERIFY(!outcome.failure);
    QCOMPARE(apps(*outcome.value), QStringList{"App"});
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.takeLast(), qMakePair(2026, 1.0));
    if (!lengthKnown) {
        QCOMPARE(progress, Progress());
        return;
    }
    QVERIFY(!progress.isEmpty());
    double previous = 0;
    for (const auto& [year, fraction] : progress) {
        QCOMPARE(year, 2026);
        QVERIFY2(fraction >= previous && fraction <= 1.0, qPrintable(QString::number(fraction)));
        previous = fraction;
    }
    QCOMPARE(previous, 1.0);
}

void TestRecordDataLoader::notFoundFallsBackToAnOldCopy() {
    cacheYear(2026, "cached 2026", 7 * day);
    const std::int64_t modified = m_clock->now - 7 * day;
    QVERIFY(startServer({"--status", "record-2026.tsv=404"}));
    m_clock->year = 2026;

    Progress progress;
    const auto outcome = waitForOutcome(
        makeLoader(m_server->baseUrl(), 2026)->loadAllYears([&](int year, double fraction) {
            progress.append({year, fraction});
        }));
    QVERIFY(!outcome.failure);
    QCOMPARE(apps(*outcome.value), QStringList{"cached 2026"});
    QCOMPARE(progress, Progress({{2026, 1.0}}));
    QCOMPARE(m_server->requests().value("/record-2026.tsv"), 1);
    QFileInfo info(cachedPath(2026));
    QCOMPARE(info.lastModified().toMSecsSinceEpoch(), modified / 1000);
}

void TestRecordDataLoader::staleCopiesAreNoted() {
    cacheYear(2024, "cached 2024", hour);
    cacheYear(2025, "cached 2025", 3 * day);
    cacheYear(2026, "cached 2026", 7 * day);
    serveYear(2026, "server 2026");
    QVERIFY(startServer({"--status", "record-2025.tsv=404"}));
    m_clock->year = 2026;

    const auto outcome =
        waitForOutcome(makeLoader(m_server->baseUrl())->loadAllYearsNotingStale({}));
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.value->years, (QList<int>{2024, 2025, 2026}));
    QCOMPARE(apps(outcome.value->records),
             (QStringList{"cached 2024", "cached 2025", "server 2026"}));
    // Only the year the server failed counts; a fresh copy is as good as a download.
    QCOMPARE(outcome.value->staleCopies, (StaleCopies{{2025, m_clock->now - 3 * day}}));
}

void TestRecordDataLoader::reloadRetriesStaleYears_data() {
    QTest::addColumn<bool>("serverFails");
    QTest::newRow("the server answers now") << false;
    QTest::newRow("the server fails again") << true;
}

void TestRecordDataLoader::reloadRetriesStaleYears() {
    QFETCH(bool, serverFails);
    // The stale year's copy is young enough to count as fresh: the retry must not settle for it.
    cacheYear(2025, "cached 2025", hour);
    for (int year = 2024; year <= 2026; ++year)
        serveYear(year, QStringLiteral("server %1").arg(year));
    QVERIFY(
        startServer(serverFails ? QStringList{"--status", "record-2025.tsv=503"} : QStringList{}));
    m_clock->year = 2026;
    const RecordList held = {*UsageRecord::tryParse(recordLine(2024, "held")),
                             *UsageRecord::tryParse(recordLine(2025, "held")),
                             *UsageRecord::tryParse(recordLine(2026, "held"))};

    const auto outcome = waitForOutcome(
        makeLoader(m_server->baseUrl())->reloadMissingAndCurrent(held, QSet<int>{2025}));
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.value->years, (QList<int>{2025, 2026}));
    QCOMPARE(m_server->requestedFiles(), fileNames({2025, 2026}));
    if (serverFails) {
        QCOMPARE(apps(outcome.value->records), (QStringList{"cached 2025", "server 2026"}));
        QCOMPARE(outcome.value->staleCopies, (StaleCopies{{2025, m_clock->now - hour}}));
    } else {
        QCOMPARE(apps(outcome.value->records), (QStringList{"server 2025", "server 2026"}));
        QCOMPARE(outcome.value->staleCopies, StaleCopies());
    }
}

void TestRecordDataLoader::emptyBodyIsALoadedYear() {
    writeFile(m_serverDir->path() + "/record-2026.tsv", QByteArray());
    QVERIFY(startServer());
    m_clock->year = 2026;
    const RecordList held = {*UsageRecord::tryParse(recordLine(2024, "held")),
                             *UsageRecord::tryParse(recordLine(2025, "held"))};

    const auto outcome =
        waitForOutcome(makeLoader(m_server->baseUrl())->reloadMissingAndCurrent(held));
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.value->years, QList<int>{2026});
    QVERIFY(outcome.value->records.empty());
    QCOMPARE(contents(cachedPath(2026)), QByteArray());
}

void TestRecordDataLoader::redirects_data() {
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<QString>("failure"); // part of the failure's reason; empty: succeeds

    QTest::newRow("five hops") << QStringList({"--redirect", "record-2026.tsv=5"}) << QString();
    QTest::newRow("six hops") << QStringList({"--redirect", "record-2026.tsv=6"}) << "redirect";
    QTest::newRow("loop") << QStringList({"--redirect", "record-2026.tsv=loop"}) << "redirect";
    QTest::newRow("plain http to a host that is not loopback")
        << QStringList({"--redirect-to", "record-2026.tsv=http://0.0.0.0:1/record-2026.tsv"})
        << "redirect to http://0.0.0.0:1/record-2026.tsv refused";
}

void TestRecordDataLoader::redirects() {
    QFETCH(QStringList, serverOptions);
    QFETCH(QString, failure);
    serveYear(2026, "server 2026");
    QVERIFY(startServer(serverOptions));
    m_clock->year = 2026;

    const auto outcome = waitForOutcome(makeLoader(m_server->baseUrl(), 2026)->loadAllYears({}));
    if (failure.isEmpty()) {
        QVERIFY(!outcome.failure);
        QCOMPARE(apps(*outcome.value), QStringList{"server 2026"});
        QVERIFY(m_server->requests().value("/_hop/5/record-2026.tsv") >= 1);
        return;
    }
    const auto error = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(error);
    const auto cause = causeAs<DownloadException>(*error);
    QVERIFY(cause);
    QVERIFY2(cause->reason().contains(failure, Qt::CaseInsensitive), qPrintable(cause->reason()));
}

void TestRecordDataLoader::invalidUtf8BecomesReplacementCharacters() {
    serveYear(2026, QStringLiteral("Caf\u00e9"));
    QVERIFY(startServer({"--invalid-utf8", "record-2026.tsv"}));
    m_clock->year = 2026;

    const auto outcome = waitForOutcome(makeLoader(m_server->baseUrl(), 2026)->loadAllYears({}));
    QVERIFY(!outcome.failure);
    QCOMPARE(apps(*outcome.value), QStringList{QStringLiteral("Caf\uFFFD")});
    QCOMPARE(contents(cachedPath(2026)), recordLine(2026, QStringLiteral("Caf\uFFFD")).toUtf8());
}

void TestRecordDataLoader::stalledTransfer_data() {
    QTest::addColumn<bool>("hasCopy");
    QTest::newRow("no copy: the year fails") << false;
    QTest::newRow("old copy: the copy is used") << true;
}

void TestRecordDataLoader::stalledTransfer() {
    QFETCH(bool, hasCopy);
    writeFile(m_serverDir->path() + "/record-2026.tsv",
              recordLine(2026, "server 2026").repeated(200).toUtf8());
    if (hasCopy)
        cacheYear(2026, "cached 2026", 2 * day);
    QVERIFY(startServer({"--stall", "record-2026.tsv"}));
    m_clock->year = 2026;

    const auto outcome =
        waitForOutcome(makeLoader(m_server->baseUrl(), 2026, 200ms)->loadAllYears({}));
    if (hasCopy) {
        QVERIFY(!outcome.failure);
        QCOMPARE(apps(*outcome.value), QStringList{"cached 2026"});
        return;
    }
    const auto error = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(error);
    QCOMPARE(error->year(), 2026);
    QVERIFY2(error->causeText().contains("no data received for 0.2 s"), qPrintable(error->text()));
}

void TestRecordDataLoader::slowButMovingTransferIsNotCut() {
    QString text;
    for (int i = 0; i < 10; ++i)
        text += recordLine(2026, QStringLiteral("App%1").arg(i));
    writeFile(m_serverDir->path() + "/record-2026.tsv", text.toUtf8());
    // Ten pieces 80 ms apart: longer than the time-out in all (720 ms), never silent that long.
    QVERIFY(startServer({"--slow", "record-2026.tsv=80"}));
    m_clock->year = 2026;

    const auto outcome =
        waitForOutcome(makeLoader(m_server->baseUrl(), 2026, 500ms)->loadAllYears({}));
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QCOMPARE(outcome.value->size(), std::size_t(10));
}

void TestRecordDataLoader::httpsWithTrustedCertificateOnly() {
    QTemporaryDir tls;
    const QString certificate = tls.filePath("cert.pem");
    const QString key = tls.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", certificate, "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    QVERIFY(openssl.waitForFinished());
    QCOMPARE(openssl.exitCode(), 0);
    serveYear(2026, "secure 2026");
    QVERIFY(startServer({"--cert", certificate, "--key", key, "--redirect-to",
                         "record-2025.tsv=http://127.0.0.1:1/record-2025.tsv"}));
    QVERIFY(m_server->baseUrl().startsWith("https://"));
    m_clock->year = 2026;

    const auto untrusted = waitForOutcome(makeLoader(m_server->baseUrl(), 2026)->loadAllYears({}));
    QVERIFY(untrusted.failureAs<RecordYearLoadException>());

    m_caCertificates = certificate;
    const auto trusted = waitForOutcome(makeLoader(m_server->baseUrl(), 2026)->loadAllYears({}));
    const auto downgrade = waitForOutcome(makeLoader(m_server->baseUrl(), 2025)->loadAllYears({}));

    QVERIFY2(!trusted.failure, qPrintable(failureText(trusted.failure)));
    QCOMPARE(apps(*trusted.value), QStringList{"secure 2026"});
    const auto refused = downgrade.failureAs<RecordYearLoadException>();
    QVERIFY(refused);
    QCOMPARE(refused->year(), 2025);
    QVERIFY2(refused->causeText().contains("redirect from https to http refused"),
             qPrintable(refused->text()));
}

void TestRecordDataLoader::refusedBaseUrl_data() {
    QTest::addColumn<QString>("baseUrl");
    QTest::newRow("plain http, not loopback") << "http://0.0.0.0:1";
    QTest::newRow("other scheme") << "ftp://127.0.0.1:1";
    QTest::newRow("empty") << "";
}

void TestRecordDataLoader::refusedBaseUrl() {
    QFETCH(QString, baseUrl);
    m_clock->year = 2024;

    std::unique_ptr<RecordDataLoader> loader;
    loader = makeLoader(baseUrl); // refused only when used
    const auto outcome = waitForOutcome(loader->loadAllYears({}));
    const auto error = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(error);
    QCOMPARE(error->year(), 2024);
    const auto cause = causeAs<RecordsUrlException>(*error);
    QVERIFY(cause);
    QCOMPARE(cause->url(), baseUrl);
    QVERIFY(!cause->reason().isEmpty());
}

void TestRecordDataLoader::missingBaseDirectoryFailsTheFirstYear() {
    m_cache = std::make_shared<RecordFileCache>(failDirectory, m_clock);
    m_clock->year = 2026;

    const auto outcome = waitForOutcome(makeLoader(closedPort)->loadAllYears({}));
    const auto error = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(error);
    QCOMPARE(error->year(), 2024);
    QVERIFY(causeAs<DirectoryMissing>(*error));
    QCOMPARE(error->text(), "Failed to load record-2024.tsv: no application-support directory");
}

void TestRecordDataLoader::loaderMayGoWhileItLoads() {
    writeFile(m_serverDir->path() + "/record-2026.tsv",
              recordLine(2026, "server 2026").repeated(200).toUtf8());
    QVERIFY(startServer({"--stall", "record-2026.tsv"}));
    m_clock->year = 2026;

    auto loader = makeLoader(m_server->baseUrl(), 2026, 200ms);
    QCoro::Task<RecordList> loading = loader->loadAllYears({});
    loader.reset();
    m_cache.reset();
    const auto outcome = waitForOutcome(std::move(loading));
    QVERIFY(outcome.failureAs<RecordYearLoadException>());
}

void TestRecordDataLoader::hostileAnswersAreNeverCached_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("cause"); // the failure's cause as the loading screen shows it

    const QByteArray body = recordLine(2025, "server 2025").repeated(1000).toUtf8();
    const QByteArray half = body.left(body.size() / 2);
    const QString download = QStringLiteral("Download of %1/record-%2.tsv failed: ");
    const QString noRecord =
        QStringLiteral("the server sent %1 bytes in which no line is a record, not a year file");
    const QString unframed =
        download + QStringLiteral("the server announced neither a length nor chunks, "
                                  "so the body cannot be known to be complete");
    const QString pastEmpty =
        QStringLiteral("the server sent an empty file for a year that has ended");
    QByteArray utf16(reinterpret_cast<const char*>(u"\uFEFF"), 2);
    const QString text = QString::fromUtf8(body);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray gzip = compressed(body);
    const QByteArray html = "<!DOCTYPE html><html><body>Sign in to continue</body></html>\n";

    QTest::newRow("length announced, then close")
        << Answer{head({length(body.size())}), half} << 2025
        << download + QStringLiteral("connection closed after %1 of %2 bytes")
                          .arg(groupedCount(half.size()), groupedCount(body.size()));
    QTest::newRow("empty, past year") << Answer{head({length(0)}), {}} << 2025 << pastEmpty;
    QTest::newRow("empty and chunked, past year")
        << Answer{head({"Transfer-Encoding: chunked"}), "0\r\n\r\n"} << 2025 << pastEmpty;
    QTest::newRow("empty gzip of length 0, past year")
        << Answer{head({"Content-Encoding: gzip", length(0)}), {}} << 2025 << pastEmpty;
    QTest::newRow("204 No Content, even for the current year")
        << Answer{head({}, "204 No Content"), {}} << 2026
        << "the server answered 204 No Content, not a year file";
    QTest::newRow("HTML page")
        << Answer{head({"Content-Type: text/html; charset=utf-8", length(html.size())}), html}
        << 2025 << "the server sent an HTML page, not a year file";
    QTest::newRow("JSON document")
        << Answer{head({"Content-Type: application/json", length(15)}), "{\"error\": \"no\"}"}
        << 2025 << "the server sent a JSON document, not a year file";
    QTest::newRow("HTML page sent as text")
        << Answer{head({"Content-Type: text/plain", length(html.size())}), html} << 2025
        << noRecord.arg(groupedCount(html.size()));
    QTest::newRow("UTF-16 text")
        << Answer{head({"Content-Type: text/plain; charset=utf-16", length(utf16.size())}), utf16}
        << 2025 << noRecord.arg(groupedCount(utf16.size()));
    QTest::newRow("gzip bytes without Content-Encoding")
        << Answer{head({length(gzip.size())}), gzip} << 2025
        << noRecord.arg(groupedCount(gzip.size()));
    QTest::newRow("206 Partial Content to a plain GET")
        << Answer{head({length(half.size()), "Content-Range: bytes 0-" +
                                                 QByteArray::number(half.size() - 1) + "/" +
                                                 QByteArray::number(body.size())},
                       "206 Partial Content"),
                  half}
        << 2025
        << download + QStringLiteral("the server sent 206 Partial Content, a part of the body, to "
                                     "a request for all of it");
    QTest::newRow("gzip cut after its first member, framed by the close")
        << Answer{head({"Content-Encoding: gzip"}),
                  compressed(half.left(half.lastIndexOf('\n') + 1))}
        << 2025 << unframed;
    QTest::newRow("announced length ends in the middle of a line")
        << Answer{head({length(half.size() - 7)}), half.chopped(7)} << 2025
        << "the server sent a file that ends in the middle of a line";
}

// Only a complete 2xx answer that is a year file replaces a copy: each of these fails the year
// with its message when there is no copy, and otherwise leaves an older copy byte for byte
// as it was and serves it. Nothing of them is ever cached.
void TestRecordDataLoader::hostileAnswersAreNeverCached() {
    QFETCH(Answer, answer);
    QFETCH(int, year);
    QFETCH(QString, cause);
    // The current year, when it is not the one on trial, is a sound file.
    const QByteArray current = recordLine(2026, "server 2026").toUtf8();
    RawHttpServer server([&](const QByteArray& request) {
        if (request.startsWith("GET /" + fileName(year).toUtf8() + " "))
            return answer;
        return Answer{head({length(current.size())}), current};
    });
    m_clock->year = 2026;
    const QString baseUrl = server.url(QString());
    if (cause.startsWith("Download of "))
        cause = cause.arg(baseUrl).arg(year);

    for (const bool hasCopy : {false, true}) {
        if (hasCopy)
            cacheYear(year, "cached", 7 * day);
        const QByteArray copy = contents(cachedPath(year));
        const auto outcome = waitForOutcome(makeLoader(baseUrl, year)->loadAllYearsNotingStale({}));
        QCOMPARE(contents(cachedPath(year)), copy);
        // No temporary file stays behind.
        for (const QString& file :
             QDir(m_cacheBase->path() + "/records_cache").entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(file == fileName(2026) || (hasCopy && file == fileName(year)),
                     qPrintable(file));
        if (!hasCopy) {
            const auto error = outcome.failureAs<RecordYearLoadException>();
            QVERIFY2(error, qPrintable(failureText(outcome.failure)));
            QCOMPARE(error->year(), year);
            QCOMPARE(error->causeText(), cause);
            QCOMPARE(error->text(), "Failed to load " + fileName(year) + ": " + cause);
            continue;
        }
        QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
        QCOMPARE(apps(outcome.value->records),
                 (year == 2026 ? QStringList{"cached"} : QStringList{"cached", "server 2026"}));
        QCOMPARE(outcome.value->staleCopies, (StaleCopies{{year, m_clock->now - 7 * day}}));
        QCOMPARE(QFileInfo(cachedPath(year)).lastModified().toMSecsSinceEpoch(),
                 (m_clock->now - 7 * day) / 1000);
    }
}

// A body of several pieces, chunked and gzip-compressed, with its lines cut at every seam:
// the records and the cached copy are those of the whole file.
void TestRecordDataLoader::largeBodyIsParsedAsItArrives() {
    QByteArray body;
    for (int line = 0; body.size() < 5 * 1024 * 1024; ++line)
        body += recordLine(2026, QStringLiteral("App\u00e9 %1").arg(line % 977)).toUtf8();
    QByteArray chunks;
    const QByteArray gzip = compressed(body);
    for (qsizetype at = 0; at < gzip.size(); at += 7777)
        chunks += RawHttpServer::chunk(gzip.mid(at, 7777));
    RawHttpServer server([&](const QByteArray&) {
        return Answer{head({"Transfer-Encoding: chunked", "Content-Encoding: gzip"}),
                      chunks + "0\r\n\r\n"};
    });
    m_clock->year = 2026;

    const auto outcome = waitForOutcome(makeLoader(server.url(QString()), 2026)->loadAllYears({}));
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QVERIFY(*outcome.value == parseYearFileUtf8(body));
    QVERIFY(contents(cachedPath(2026)) == body);
}

void TestRecordDataLoader::refusedBaseUrlHidesItsUserInformation() {
    m_clock->year = 2024;
    const auto outcome =
        waitForOutcome(makeLoader("http://alice:s3cret@0.0.0.0:1/records")->loadAllYears({}));
    const auto error = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(error);
    const auto cause = causeAs<RecordsUrlException>(*error);
    QVERIFY(cause);
    QCOMPARE(cause->url(), "http://0.0.0.0:1/records");
    QVERIFY2(!error->text().contains("alice") && !error->text().contains("s3cret"),
             qPrintable(error->text()));
}

void TestRecordDataLoader::destroyingTheLoaderCancelsItsDownload() {
    RawHttpServer server([](const QByteArray&) {
        return RawHttpServer::Answer{RawHttpServer::head({"Content-Length: 1000"}), "2026",
                                     RawHttpServer::Ending::hold};
    });
    m_clock->year = 2026;

    // The stall time-out is only a safety net: the loader's end must come first.
    auto loader = makeLoader(server.url(QString()), 2026, 10s);
    QCoro::Task<RecordList> loading = loader->loadAllYears({});
    QTRY_COMPARE(server.requests(), 1);
    loader.reset();
    const auto error = waitForOutcome(std::move(loading)).failureAs<RecordYearLoadException>();
    QVERIFY(error);
    QVERIFY2(error->causeText().endsWith(": the download was cancelled"),
             qPrintable(error->text()));
    QVERIFY(!QFileInfo::exists(cachedPath(2026)));
}

// Applications have 16-bit ids: a year with more distinct names than fit fails with a message
// instead of counting runs under another application's name.
void TestRecordDataLoader::tooManyApplicationsFailTheYear() {
    m_clock->year = 2026;
    QByteArray lines;
    for (int i = 0; i <= 65'535; ++i)
        lines += recordLine(2026, "Distinct " + QString::number(i)).toUtf8();
    writeFile(cachedPath(2026), lines);
    setModified(cachedPath(2026), m_clock->now - hour);

    const auto outcome = waitForOutcome(makeLoader(closedPort, 2026)->loadAllYears({}));
    const auto failure = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(failure);
    QCOMPARE(failure->year(), 2026);
    QCOMPARE(failure->causeText(), QStringLiteral("more than 65535 distinct applications"));
}

QTEST_GUILESS_MAIN(TestRecordDataLoader)
#include "tst_record_data_loader.moc"
