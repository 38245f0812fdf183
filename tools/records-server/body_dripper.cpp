/*
 * Delivers a response body slowly or only in part. Each dripper is parented to the responder's
 * socket, so it is deleted with the connection. drip sizes the pieces, starts the timer and sends
 * the first piece. Each timeout then writes and flushes the next piece until the whole body is
 * out.
 */
#include "body_dripper.h"

#include <QTcpSocket>

namespace tallyscope {

BodyDripper::BodyDripper(QHttpServerResponder&& responder, QByteArray body)
    : QObject(responder.socket())
    , m_responder(std::move(responder))
    , m_body(std::move(body)) {}

void BodyDripper::drip(QHttpServerResponder&& responder, QByteArray body, int intervalMs) {
    auto* dripper = new BodyDripper(std::move(responder), std::move(body));
    // Ceiling division. For example, 25 bytes gives 3-byte pieces, so the body goes out in nine
    // pieces rather than ten. An empty body gives a size of 1 and a single empty write.
    dripper->m_pieceSize =
        std::max<qsizetype>(1, (dripper->m_body.size() + pieceCount - 1) / pieceCount);
    connect(&dripper->m_timer, &QTimer::timeout, dripper, &BodyDripper::sendNextPiece);
    dripper->m_timer.start(intervalMs);
    // The first piece goes out at once, not one interval later.
    dripper->sendNextPiece();
}

void BodyDripper::stall(QHttpServerResponder&& responder, const QByteArray& body,
                        qsizetype length) {
    // Writes the prefix once and never starts the timer. The connection stays open until the
    // client closes it.
    auto* dripper = new BodyDripper(std::move(responder), body.left(length));
    dripper->m_responder.writeBody(dripper->m_body);
    dripper->m_responder.socket()->flush();
}

void BodyDripper::sendNextPiece() {
    const QByteArray piece = m_body.mid(m_sent, m_pieceSize);
    m_sent += piece.size();
    m_responder.writeBody(piece);
    m_responder.socket()->flush();
    if (m_sent >= m_body.size())
        m_timer.stop();
}

} // namespace tallyscope
