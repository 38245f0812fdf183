/*
 * Tests RecordDataLoader reading year files from a local folder instead of a server.
 * recordsFolderOf turns the records URL into a folder: a file URL on the local host or an absolute
 * path, and anything else gives none. Each test gets fresh temporary folders for the year files
 * and for the cache, a FakeClock in 2026, and a loader with no HTTP client. The tests check that
 * loading and reloading read every file directly and never create the cache folder, and that
 * progress is reported. Failures must carry a FileAccessException naming the folder or the file,
 * wrapped in a RecordYearLoadException when a single year fails.
 */
#include "data/cache/file_access_exception.h"
#include "data/cache/record_file_cache.h"
#include "data/loader/record_data_loader.h"
#include "data/loader/record_year_load_exception.h"
#include "data/loader/year_folder.h"
#include "fake_clock.h"
#include "support/task_waiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <sys/stat.h>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// One well-formed six-field line ending in a line feed, with the year in its date and `app` in the
// second field.
QByteArray recordLine(int year, const QString& app) {
    return QStringLiteral("%1-03-05 10:00:00\t%2\tx\tjdoe\ty\tmacOS\n").arg(year).arg(app).toUtf8();
}

QStringList appsOf(const RecordList& records) {
    QStringList apps;
    for (const UsageRecord& record : records)
        apps.append(record.app());
    return apps;
}

} // namespace

// Year files read from a folder: the records URL as a file URL or a path, every year read past
// the cache, a year without a file left out, and failures that name the folder or the file.
class TestYearFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordsFolderOfLocalUrls_data();
    void recordsFolderOfLocalUrls();
    void loadsFromFileUrlAndPathPastTheCache_data();
    void loadsFromFileUrlAndPathPastTheCache();
    void reportsProgressWhileReadingALargeFile();
    void reloadReadsEveryFileAgain();
    void failuresNameTheFolderOrTheFile_data();
    void failuresNameTheFolderOrTheFile();
    void repairsInvalidUtf8LikeADownload();
    void keepsTheSizeLimit();

private:
    void write(int year, const QByteArray& text);
    std::unique_ptr<RecordDataLoader> loader(const QString& url) const;
    QString yearPath(int year) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_cacheBase;
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<RecordFileCache> m_cache;
};

// Runs before each test, so no test sees another's files or cache; with the clock in 2026 the
// loader reads the years up to 2026.
void TestYearFolder::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_cacheBase = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid() && m_cacheBase->isValid());
    m_clock = std::make_shared<FakeClock>();
    m_clock->year = 2026;
    // The cache learns its base folder from a coroutine that returns the temporary path; loads
    // that bypass the cache leave that folder without records_cache.
    m_cache = std::make_shared<RecordFileCache>(
        [path = m_cacheBase->path()]() -> QCoro::Task<QString> { co_return path; }, m_clock);
}

void TestYearFolder::cleanup() {
    // The cache is dropped before the folder it writes to is deleted.
    m_cache.reset();
    m_cacheBase.reset();
    m_folder.reset();
}

QString TestYearFolder::yearPath(int year) const {
    return m_folder->filePath(QStringLiteral("record-%1.tsv").arg(year));
}

// Truncates any earlier content so a rewrite replaces the year; a failed check returns only from
// this helper.
void TestYearFolder::write(int year, const QByteArray& text) {
    QFile file(yearPath(year));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

std::unique_ptr<RecordDataLoader> TestYearFolder::loader(const QString& url) const {
    // The client would fail any request: nothing may be downloaded.
    return std::make_unique<RecordDataLoader>(m_cache, nullptr, m_clock, url);
}

// An empty expected folder means recordsFolderOf gives none. For example "%20" decodes to a space,
// and "  /srv/x/../records" loses its leading spaces and its "..", giving /srv/records; a trailing
// slash is dropped.
void TestYearFolder::recordsFolderOfLocalUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("folder");
    QTest::newRow("file URL") << "file:///srv/records/"
                              << "/srv/records";
    QTest::newRow("file URL, escaped") << "file:///srv/year%20files"
                                       << "/srv/year files";
    QTest::newRow("path") << "/srv/records/"
                          << "/srv/records";
    QTest::newRow("path, dots") << "  /srv/x/../records"
                                << "/srv/records";
    QTest::newRow("https") << "https://records.example"
                           << "";
    QTest::newRow("relative path") << "records"
                                   << "";
    QTest::newRow("relative file URL") << "file:records"
                                       << "";
    QTest::newRow("file URL of another host") << "file://server/records"
                                              << "";
}

