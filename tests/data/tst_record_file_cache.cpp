/*
 * Tests a cache that keeps downloaded text files under a records_cache directory, whose base path
 * comes from an asynchronous callback. It judges a copy's freshness by comparing the file's
 * modification time with an injected fake clock. When a download fails it falls back to an older
 * copy, and it can also stream text into a sink. Each test gets a new temporary base directory,
 * clock and cache from init(). Tests set file times with setModified() and move the clock so that
 * a copy lands on either side of the one-day limit. Download callbacks bump m_downloads, so a test
 * can tell whether the cache downloaded or served its copy.
 */
#include "core/failure_text.h"
#include "data/cache/file_access_exception.h"
#include "data/cache/record_file_cache.h"
#include "fake_clock.h"
#include "support/file_size_limit.h"
#include "support/task_waiting.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// Times are in microseconds, the unit of the fake clock and of modifiedMicros(): 3,600 s ×
// 1,000,000 = 3,600,000,000, so a day is 86,400,000,000.
constexpr qint64 hour = 3'600'000'000;
constexpr qint64 day = 24 * hour;

// A failure only the test's download throws, to see it passed on unchanged.
struct DownloadBroke : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Counts the call before yielding, so a test can assert whether the cache invoked its download at
// all.
QCoro::Task<Utf8Text> yieldText(QString text, int* calls) {
    ++*calls;
    co_return Utf8Text::fromString(text);
}

// The unreachable co_return makes this a coroutine, so the throw is carried by the task and raised
// when the cache awaits it, not at the call.
QCoro::Task<Utf8Text> failDownload(int* calls) {
    ++*calls;
    throw DownloadBroke("server unreachable");
    co_return Utf8Text();
}

// Hands the cache its base directory; init() binds the temporary directory's path.
QCoro::Task<QString> yieldDirectory(QString path) {
    co_return path;
}

// Same pattern as failDownload: the error reaches whoever awaits the base-directory task.
QCoro::Task<QString> failDirectory() {
    throw DownloadBroke("no application-support directory");
    co_return QString();
}

// Sets only the modification time; access time is left as is through UTIME_OMIT. For example,
// 1,500,000 µs becomes {1 s, 500,000,000 ns}.
void setModified(const QString& path, std::int64_t micros) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(micros / 1'000'000), long(micros % 1'000'000) * 1000}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Returns -1 when the file cannot be stat'ed, and truncates nanoseconds to whole microseconds so
// the result compares exactly with clock values and setModified() inputs.
std::int64_t modifiedMicros(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000 + info.st_mtim.tv_nsec / 1000;
}

// A missing file reads as a marker rather than as empty bytes, so a vanished copy can't pass for
// an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates parent directories first, so tests can plant a copy (or a file where the directory
// belongs) before the cache has made its directory.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Keeps what the cache hands it, checking that every piece is valid UTF-8.
class RecordingSink final : public TextSink {
public:
    // Clears collected text on each restart, so after a fallback only the last attempt's bytes
    // remain; tests count restarts to see how many attempts reached the sink.
    void restart() override {
        ++restarts;
        text.clear();
        finished = false;
    }
    void expect(qint64 bytes) override { expected = bytes; }
    // Records invalid pieces instead of failing here; tests assert the count is zero.
    void take(QByteArrayView piece) override {
        if (!piece.isValidUtf8())
            ++invalidPieces;
        ++pieces;
        text.append(piece);
    }
    void finish() override { finished = true; }

    QByteArray text;
    int restarts = 0;
    int pieces = 0;
    int invalidPieces = 0;
    // Stays -1 until the cache reports a size through expect().
    qint64 expected = -1;
    bool finished = false;
};

// Hands `bytes` to the writer in pieces of varying size, waiting while it is busy; fails
// halfway when asked to, as a download cut short does.
QCoro::Task<> writeInPieces(DownloadWriter& writer, QByteArray bytes, bool failHalfway) {
    // Announces the full size first; streamedDownload checks that the sink receives this figure.
    writer.expect(bytes.size());
    // Piece sizes run 1, 3, 9, … 59,049, then wrap modulo 99,991 (next 77,156), so small and large
    // pieces alike cut through multi-byte sequences.
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 99'991) {
        // Checked before each write, so the pieces before the midpoint have already been written
        // when the failure is thrown.
        if (failHalfway && at >= bytes.size() / 2)
            throw DownloadBroke("connection reset");
        // Polls every millisecond while the writer reports busy, so no piece is handed over while
        // it is still handling the previous one.
        while (writer.isBusy())
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // The final piece is clipped to the bytes that are left.
        writer.write(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
    }
}

