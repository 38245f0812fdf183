#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct z_stream_s;

namespace tallyscope {

// Undoes the content coding of a response body (gzip or deflate) as it arrives, a slice at a
// time, so that neither the compressed nor the decoded body is ever held whole. Knows whether
// compressed data ended with its end marker and checksum, the only proof that nothing of it is
// missing. Fails once more than `maxSize` bytes have come out.
class BodyDecoder {
public:
    // `codings` as ResponseHead::contentCodings() gives them: none, "gzip", "x-gzip" or
    // "deflate"; any other makes problem() tell so.
    BodyDecoder(const QByteArrayList& codings, qint64 maxSize);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Decodes from the front of `input`, which it shortens by what it used, until the input is
    // used up or `maxOutput` bytes have come out. The bytes stay valid until the next call: a
    // part of `input` itself when nothing is compressed. Gives nothing and sets problem() when
    // the input cannot be decoded or the body grows beyond the limit; nothing is taken after
    // that.
    QByteArrayView decode(QByteArrayView& input, qsizetype maxOutput);
    // Decoded bytes that zlib holds back for want of room: decode() gives them without input.
    bool hasPendingOutput() const noexcept { return m_pendingOutput; }
    // After the last byte: false when compressed data stopped before its end (problem() tells).
    bool finish();

    const QString& problem() const noexcept { return m_problem; }
    bool isCompressed() const noexcept { return m_stream != nullptr; }
    // Compressed data arrived and ended with its end marker.
    bool hasEnded() const noexcept { return m_ended; }
    // The bytes decoded so far.
    qint64 size() const noexcept { return m_decodedBytes; }

private:
    struct StreamEnd {
        void operator()(z_stream_s* stream) const;
    };

    bool fail(const QString& problem);
    QByteArrayView inflateSome(QByteArrayView& input, qsizetype maxOutput);

    QByteArray m_output;
    std::unique_ptr<z_stream_s, StreamEnd> m_stream;
    bool m_gzip = false;
    bool m_ended = false;
    bool m_pendingOutput = false;
    qint64 m_compressedBytes = 0;
    qint64 m_decodedBytes = 0;
    qint64 m_maxSize;
    QString m_problem;
};

// "the body is larger than the limit of 4 GiB"
QString bodyTooLargeText(qint64 maxSize);

} // namespace tallyscope