void TestYearFolder::recordsFolderOfLocalUrls() {
    QFETCH(QString, url);
    QFETCH(QString, folder);
    // value_or maps "no folder" to an empty string, the value the rejecting rows expect.
    QCOMPARE(recordsFolderOf(url).value_or(QString()), folder);
}

void TestYearFolder::loadsFromFileUrlAndPathPastTheCache_data() {
    QTest::addColumn<bool>("asUrl");
    QTest::newRow("file URL") << true;
    QTest::newRow("path") << false;
}

void TestYearFolder::loadsFromFileUrlAndPathPastTheCache() {
    QFETCH(bool, asUrl);
    write(2024, recordLine(2024, "A1") + "not a record\n" + recordLine(2024, "A2"));
    // 2025 has no file; the current year's file may be empty, and its last line may lack the
    // line feed a server always sends.
    QByteArray last = recordLine(2026, "C");
    // Drops the final line feed so the file ends mid-line.
    last.chop(1);
    write(2026, last);
    const QString url = asUrl ? QUrl::fromLocalFile(m_folder->path()).toString() : m_folder->path();
    const auto loading = loader(url);
    // The loader reports the folder as the cleaned path, whichever form the URL took.
    QCOMPARE(loading->folder().value_or(QString()), QDir::cleanPath(m_folder->path()));

    QList<QPair<int, double>> progress;
    const ReloadDataResult result =
        wait(loading->loadAllYearsNotingStale([&progress](int year, double fraction) {
            progress.append({year, fraction});
        }));
    QCOMPARE(appsOf(result.records), (QStringList{"A1", "A2", "C"}));
    // 2025 is listed even though it has no file, so the caller knows that year was covered.
    QCOMPARE(result.years, (QList<int>{2024, 2025, 2026}));
    QVERIFY(result.staleCopies.isEmpty());
    // A small file is read in one piece: its share reaches 1 before the year is done, as a
    // download's does; a year without a file is only done.
    progress.erase(std::unique(progress.begin(), progress.end()), progress.end());
    QCOMPARE(progress, (QList<QPair<int, double>>{{2024, 1.0}, {2025, 1.0}, {2026, 1.0}}));
    // Nothing went through the cache.
    QVERIFY(!QDir(m_cacheBase->filePath("records_cache")).exists());
}

void TestYearFolder::reportsProgressWhileReadingALargeFile() {
    QByteArray text;
    // Lines are added until the text reaches 3 << 20 = 3145728 bytes, large enough to be read in
    // several pieces.
    while (text.size() < (3 << 20))
        text += recordLine(2026, "Big");
    write(2026, text);
    QList<double> fractions;
    const RecordList records =
        wait(loader(m_folder->path())->loadAllYears([&fractions](int year, double fraction) {
            if (year == 2026)
                fractions.append(fraction);
        }));
    // Every line is a record, so the record count equals the number of line feeds.
    QCOMPARE(qsizetype(records.size()), text.count('\n'));
    // Reading in pieces must give at least four reports for 2026, the first strictly between 0 and
    // 1, never decreasing, ending at exactly 1.
    QVERIFY2(fractions.size() >= 4, qPrintable(QString::number(fractions.size())));
    QVERIFY(fractions.first() > 0 && fractions.first() < 1);
    QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
    QCOMPARE(fractions.last(), 1.0);
}

void TestYearFolder::reloadReadsEveryFileAgain() {
    write(2024, recordLine(2024, "Old"));
    write(2025, recordLine(2025, "Gone"));
    const auto loading = loader(m_folder->path());
    const RecordList first = wait(loading->loadAllYears({}));
    QCOMPARE(appsOf(first), (QStringList{"Old", "Gone"}));

    // A past year that changed, one whose file went, one that came.
    write(2024, recordLine(2024, "New") + recordLine(2024, "New2"));
    QVERIFY(QFile::remove(yearPath(2025)));
    write(2026, recordLine(2026, "Now"));
    // The first load's records are passed in; the expected result shows every year read again from
    // disk.
    const ReloadDataResult reloaded = wait(loading->reloadMissingAndCurrent(first));
    QCOMPARE(appsOf(reloaded.records), (QStringList{"New", "New2", "Now"}));
    // The year whose file went is listed, so its records are dropped with it.
    QCOMPARE(reloaded.years, (QList<int>{2024, 2025, 2026}));
}