// Text of several MiB whose multi-byte sequences fall on every seam, with a few invalid bytes.
QByteArray largeText(bool invalid) {
    // Each line holds two- and four-byte sequences.
    QByteArray line = "2025-01-02 10:00\tZo\xC3\xAB\tx\t\xF0\x9F\x98\x80\ty\tmacOS\n";
    // Enough repeats to pass 3 MiB (3 × 2^20 bytes divided by the line length, plus 7 lines).
    QByteArray text = line.repeated(3 * (1 << 20) / line.size() + 7);
    if (invalid) {
        // Puts invalid bytes a third of the way in and an incomplete sequence at the very end,
        // covering both an interior fault and a trailing one.
        text.insert(text.size() / 3, "\xFF\xC3");
        text.append("\xE2\x82");
    }
    return text;
}

} // namespace

// Each slot runs between init() and cleanup(), so every test starts with no cache directory and no
// downloads counted.
class TestRecordFileCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRunDownloadsWritesAndYields();
    void freshness_data();
    void freshness();
    void fallback_data();
    void fallback();
    void emptyDownloadIsCachedAndFresh();
    void clearAllRemovesEverything();
    void clearAllWithoutDirectoryDoesNothing();
    void failedWriteKeepsThePreviousCopy();
    void failedWriteWithoutCopyFails();
    void fullDiskWithoutCopyNamesFileAndReason();
    void unreadableFreshCopy_data();
    void unreadableFreshCopy();
    void baseDirectoryFailureReachesTheCaller();
    void streamedDownload_data();
    void streamedDownload();
    void streamedCopyComesInValidPieces_data();
    void streamedCopyComesInValidPieces();

private:
    // Tests rely on the cache storing files under records_cache inside the base directory, named
    // by the key passed to it.
    QString cacheDirectory() const { return m_base->path() + QStringLiteral("/records_cache"); }
    QString cacheFile() const { return cacheDirectory() + QStringLiteral("/record-2025.tsv"); }
    // Captures this so every call of the returned download bumps m_downloads.
    RecordFileCache::Download textDownload(const QString& text) {
        return [this, text] { return yieldText(text, &m_downloads); };
    }
    RecordFileCache::Download failingDownload() {
        return [this] { return failDownload(&m_downloads); };
    }

    // A fresh temporary base directory for each test; it is removed when reset.
    std::unique_ptr<QTemporaryDir> m_base;
    // Shared with the cache, so setting now moves time for its freshness checks.
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<RecordFileCache> m_cache;
    // How many times a download callback ran in the current test.
    int m_downloads = 0;
};

void TestRecordFileCache::init() {
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    m_clock = std::make_shared<FakeClock>();
    // The base directory is handed over through a coroutine, the same way the failing variant in
    // baseDirectoryFailureReachesTheCaller delivers its error.
    m_cache = std::make_unique<RecordFileCache>(
        [path = m_base->path()] { return yieldDirectory(path); }, m_clock);
    m_downloads = 0;
}

void TestRecordFileCache::cleanup() {
    // Destroys the cache before its directory is removed.
    m_cache.reset();
    m_base.reset();
}

void TestRecordFileCache::firstRunDownloadsWritesAndYields() {
    // A byte-order mark, CR LF and non-ASCII text must survive the round trip byte for byte.
    const QString text =
        QStringLiteral("\uFEFF2025-01-02 10:00\tZo\u00eb\tx\tu\u0308\ty\tmacOS\r\n");
    // The cache directory is created only when the first copy is written.
    QVERIFY(!QFileInfo::exists(cacheDirectory()));

    const auto first =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload(text)));
    QVERIFY(!first.failure);
    QCOMPARE(first.value->toString(), text);
    QCOMPARE(first.value->bytes(), text.toUtf8());
    QCOMPARE(m_downloads, 1);
    QCOMPARE(contents(cacheFile()), text.toUtf8());
    QCOMPARE(QDir(cacheDirectory()).entryList(QDir::Files), QStringList{"record-2025.tsv"});

    // The copy was written just now (real time), so it is fresh for a clock set to now.
    m_clock->now = modifiedMicros(cacheFile());
    const auto second =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("changed")));
    QCOMPARE(second.value->toString(), text);
    QCOMPARE(second.value->bytes(), text.toUtf8());
    QCOMPARE(m_downloads, 1);
}

