// tallyscope-ingest: year files into a ClickHouse database, for the dashboard and the report.

#include "ingest_options.h"
#include "ingest_progress.h"

#include "data/cache/file_access_exception.h"
#include "data/cache/local_year_file.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/year_ingest.h"
#include "data/loader/curl_http_client.h"
#include "data/records/year_file_stream.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

using namespace tallyscope;

namespace {

// Read and parsed a MiB at a time, off the thread whose event loop runs the transfers.
constexpr qsizetype pieceBytes = 1024 * 1024;

// Inserts a space before every third digit from the right, so 1234567 becomes "1 234 567". The
// loop stops before position 0, so no leading space is added.
QString grouped(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

// Every awaited task or future is made in a statement of its own (GCC 12), and no coroutine
// returns from inside a try block.
QCoro::Task<> ingestFile(const IngestTarget& target, const QString& path, int year,
                         IngestProgress& progress) {
    LocalYearFile file(path);
    QCoro::Task<std::unique_ptr<YearIngest>> starting = YearIngest::start(target, year, path);
    std::unique_ptr<YearIngest> ingest = co_await starting;
    progress.startFile(path, file.size());
    QElapsedTimer took;
    took.start();
    std::exception_ptr failure;
    // The next batch is read and parsed on the pool while the last one goes to the server:
    // the stream fills `records`, and a full batch changes places with `ready`.
    RecordList records;
    RecordList ready;
    // Both lists get the same capacity, so swapping them never hands the reader a smaller list.
    // The room is a full batch plus a margin that grows with the piece size.
    records.reserve(std::size_t(YearIngest::batchRuns) + pieceBytes / 14 + 1);
    ready.reserve(records.capacity());
    YearFileStream stream(records, pieceBytes);
    std::exception_ptr readFailure;
    // Starts a pool task that reads pieces into `records` until it holds a full batch or the file
    // ends. The task returns true only when a full batch was reached, so false marks the last
    // batch. The task captures locals by reference, so it must finish before they go away.
    const auto readBatch = [&] {
        return QtConcurrent::run([&] {
            try {
                while (qsizetype(records.size()) < YearIngest::batchRuns) {
                    if (!file.readPiece(stream))
                        return false;
                }
                return true;
            } catch (const std::length_error& error) {
                // A pool of names is full: the file fails as the report fails it, before a
                // run is stored under an id that names another.
                readFailure = std::make_exception_ptr(
                    FileAccessException(path, QString::fromUtf8(error.what())));
                return false;
            } catch (...) {
                // Kept rather than thrown from the pool thread, so the coroutine rethrows it on
                // its own side after the await.
                readFailure = std::current_exception();
                return false;
            }
        });
    };
    QFuture<bool> reading = readBatch();
    try {
        bool more = true;
        while (more) {
            // readFailure is read only after this await, once the task that writes it has
            // finished.
            more = co_await reading;
            if (readFailure)
                std::rethrow_exception(readFailure);
            // Taken before the next read starts, because that read advances the file from the pool
            // thread.
            const qint64 bytesRead = file.bytesRead();
            // After the swap, `ready` holds the full batch and `records` holds the list cleared
            // last round. That lets the next read start while `ready` is being sent.
            std::swap(records, ready);
            if (more)
                reading = readBatch();
            QCoro::Task<> adding = ingest->add(ready);
            co_await adding;
            ready.clear();
            progress.update(bytesRead, ingest->runs());
        }
        // A file that had bytes but yielded no run fails instead of finishing, so the year's
        // stored runs stay as they were. An empty file passes this check.
        if (file.bytesRead() > 0 && ingest->runs() == 0) {
            throw FileAccessException(
                path, QStringLiteral("None of its %1 bytes is a valid line, so the runs of %2 "
                                     "are left as they were")
                          .arg(grouped(file.bytesRead()))
                          .arg(year));
        }
        QCoro::Task<> finishing = ingest->finish();
        co_await finishing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The batch being read uses the file and the stream.
    reading.waitForFinished();
    progress.endFile();
    // co_await is not allowed in a catch handler, so the exception is kept above and the abandon
    // is awaited here. This happens after the reader has stopped and the progress line is cleared.
    if (failure) {
        QCoro::Task<> abandoning = ingest->abandon();
        co_await abandoning;
        std::rethrow_exception(failure);
    }
    const double seconds = double(took.nsecsElapsed()) / 1e9;
    std::printf("%s: %s runs of %d in %.1f s (%s runs a second)\n", qPrintable(path),
                qPrintable(grouped(ingest->runs())), year, seconds,
                qPrintable(grouped(qint64(double(ingest->runs()) / std::max(seconds, 1e-3)))));
    std::fflush(stdout);
}

// Connects to the main server and to each shard through one shared HTTP client, prepares the
// database, then ingests the files one after another. The first failure skips the remaining files
// and becomes exit status 1.
QCoro::Task<int> ingestAll(IngestOptions options) {
    IngestProgress progress(stderr);
    std::exception_ptr failure;
    try {
        auto http = std::make_shared<CurlHttpClient>();
        const ClickHouseEndpoint entry =
            ClickHouseEndpoint::parse(options.clickhouse, options.database);
        IngestTarget target{ClickHouseClient(entry, http), {}, options.cluster};
        for (const QString& shard : options.shards)
            target.shards << ClickHouseClient(ClickHouseEndpoint::parse(shard, entry.database),
                                              http);
        QCoro::Task<> preparing = prepareDatabase(target);
        co_await preparing;
        for (const QString& path : options.files) {
            QCoro::Task<> ingesting = ingestFile(target, path, *yearOfFileName(path), progress);
            co_await ingesting;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return 0;
    // The stored exception is rethrown only to choose its message by type, with the specific types
    // ahead of std::exception. An exception of none of these types prints nothing and still
    // returns 1.
    try {
        std::rethrow_exception(failure);
    } catch (const ClickHouseException& error) {
        std::fprintf(stderr, "tallyscope-ingest: %s\n", error.what());
    } catch (const FileAccessException& error) {
        std::fprintf(stderr, "tallyscope-ingest: %s: %s\n", qPrintable(error.path()),
                     qPrintable(error.reason()));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tallyscope-ingest: %s\n", std::strerror(ENOMEM));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tallyscope-ingest: %s\n", error.what());
    }
    co_return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, so that only the options reach the parser.
    arguments.removeFirst();

    IngestOptions options;
    try {
        options = IngestOptions::parse(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tallyscope-ingest: %s\n%s", error.what(), IngestOptions::usage());
        // Usage errors end with status 2, apart from the status 1 of a failed ingest.
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? IngestOptions::helpText() : IngestOptions::versionText(), stdout);
        // Status 1 when standard output cannot be flushed, for example into a closed pipe.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // QCoro::waitFor runs an event loop until the task ends, so the transfers awaited inside it
    // progress on this thread.
    return QCoro::waitFor(ingestAll(std::move(options)));
}
