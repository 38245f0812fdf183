#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct z_stream_s;

namespace tallyscope {

// Collects a response body as it arrives and undoes its content coding (gzip or deflate) on
// the way, so that a compressed body is never held twice. Knows whether compressed data ended
// with its end marker and checksum, the only proof that nothing of it is missing. Never
// holds more than `maxSize` bytes.
class BodyDecoder {
public:
    // `codings` as ResponseHead::contentCodings() gives them: none, "gzip", "x-gzip" or
    // "deflate"; any other makes problem() tell so.
    BodyDecoder(const QByteArrayList& codings, qint64 maxSize);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Room for a body of this many bytes, when it is within the limit.
    void reserve(qint64 size);

    // Takes the next bytes as received. Returns false, and problem() tells why, when they
    // cannot be decoded or the body grows beyond the limit; nothing is taken after that.
    bool add(QByteArrayView data);
    // After the last byte: false when compressed data stopped before its end (problem() tells).
    bool finish();

    const QString& problem() const noexcept { return m_problem; }
    bool isCompressed() const noexcept { return m_stream != nullptr; }
    // Compressed data arrived and ended with its end marker.
    bool hasEnded() const noexcept { return m_ended; }
    qint64 size() const noexcept { return m_body.size(); }
    QByteArray takeBody() { return std::move(m_body); }

private:
    struct StreamEnd {
        void operator()(z_stream_s* stream) const;
    };

    bool fail(const QString& problem);
    bool inflateMore(QByteArrayView data);

    QByteArray m_body;
    std::unique_ptr<z_stream_s, StreamEnd> m_stream;
    bool m_gzip = false;
    bool m_ended = false;
    qint64 m_compressedBytes = 0;
    qint64 m_maxSize;
    QString m_problem;
};

// "the body is larger than the limit of 4 GiB"
QString bodyTooLargeText(qint64 maxSize);

} // namespace tallyscope