// `setUp` picks the broken case and `named` is the suffix the failing path must have after the
// folder, empty for the folder itself. `year` is nonzero when the failure is expected as a
// RecordYearLoadException for that year.
void TestYearFolder::failuresNameTheFolderOrTheFile_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("year");
    QTest::newRow("missing folder") << "missing folder"
                                    << "/no-such" << 0;
    QTest::newRow("folder is a file") << "file as folder"
                                      << "/plain" << 0;
    QTest::newRow("no year file") << "no year file"
                                  << "" << 0;
    QTest::newRow("year file is a folder") << "folder as file"
                                           << "/record-2025.tsv" << 2025;
    QTest::newRow("named pipe") << "pipe"
                                << "/record-2025.tsv" << 2025;
    QTest::newRow("not a year file") << "not a year file"
                                     << "/record-2025.tsv" << 2025;
}

void TestYearFolder::failuresNameTheFolderOrTheFile() {
    QFETCH(QString, setUp);
    QFETCH(QString, named);
    QFETCH(int, year);
    QString folder = m_folder->path();
    // A valid 2024 file exists in every case, so the failure comes from the folder itself or from
    // 2025.
    write(2024, recordLine(2024, "A"));
    if (setUp == "missing folder") {
        folder += "/no-such";
    } else if (setUp == "file as folder") {
        QFile plain(m_folder->filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        folder += "/plain";
    } else if (setUp == "no year file") {
        QVERIFY(QFile::remove(yearPath(2024)));
        // Only a year before the range remains, so no year has a file and the failure names the
        // folder.
        write(2019, recordLine(2019, "Too early"));
    } else if (setUp == "folder as file") {
        QVERIFY(QDir(folder).mkdir("record-2025.tsv"));
    } else if (setUp == "pipe") {
        // A named pipe with mode 0600 stands at the 2025 path, so the year file is not a regular
        // file.
        QCOMPARE(::mkfifo(QFile::encodeName(yearPath(2025)).constData(), 0600), 0);
    } else {
        write(2025, "<html><body>Not found</body></html>\n");
    }

    // waitForOutcome keeps the failure rather than throwing, so its type can be examined.
    const auto outcome = waitForOutcome(loader(folder)->loadAllYears({}));
    QVERIFY(outcome.failure);
    // Folder failures arrive as FileAccessException directly; for year failures this is replaced
    // below by the wrapped cause.
    std::optional<FileAccessException> access = outcome.failureAs<FileAccessException>();
    if (year != 0) {
        const auto yearFailure = outcome.failureAs<RecordYearLoadException>();
        QVERIFY(yearFailure);
        QCOMPARE(yearFailure->year(), year);
        // The stored cause is rethrown only to catch it by type; any other cause leaves `access`
        // empty and the check below fails.
        try {
            std::rethrow_exception(yearFailure->cause());
        } catch (const FileAccessException& e) {
            access = e;
        } catch (...) {
        }
    }
    QVERIFY(access);
    // The expected path is built from the folder the test made, e.g. the folder plus
    // "/record-2025.tsv".
    QCOMPARE(access->path(), m_folder->path() + named);
    QVERIFY2(!access->reason().isEmpty(), qPrintable(access->text()));
}

void TestYearFolder::repairsInvalidUtf8LikeADownload() {
    // A lone continuation byte and a sequence cut off at the end of the file.
    write(2026, recordLine(2026, "Caf\x80") + recordLine(2026, "Last") + "\xE2\x82");
    const RecordList records = wait(loader(m_folder->path())->loadAllYears({}));
    // The damaged application text becomes a replacement character, and the cut-off bytes after
    // the last line feed add no record.
    QCOMPARE(appsOf(records), (QStringList{QStringLiteral("Caf\uFFFD"), "Last"}));
}

void TestYearFolder::keepsTheSizeLimit() {
    // Each recordLine here is 37 bytes, so the two lines make 74 bytes, more than the 60-byte
    // limit set below.
    write(2026, recordLine(2026, "A") + recordLine(2026, "B"));
    TransferLimits limits;
    limits.maxBodySize = 60;
    // Here the first year, 2024, and the limits are given explicitly; the limit fails year 2026.
    RecordDataLoader small(m_cache, nullptr, m_clock, m_folder->path(), 2024, limits);
    const auto outcome = waitForOutcome(small.loadAllYears({}));
    const auto failure = outcome.failureAs<RecordYearLoadException>();
    QVERIFY(failure);
    QCOMPARE(failure->year(), 2026);
    // The cause text must name the file that passed the limit.
    QVERIFY2(failure->causeText().contains(yearPath(2026)), qPrintable(failure->causeText()));
}

QTEST_GUILESS_MAIN(TestYearFolder)
#include "tst_year_folder.moc"