// The limit is inclusive: an age of exactly one day is still fresh and one microsecond more is
// stale. A negative age (modified after now) also counts as fresh.
void TestRecordFileCache::freshness_data() {
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("downloads");

    QTest::newRow("23 hours") << 23 * hour << false;
    QTest::newRow("exactly one day") << day << false;
    QTest::newRow("one day and a microsecond") << day + 1 << true;
    QTest::newRow("a week") << 7 * day << true;
    QTest::newRow("modified in the future") << -hour << false;
}

void TestRecordFileCache::freshness() {
    QFETCH(qint64, age);
    QFETCH(bool, downloads);
    writeBytes(cacheFile(), "cached copy\n");
    // The age is measured against the fake clock, not real time.
    setModified(cacheFile(), m_clock->now - age);

    const auto outcome =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("downloaded\n")));
    QVERIFY(!outcome.failure);
    QCOMPARE(m_downloads, downloads ? 1 : 0);
    const QString expected = downloads ? "downloaded\n" : "cached copy\n";
    QCOMPARE(outcome.value->toString(), expected);
    QCOMPARE(contents(cacheFile()), expected.toUtf8());

    // A copy served because it is fresh, or replaced by a download, is not a stale one.
    const auto read = waitForOutcome(m_cache->read("record-2025.tsv", textDownload("again\n")));
    QVERIFY(!read.failure);
    QCOMPARE(read.value->staleCopyMicros, std::nullopt);
}

// A forced read downloads even when the copy is fresh, and falls back to that copy if the download
// fails.
void TestRecordFileCache::fallback_data() {
    QTest::addColumn<bool>("hasCopy");
    QTest::addColumn<qint64>("copyAge");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("downloadFails");
    QTest::addColumn<QString>("expected"); // empty: the download's failure

    QTest::newRow("no copy, download fails") << false << 0LL << false << true << QString();
    QTest::newRow("week-old copy, download fails")
        << true << 7 * day << false << true << "cached copy\n";
    QTest::newRow("fresh copy, forced, download fails")
        << true << hour << true << true << "cached copy\n";
    QTest::newRow("fresh copy, forced, download succeeds")
        << true << hour << true << false << "downloaded\n";
}

void TestRecordFileCache::fallback() {
    QFETCH(bool, hasCopy);
    QFETCH(qint64, copyAge);
    QFETCH(bool, force);
    QFETCH(bool, downloadFails);
    QFETCH(QString, expected);
    const std::int64_t modified = m_clock->now - copyAge;
    if (hasCopy) {
        writeBytes(cacheFile(), "cached copy\n");
        setModified(cacheFile(), modified);
    }

    const auto outcome = waitForOutcome(
        m_cache->read("record-2025.tsv",
                      downloadFails ? failingDownload() : textDownload("downloaded\n"), force));
    // Every row downloads exactly once: the first two because there is no fresh copy, the last two
    // because they are forced.
    QCOMPARE(m_downloads, 1);
    if (expected.isEmpty()) {
        const auto failure = outcome.failureAs<DownloadBroke>();
        QVERIFY(failure);
        QCOMPARE(failure->what(), "server unreachable");
        // A failed download with no earlier copy leaves no file behind.
        QVERIFY(!QFileInfo::exists(cacheFile()));
        return;
    }
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.value->text.toString(), expected);
    QCOMPARE(contents(cacheFile()), expected.toUtf8());
    if (downloadFails) {
        // The fallback keeps the old modification time, so the next read still sees the copy as
        // stale and downloads again.
        QCOMPARE(modifiedMicros(cacheFile()), modified); // left untouched: still old
        // The caller learns that it got the old copy, and of when.
        QCOMPARE(outcome.value->staleCopyMicros, std::optional<std::int64_t>(modified));
    } else {
        QCOMPARE(outcome.value->staleCopyMicros, std::nullopt);
    }
}

