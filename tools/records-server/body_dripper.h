#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QObject>
#include <QTimer>

namespace tallyscope {

// Keeps a response open after its headers: sends the body in pieces on a timer, or only a
// part of it and then nothing. Lives as long as the connection (the socket is its parent).
class BodyDripper : public QObject {
    Q_OBJECT
public:
    static constexpr int pieceCount = 10;

    // Sends `body` in pieceCount pieces, one every `intervalMs`.
    static void drip(QHttpServerResponder&& responder, QByteArray body, int intervalMs);
    // Sends the first `length` bytes of the body and keeps the connection open.
    static void stall(QHttpServerResponder&& responder, const QByteArray& body, qsizetype length);

private:
    BodyDripper(QHttpServerResponder&& responder, QByteArray body);
    void sendNextPiece();

    QHttpServerResponder m_responder;
    QByteArray m_body;
    qsizetype m_sent = 0;
    qsizetype m_pieceSize = 1;
    QTimer m_timer;
};

} // namespace tallyscope
