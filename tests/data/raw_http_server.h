#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/socket.h>

namespace tallyscope::testing {

// A loopback HTTP server that answers every request with bytes written by hand, so a test can
// send what no well-behaved server would: a body cut short, conflicting lengths, a reset.
// Each answer ends its connection. Runs on the test's own event loop.
class RawHttpServer {
public:
    enum class Ending {
        close, // an orderly close (FIN) once everything is written
        reset, // a reset (RST) once everything is written
        hold,  // the connection stays open and silent
    };

    struct Answer {
        QByteArray head; // status line and header lines, without the blank line
        QByteArray body;
        Ending ending = Ending::close;
        // The body in pieces of `pieceSize` bytes `pieceInterval` apart (0: all at once).
        qsizetype pieceSize = 0;
        std::chrono::milliseconds pieceInterval{0};
        // After the body, chunks of 64 KiB for as long as the client reads.
        bool endless = false;
        // The head too goes in pieces, as the body does.
        bool dripHead = false;
    };

    using Script = std::function<Answer(const QByteArray& request)>;

    explicit RawHttpServer(Script script)
        : m_script(std::move(script)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server,
                         [this] { acceptPending(); });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString& path = QStringLiteral("/record-2026.tsv")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests() const { return m_requests; }
    QByteArray lastRequest() const { return m_lastRequest; }

    // "HTTP/1.1 200 OK" with the given header lines.
    static QByteArray head(const QList<QByteArray>& headers, const QByteArray& status = "200 OK") {
        QByteArray text = "HTTP/1.1 " + status;
        for (const QByteArray& header : headers)
            text += "\r\n" + header;
        return text;
    }

    static QByteArray chunk(const QByteArray& data) {
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }

private:
    void acceptPending() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                const bool answered = request->contains("\r\n\r\n");
                *request += socket->readAll();
                if (!answered && request->contains("\r\n\r\n")) {
                    ++m_requests;
                    m_lastRequest = *request;
                    answer(socket, m_script(*request));
                }
            });
        }
    }

    static void answer(QTcpSocket* socket, Answer answer) {
        const QByteArray head = answer.head + "\r\n\r\n";
        if (answer.pieceInterval.count() == 0 || answer.pieceSize <= 0) {
            socket->write(head);
            socket->write(answer.body);
            finishWhenWritten(socket, answer);
            return;
        }
        if (!answer.dripHead)
            socket->write(head);
        auto* timer = new QTimer(socket);
        auto remaining =
            std::make_shared<QByteArray>(answer.dripHead ? head + answer.body : answer.body);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, remaining, answer] {
            socket->write(remaining->left(answer.pieceSize));
            remaining->remove(0, answer.pieceSize);
            if (remaining->isEmpty()) {
                timer->stop();
                finishWhenWritten(socket, answer);
            }
        });
        timer->start(answer.pieceInterval);
    }

    static void finishWhenWritten(QTcpSocket* socket, const Answer& answer) {
        const Ending ending = answer.ending;
        const bool endless = answer.endless;
        auto onWritten = [socket, ending, endless] {
            if (socket->bytesToWrite() > 0)
                return;
            if (endless && socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(chunk(QByteArray(64 * 1024, 'x')));
                return;
            }
            QObject::disconnect(socket, &QTcpSocket::bytesWritten, socket, nullptr);
            end(socket, ending);
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, onWritten);
        if (socket->bytesToWrite() == 0)
            QTimer::singleShot(0, socket, onWritten);
    }

    static void end(QTcpSocket* socket, Ending ending) {
        switch (ending) {
        case Ending::close:
            socket->disconnectFromHost();
            break;
        case Ending::reset: {
            // Linger on with a zero time-out: close() then sends a reset instead of a FIN.
            const linger abortive{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                         sizeof abortive);
            socket->abort();
            socket->deleteLater();
            break;
        }
        case Ending::hold:
            break;
        }
    }

    QTcpServer m_server;
    Script m_script;
    int m_requests = 0;
    QByteArray m_lastRequest;
};

} // namespace tallyscope::testing