// An empty download is stored as a zero-length file and later served as a valid fresh copy, not
// treated as missing.
void TestRecordFileCache::emptyDownloadIsCachedAndFresh() {
    const auto first = waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("")));
    QCOMPARE(first.value->toString(), QString());
    QVERIFY(first.value->isEmpty());
    QVERIFY(QFileInfo(cacheFile()).isFile());
    QCOMPARE(QFileInfo(cacheFile()).size(), 0);

    // One hour after the write is within the one-day limit, so "other" is never downloaded.
    m_clock->now = modifiedMicros(cacheFile()) + hour;
    const auto second =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("other")));
    QCOMPARE(second.value->toString(), QString());
    QVERIFY(second.value->isEmpty());
    QCOMPARE(m_downloads, 1);
}

void TestRecordFileCache::clearAllRemovesEverything() {
    QVERIFY(waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("a\n"))).value);
    writeBytes(cacheDirectory() + "/nested/deeper/file.txt", "x");
    // Makes the copy fresh, so the second download below can only be due to clearAll().
    m_clock->now = modifiedMicros(cacheFile());

    // Removes the whole cache directory, nested subdirectories included, while the base directory
    // survives.
    QVERIFY(!waitForOutcome(m_cache->clearAll()).failure);
    QVERIFY(!QFileInfo::exists(cacheDirectory()));
    QVERIFY(QFileInfo::exists(m_base->path()));

    const auto again =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("b\n")));
    QCOMPARE(again.value->toString(), "b\n");
    QCOMPARE(m_downloads, 2);
}

// Clearing when the cache directory was never created succeeds and leaves siblings in the base
// directory alone.
void TestRecordFileCache::clearAllWithoutDirectoryDoesNothing() {
    writeBytes(m_base->path() + "/neighbour.txt", "kept");
    QVERIFY(!waitForOutcome(m_cache->clearAll()).failure);
    QVERIFY(!QFileInfo::exists(cacheDirectory()));
    QCOMPARE(contents(m_base->path() + "/neighbour.txt"), "kept");
}

void TestRecordFileCache::failedWriteKeepsThePreviousCopy() {
    writeBytes(cacheFile(), "previous copy\n");
    const std::int64_t modified = m_clock->now - 7 * day;
    setModified(cacheFile(), modified);
    // 36 bytes × 2000 = 72,000 bytes, far past the 4096-byte limit below.
    const QString large = QString("2025-01-01 00:00\tApp\tx\tuser\ty\tLinux\n").repeated(2000);

    TaskOutcome<Utf8Text> outcome;
    {
        // The limit is scoped to this block, so it applies only while the cache downloads and
        // writes, not during the checks that follow.
        const FileSizeLimit nearlyFullDisk(4096);
        outcome = waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload(large)));
    }
    QVERIFY(!outcome.failure);
    QCOMPARE(m_downloads, 1);
    QCOMPARE(outcome.value->toString(), "previous copy\n");
    QCOMPARE(contents(cacheFile()), "previous copy\n");
    // The week-old copy keeps its content and time; no hidden or partial file remains beside it.
    QCOMPARE(modifiedMicros(cacheFile()), modified);
    QCOMPARE(QDir(cacheDirectory()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"record-2025.tsv"});
}

void TestRecordFileCache::failedWriteWithoutCopyFails() {
    // A regular file at the directory's path makes creating the cache directory fail.
    writeBytes(cacheDirectory(), "a file where the directory belongs");

    const auto outcome =
        waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload("a\n")));
    QCOMPARE(m_downloads, 1);
    const auto failure = outcome.failureAs<FileAccessException>();
    QVERIFY(failure);
    // The error names the directory that could not be made, not the cache file.
    QCOMPARE(failure->path(), cacheDirectory());
    QVERIFY(QString::fromUtf8(failure->what()).contains(cacheDirectory()));
}

