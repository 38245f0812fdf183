#pragma once

#include "data/cache/text_sink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace tallyscope {

// The cache's side of one download. Takes the body's bytes as they arrive, on the thread that
// made it; on worker threads, one piece after another, makes them valid UTF-8 (every invalid
// sequence becomes U+FFFD, as Utf8Text::lenient has it), writes them to a temporary file beside
// the cached copy and hands them to the text sink. So a download of any size holds a few MiB of
// text at most. The copy is replaced only by commit(); a writer destroyed without it leaves the
// copy as it was and no temporary file behind.
class DownloadWriter {
public:
    // Bytes handed to a worker at once, and the most that may wait beside the worker's piece
    // before isBusy() asks the download to wait.
    static constexpr qsizetype pieceBytes = qsizetype(1) << 20;
    static constexpr qsizetype maxWaitingBytes = qsizetype(4) << 20;

    // `path`: the cached copy's file in `directory`, which is made when missing.
    DownloadWriter(QString directory, QString path, std::shared_ptr<TextSink> sink);
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    // The size the body is announced to have, passed on to TextSink::expect.
    void expect(qint64 bytes);
    // Takes the next bytes of the body. Throws instead the failure of an earlier piece (the
    // file cannot be written, the sink threw).
    void write(QByteArrayView bytes);
    // So much waits for the worker that the download should wait until onReady is called.
    bool isBusy() const;
    // Called on the writer's thread whenever a piece is done, so a waiting download goes on.
    void setOnReady(std::function<void()> onReady);
    // The bytes taken so far.
    qint64 size() const noexcept { return m_size; }

    // Waits until every byte taken is written and handed to the sink and the sink has finished;
    // throws the first failure. Nothing may be written after it.
    QCoro::Task<> finish();
    // finish(), then the temporary file, flushed to the storage device, replaces the copy.
    // Throws FileAccessException when that fails, leaving the copy as it was.
    QCoro::Task<> commit();
    // Stops: waits for the piece at work, if any, and hands nothing more to the sink.
    QCoro::Task<> cancel();

private:
    struct Shared;

    void startPiece(bool last);
    void pieceDone();

    std::shared_ptr<Shared> m_shared;
    // Hears of the piece at work; destroyed with the writer, it silences that piece's end.
    std::unique_ptr<QFutureWatcher<void>> m_pieceWatcher;
    QByteArray m_waiting;
    qint64 m_size = 0;
    qint64 m_expected = -1;
    bool m_running = false;
    bool m_finishing = false;
    bool m_lastStarted = false;
    bool m_cancelled = false;
    QFuture<void> m_piece;
    QPromise<void> m_finished;
    std::exception_ptr m_failure;
    std::function<void()> m_onReady;
};

} // namespace tallyscope
