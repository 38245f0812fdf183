#include "data/cache/download_writer.h"

#include "data/cache/file_access_exception.h"
#include "data/records/utf8_text.h"

#include <QCoroFuture>
#include <QDir>
#include <QObject>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes until everything is written or a write fails. A write cut short by a full disk
// reports no error of its own; only the next one tells why.
bool writeAll(QFileDevice& file, QByteArrayView bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += qsizetype(count);
    }
    return true;
}

} // namespace

// What the pieces work on: touched by one worker at a time, and by the writer's thread only
// while no piece is at work.
struct DownloadWriter::Shared {
    QString directory;
    QString path;
    std::shared_ptr<TextSink> sink;
    // Made on the writer's thread, written on the workers'; a QSaveFile goes through a
    // temporary file that vanishes unless committed.
    std::unique_ptr<QSaveFile> file;
    // The start of a multi-byte sequence that the last piece did not finish.
    QByteArray carry;
    bool started = false;
    std::exception_ptr failure;

    void runPiece(QByteArray bytes, bool last, qint64 expected);
    std::exception_ptr commitFile();
};

void DownloadWriter::Shared::runPiece(QByteArray bytes, bool last, qint64 expected) {
    if (failure)
        return;
    try {
        if (!started) {
            started = true;
            sink->restart();
            if (!QDir().mkpath(directory))
                throw FileAccessException(directory, QStringLiteral("Cannot create the directory"));
            // Unbuffered: a buffered flush cut short by a full disk loses the system's reason.
            if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                throw FileAccessException(path, file->errorString());
        }
        if (expected >= 0)
            sink->expect(expected);
        if (!carry.isEmpty()) {
            bytes.prepend(carry);
            carry.clear();
        }
        if (!last) {
            const qsizetype end = utf8PieceEnd(bytes);
            carry = bytes.sliced(end);
            bytes.truncate(end);
        }
        if (!bytes.isEmpty()) {
            const Utf8Text text = Utf8Text::lenient(std::move(bytes));
            if (!writeAll(*file, text.bytes()))
                throw FileAccessException(path, file->errorString());
            sink->take(text.bytes());
        }
        if (last)
            sink->finish();
    } catch (...) {
        failure = std::current_exception();
    }
}

std::exception_ptr DownloadWriter::Shared::commitFile() {
    try {
        if (!file->flush()) {
            const QString reason = file->errorString();
            file->cancelWriting();
            throw FileAccessException(path, reason);
        }
        if (::fsync(file->handle()) != 0) {
            const QString reason = systemError(errno);
            file->cancelWriting();
            throw FileAccessException(path, reason);
        }
        if (!file->commit())
            throw FileAccessException(path, file->errorString());
        // Makes the rename itself durable; the data is already safe, so a failure here is moot.
        const int directoryHandle = ::open(QFile::encodeName(directory).constData(), O_RDONLY);
        if (directoryHandle >= 0) {
            ::fsync(directoryHandle);
            ::close(directoryHandle);
        }
        return {};
    } catch (...) {
        return std::current_exception();
    }
}

DownloadWriter::DownloadWriter(QString directory, QString path, std::shared_ptr<TextSink> sink)
    : m_shared(std::make_shared<Shared>())
    , m_pieceWatcher(std::make_unique<QFutureWatcher<void>>()) {
    QObject::connect(m_pieceWatcher.get(), &QFutureWatcher<void>::finished, m_pieceWatcher.get(),
                     [this] { pieceDone(); });
    m_shared->directory = std::move(directory);
    m_shared->file = std::make_unique<QSaveFile>(path);
    m_shared->path = std::move(path);
    m_shared->sink = std::move(sink);
}

// A piece still at work keeps what it works on; its end is no longer heard of.
DownloadWriter::~DownloadWriter() = default;

void DownloadWriter::expect(qint64 bytes) {
    m_expected = bytes;
}

void DownloadWriter::write(QByteArrayView bytes) {
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_finishing || m_cancelled)
        throw std::logic_error("A download was written to after it had finished");
    m_waiting.append(bytes);
    m_size += bytes.size();
    if (!m_running && m_waiting.size() >= pieceBytes)
        startPiece(false);
}

bool DownloadWriter::isBusy() const {
    return m_running && m_waiting.size() >= maxWaitingBytes;
}

void DownloadWriter::setOnReady(std::function<void()> onReady) {
    m_onReady = std::move(onReady);
}

void DownloadWriter::startPiece(bool last) {
    m_running = true;
    QFuture<void> piece =
        QtConcurrent::run([shared = m_shared, bytes = std::exchange(m_waiting, QByteArray()), last,
                           expected = std::exchange(m_expected, -1)]() mutable {
            shared->runPiece(std::move(bytes), last, expected);
        });
    m_piece = piece;
    m_pieceWatcher->setFuture(piece);
}

void DownloadWriter::pieceDone() {
    m_running = false;
    if (m_shared->failure && !m_failure)
        m_failure = m_shared->failure;
    if (m_cancelled)
        return;
    if (m_finishing) {
        if (!m_lastStarted) {
            m_lastStarted = true;
            startPiece(true);
        } else {
            m_finished.finish();
        }
        return;
    }
    if (!m_failure && m_waiting.size() >= pieceBytes)
        startPiece(false);
    if (m_onReady)
        m_onReady();
}

QCoro::Task<> DownloadWriter::finish() {
    if (m_cancelled)
        throw std::logic_error("A cancelled download was finished");
    if (!m_finishing) {
        m_finishing = true;
        m_finished.start();
        if (!m_running) {
            m_lastStarted = true;
            startPiece(true);
        }
    }
    QFuture<void> done = m_finished.future();
    co_await done;
    if (m_failure)
        std::rethrow_exception(m_failure);
}

QCoro::Task<> DownloadWriter::commit() {
    QCoro::Task<> finishing = finish();
    co_await finishing;
    QFuture<std::exception_ptr> committing =
        QtConcurrent::run([shared = m_shared] { return shared->commitFile(); });
    const std::exception_ptr failure = co_await committing;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DownloadWriter::cancel() {
    m_cancelled = true;
    if (m_running) {
        QFuture<void> piece = m_piece;
        co_await piece;
    }
}

} // namespace tallyscope