void TestRecordFileCache::fullDiskWithoutCopyNamesFileAndReason() {
    const QString large = QString("2025-01-01 00:00\tApp\tx\tuser\ty\tLinux\n").repeated(2000);

    TaskOutcome<Utf8Text> outcome;
    {
        const FileSizeLimit nearlyFullDisk(4096);
        outcome = waitForOutcome(m_cache->getOrDownload("record-2025.tsv", textDownload(large)));
    }
    const auto failure = outcome.failureAs<FileAccessException>();
    QVERIFY(failure);
    QCOMPARE(failure->path(), cacheFile());
    // What the system said, as strerror words it: the limit stands in for a full disk.
    QCOMPARE(failure->reason(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    // The message is the reason, a colon and the file path; no partial file is left.
    QCOMPARE(failure->text(), failure->reason() + ": " + cacheFile());
    QVERIFY(!QFileInfo::exists(cacheFile()));
    QCOMPARE(QDir(cacheDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestRecordFileCache::unreadableFreshCopy_data() {
    // An empty value means a directory is created at the cache file's own path.
    QTest::addColumn<QByteArray>("copy"); // empty: a directory stands where the file belongs
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("downloadFails");
    QTest::addColumn<QString>(
        "expected"); // "!download": the download's failure, "!file": a file failure

    // A copy that fails validation counts as no copy at all: the cache downloads. If that download
    // fails, the download's error wins, and if writing over a directory fails, the file error
    // wins.
    const QByteArray invalid = "2025-01-01\tApp\xff\xfe\tx\tu\ty\tLinux\n";
    const QByteArray truncated = "2025-01-01\tCaf\xc3";
    QTest::newRow("invalid UTF-8, download succeeds")
        << invalid << false << false << "downloaded\n";
    QTest::newRow("sequence cut off at the end, download succeeds")
        << truncated << false << false << "downloaded\n";
    QTest::newRow("invalid UTF-8, download fails") << invalid << false << true << "!download";
    QTest::newRow("directory, download fails") << QByteArray() << false << true << "!download";
    QTest::newRow("directory, download succeeds, write fails")
        << QByteArray() << false << false << "!file";
    // A stale copy is only read as the fallback, and its read failure is what the caller sees.
    QTest::newRow("stale invalid UTF-8, download fails") << invalid << true << true << "!file";
}

void TestRecordFileCache::unreadableFreshCopy() {
    QFETCH(QByteArray, copy);
    QFETCH(bool, stale);
    QFETCH(bool, downloadFails);
    QFETCH(QString, expected);
    if (copy.isEmpty())
        QVERIFY(QDir().mkpath(cacheFile()));
    else
        writeBytes(cacheFile(), copy);
    // 48 hours is past the one-day limit, one hour within it.
    setModified(cacheFile(), m_clock->now - (stale ? 48 * hour : hour));

    const auto outcome = waitForOutcome(m_cache->getOrDownload(
        "record-2025.tsv", downloadFails ? failingDownload() : textDownload("downloaded\n")));
    QCOMPARE(m_downloads, 1);
    if (expected == "!download") {
        QVERIFY(outcome.failureAs<DownloadBroke>());
    } else if (expected == "!file") {
        const auto failure = outcome.failureAs<FileAccessException>();
        QVERIFY(failure);
        QCOMPARE(failure->path(), cacheFile());
    } else {
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.value->toString(), expected);
        QCOMPARE(contents(cacheFile()), expected.toUtf8());
    }
}

void TestRecordFileCache::baseDirectoryFailureReachesTheCaller() {
    // A failing base-directory task stops the cache before any download, and its own exception
    // reaches both getOrDownload() and clearAll() unchanged.
    RecordFileCache cache(failDirectory, m_clock);
    const auto read = waitForOutcome(cache.getOrDownload("record-2025.tsv", textDownload("a")));
    QVERIFY(read.failureAs<DownloadBroke>());
    QCOMPARE(m_downloads, 0);
    QVERIFY(waitForOutcome(cache.clearAll()).failureAs<DownloadBroke>());
}

void TestRecordFileCache::streamedDownload_data() {
    QTest::addColumn<bool>("hasCopy");
    QTest::addColumn<bool>("failHalfway");
    QTest::addColumn<bool>("invalid");

    QTest::newRow("complete, valid") << true << false << false;
    // Invalid sequences are passed on in the form Utf8Text::lenient() gives them, both to the sink
    // and to the stored file.
    QTest::newRow("complete, invalid sequences repaired") << false << false << true;
    QTest::newRow("cut halfway, older copy") << true << true << false;
    QTest::newRow("cut halfway, no copy") << false << true << false;
}

// A download goes to the sink as it arrives; it becomes the cached copy only once complete,
// and a download cut halfway restarts the sink with the older copy, which stays untouched.
void TestRecordFileCache::streamedDownload() {
    QFETCH(bool, hasCopy);
    QFETCH(bool, failHalfway);
    QFETCH(bool, invalid);
    const QByteArray copy = "2025-01-01 00:00\tOld\tx\tu\ty\tLinux\n";
    const std::int64_t copyModified = m_clock->now - 7 * day;
    if (hasCopy) {
        writeBytes(cacheFile(), copy);
        setModified(cacheFile(), copyModified);
    }
    const QByteArray downloaded = largeText(invalid);
    auto sink = std::make_shared<RecordingSink>();

    const auto outcome = waitForOutcome(m_cache->stream(
        "record-2025.tsv",
        [&](DownloadWriter& writer) { return writeInPieces(writer, downloaded, failHalfway); },
        sink));
    // A file remains unless there was no copy and the download was cut.
    QCOMPARE(QDir(cacheDirectory()).entryList(QDir::Files | QDir::Hidden),
             hasCopy || !failHalfway ? QStringList{"record-2025.tsv"} : QStringList());
    QCOMPARE(sink->invalidPieces, 0);
    if (!failHalfway) {
        QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
        QCOMPARE(outcome.value->staleCopyMicros, std::nullopt);
        const QByteArray expected = Utf8Text::lenient(downloaded).bytes();
        QVERIFY(sink->text == expected);
        QVERIFY(contents(cacheFile()) == expected);
        QVERIFY(sink->finished);
        // A single restart at the start; the streamed bytes were never discarded.
        QCOMPARE(sink->restarts, 1);
        QCOMPARE(sink->expected, downloaded.size());
        // At least two pieces show that the text arrived as it was written rather than all at the
        // end.
        QVERIFY(sink->pieces >= 2);
        return;
    }
    if (!hasCopy) {
        QVERIFY(outcome.failureAs<DownloadBroke>());
        return;
    }
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QCOMPARE(outcome.value->staleCopyMicros, std::optional<std::int64_t>(copyModified));
    QCOMPARE(sink->text, copy);
    // Two restarts: once for the download, once more when the sink is refilled from the older
    // copy.
    QCOMPARE(sink->restarts, 2);
    QVERIFY(sink->finished);
    QCOMPARE(contents(cacheFile()), copy);
    // The fallback copy keeps its week-old time, and its date is reported as stale.
    QCOMPARE(modifiedMicros(cacheFile()), copyModified);
}

void TestRecordFileCache::streamedCopyComesInValidPieces_data() {
    QTest::addColumn<bool>("invalid");
    QTest::newRow("valid copy") << false;
    QTest::newRow("invalid bytes after a megabyte") << true;
}

// A fresh copy of several MiB comes in pieces of whole sequences; one found invalid halfway
// is no copy, and the download that replaces it restarts the sink.
void TestRecordFileCache::streamedCopyComesInValidPieces() {
    QFETCH(bool, invalid);
    const QByteArray copy = largeText(invalid);
    writeBytes(cacheFile(), copy);
    // One hour old, so the copy is fresh and normally served without a download.
    setModified(cacheFile(), m_clock->now - hour);
    auto sink = std::make_shared<RecordingSink>();

    const auto outcome = waitForOutcome(m_cache->stream(
        "record-2025.tsv",
        [&](DownloadWriter& writer) {
            ++m_downloads;
            return writeInPieces(writer, "downloaded\n", false);
        },
        sink));
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QCOMPARE(sink->invalidPieces, 0);
    QVERIFY(sink->finished);
    if (invalid) {
        QCOMPARE(m_downloads, 1);
        // The invalid copy is dropped partway through and the sink restarts for the download, so
        // only the downloaded text remains.
        QCOMPARE(sink->restarts, 2);
        QCOMPARE(sink->text, QByteArray("downloaded\n"));
        return;
    }
    QCOMPARE(m_downloads, 0);
    QCOMPARE(sink->restarts, 1);
    // A valid fresh copy goes out in more than two pieces with no download, and the size announced
    // to the sink is the file size.
    QCOMPARE(sink->expected, copy.size());
    QVERIFY(sink->pieces > 2);
    QVERIFY(sink->text == copy);
}

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestRecordFileCache)
#include "tst_record_file_cache.moc"
