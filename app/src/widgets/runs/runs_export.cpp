/*
 * Exports a RunList to a file through the coroutine run(). It fetches pages on the calling thread,
 * and it opens, formats, writes and commits on the thread pool through one shared Output. start()
 * launches run() only when none is running; cancel() only sets a flag that the loop reads between
 * pages. After each await, a QPointer check ends the coroutine without touching members if the
 * export was deleted, while the pool lambdas' shared_ptr copies keep the Output alive. finished()
 * reports the first failure, otherwise saved or cancelled.
 */
#include "widgets/runs/runs_export.h"

#include "core/failure_text.h"
#include "data/aggregates/run_csv.h"
#include "frame/models/start_unawaited.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcRunsExport, "RunsExport")

} // namespace

// The file and the writer, shared with the pool's steps: they may outlive the export.
struct RunsExport::Output {
    explicit Output(const QString& path)
        : file(path) {}

    // Seeds the buffer with the CSV header, so the header goes out with the first write rather
    // than alone.
    std::optional<QString> open() {
        if (!file.open(QIODevice::WriteOnly)) {
            return file.errorString();
        }
        bytes = RunCsvWriter::header();
        return std::nullopt;
    }

    std::optional<QString> write(const std::vector<UsageRecord>& runs) {
        writer.append(bytes, runs);
        // A short write (a full disk) reports no error of its own until the next write, so
        // every byte must have been taken.
        for (qsizetype done = 0; done < bytes.size();) {
            // A write of zero counts as a failure, so the loop cannot spin on a device that takes
            // nothing.
            const qint64 count = file.write(bytes.constData() + done, bytes.size() - done);
            if (count <= 0) {
                return file.errorString();
            }
            done += qsizetype(count);
        }
        bytes.clear();
        return std::nullopt;
    }

    // Commits the file, or drops it.
    std::optional<QString> end(bool keep) {
        if (!keep) {
            // After cancelWriting, commit() discards the temporary file and leaves any existing
            // file at the path untouched.
            file.cancelWriting();
            file.commit();
            return std::nullopt;
        }
        // Flushes what is still buffered, such as the header alone when no page was written (a
        // list of zero runs).
        if (!bytes.isEmpty()) {
            if (std::optional<QString> failure = write({})) {
                return failure;
            }
        }
        if (!file.commit()) {
            return file.errorString();
        }
        return std::nullopt;
    }

    QSaveFile file;
    RunCsvWriter writer;
    QByteArray bytes;
};

// The total is read once here; a null list gives 0, so run() writes only the header and commits.
RunsExport::RunsExport(std::shared_ptr<RunList> list, QString path, QObject* parent)
    : QObject(parent)
    , m_list(std::move(list))
    , m_path(std::move(path))
    , m_total(m_list ? m_list->size() : 0) {}

RunsExport::~RunsExport() = default;

void RunsExport::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    // Cleared so that a cancel from an earlier run does not stop this one.
    m_cancelled = false;
    startUnawaited(run(), lcRunsExport(), QStringLiteral("Exporting runs"));
}

void RunsExport::cancel() {
    m_cancelled = true;
}

QCoro::Task<> RunsExport::run() {
    const QPointer<RunsExport> self(this);
    const auto output = std::make_shared<Output>(m_path);
    QFuture<std::optional<QString>> opening =
        QtConcurrent::run([output] { return output->open(); });
    std::optional<QString> failure = co_await opening;
    if (!self) {
        co_return;
    }
    qint64 written = 0;
    while (!failure && !m_cancelled && written < m_total) {
        QFuture<RunPage> fetching = m_list->rows(written, pageRuns);
        std::optional<RunPage> page;
        try {
            // An exception from the list's fetch becomes the failure text and ends the loop.
            page = co_await fetching;
        } catch (...) {
            failure = failureText(std::current_exception());
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            break;
        }
        const auto runs = qint64(page->runs.size());
        // An empty page, or one that does not start at the next unwritten row, stops the export
        // with a failure. For example, written 65536 and a page at offset 0 gives "the runs ended
        // after 65536 of N".
        if (runs == 0 || page->offset != written) {
            failure = QStringLiteral("the runs ended after %1 of %2").arg(written).arg(m_total);
            break;
        }
        QFuture<std::optional<QString>> writing = QtConcurrent::run(
            [output, page = *std::move(page)] { return output->write(page.runs); });
        failure = co_await writing;
        if (!self) {
            co_return;
        }
        // Advances by the rows actually returned, which may be fewer than pageRuns on the last
        // page.
        written += runs;
        Q_EMIT progressed(written, m_total);
    }
    const bool keep = !failure && !m_cancelled;
    QFuture<std::optional<QString>> ending =
        QtConcurrent::run([output, keep] { return output->end(keep); });
    std::optional<QString> ended = co_await ending;
    if (!self) {
        co_return;
    }
    // A failure from the loop takes precedence over one from committing.
    failure = failure ? failure : ended;
    // Cleared before finished() is emitted, so a handler can call start() again.
    m_running = false;
    if (failure) {
        Q_EMIT finished(Outcome::failed, *failure);
    } else {
        Q_EMIT finished(keep ? Outcome::saved : Outcome::cancelled, {});
    }
}

} // namespace tallyscope
