/*
 * Decodes a response body a slice at a time. The constructor reads the Content-Encoding list and,
 * for gzip or deflate, opens a zlib stream; for no coding it opens none. decode() then either
 * passes plain bytes through under the size limit or hands them to inflateSome(), and finish()
 * checks that compressed data reached its end. The first failure is kept in m_problem and stops
 * all later decoding.
 */
#include "data/loader/body_decoder.h"

#include "data/loader/byte_count_text.h"

#include <zlib.h>

namespace tallyscope {

namespace {

// zlib's window bits: 15 for its own format (what HTTP calls deflate), plus 16 for gzip.
constexpr int zlibWindowBits = 15;
constexpr int gzipWindowBits = 15 + 16;

QString decompressionFailed(const QString& reason) {
    return QStringLiteral("Decompression failed: ") + reason;
}

} // namespace

QString bodyTooLargeText(qint64 maxSize) {
    return QStringLiteral("the body is larger than the limit of %1").arg(byteSizeText(maxSize));
}

void BodyDecoder::StreamEnd::operator()(z_stream_s* stream) const {
    inflateEnd(stream);
    delete stream;
}

BodyDecoder::BodyDecoder(const QByteArrayList& codings, qint64 maxSize)
    : m_maxSize(maxSize) {
    // With no coding no stream is made, so decode() passes bytes through unchanged.
    if (codings.isEmpty())
        return;
    const QByteArray& coding = codings.first();
    m_gzip = coding == "gzip" || coding == "x-gzip";
    // Only a single coding is accepted: a list of two fails even when both are known.
    if (codings.size() > 1 || (!m_gzip && coding != "deflate")) {
        m_problem = QStringLiteral("unsupported Content-Encoding \"%1\"")
                        .arg(QString::fromLatin1(codings.join(", ")));
        return;
    }
    auto* stream = new z_stream{};
    if (inflateInit2(stream, m_gzip ? gzipWindowBits : zlibWindowBits) != Z_OK) {
        // Init failed, so inflateEnd must not run on this stream; it is freed here instead of by
        // StreamEnd.
        delete stream;
        m_problem = decompressionFailed(QStringLiteral("cannot start zlib"));
        return;
    }
    m_stream.reset(stream);
}

BodyDecoder::~BodyDecoder() = default;

QByteArrayView BodyDecoder::decode(QByteArrayView& input, qsizetype maxOutput) {
    if (!m_problem.isEmpty())
        return {};
    if (m_stream) {
        const qsizetype offered = input.size();
        const QByteArrayView output = inflateSome(input, maxOutput);
        // Counting consumed input lets finish() tell a truncated stream from a body that never
        // carried any compressed bytes.
        m_compressedBytes += offered - input.size();
        return output;
    }
    // The limit is checked before any bytes are taken: with a limit of 10 and 8 already decoded, a
    // 4-byte slice fails, since 12 > 10.
    const QByteArrayView output = input.first(qMin(input.size(), maxOutput));
    if (m_decodedBytes + output.size() > m_maxSize) {
        fail(bodyTooLargeText(m_maxSize));
        return {};
    }
    m_decodedBytes += output.size();
    input = input.sliced(output.size());
    return output;
}

QByteArrayView BodyDecoder::inflateSome(QByteArrayView& input, qsizetype maxOutput) {
    m_output.resize(0);
    // Held-back output is drained with empty input, and next_in is still given a valid address
    // then.
    static const char noInput = 0;
    while ((!input.isEmpty() || m_pendingOutput) && m_output.size() < maxOutput) {
        if (m_ended) {
            if (input.isEmpty())
                break;
            // gzip allows several members one after another; zlib data ends once.
            if (!m_gzip) {
                fail(decompressionFailed(
                    QStringLiteral("data follows the end of the compressed body")));
                return {};
            }
            // The next gzip member is decoded with the same settings, after the previous one's
            // checksum was checked.
            inflateReset(m_stream.get());
            m_ended = false;
        }
        // zlib counts in uInt: feed large input in pieces it can take.
        const qsizetype inputSize = qMin<qsizetype>(input.size(), 1 << 30);
        m_stream->next_in =
            reinterpret_cast<Bytef*>(const_cast<char*>(inputSize > 0 ? input.data() : &noInput));
        m_stream->avail_in = uInt(inputSize);
        // One byte beyond the limit is enough to know that the body is too large.
        const qsizetype before = m_output.size();
        // With a limit of 100 and 95 decoded, room is at most 6; if all 6 come out, 101 > 100 and
        // the body fails.
        const qint64 allowed = m_maxSize + 1 - m_decodedBytes;
        const qsizetype room = qsizetype(qMin<qint64>(maxOutput - before, allowed));
        m_output.resize(before + room);
        m_stream->next_out = reinterpret_cast<Bytef*>(m_output.data() + before);
        m_stream->avail_out = uInt(room);
        const int result = inflate(m_stream.get(), Z_NO_FLUSH);
        const qsizetype produced = room - qsizetype(m_stream->avail_out);
        const qsizetype used = inputSize - qsizetype(m_stream->avail_in);
        m_output.resize(before + produced);
        m_decodedBytes += produced;
        input = input.sliced(used);
        // Z_BUF_ERROR only means no progress was possible, which the check below handles by
        // leaving the loop.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            const QString reason = m_stream->msg ? QString::fromLatin1(m_stream->msg)
                                                 : QStringLiteral("zlib error %1").arg(result);
            fail(decompressionFailed(reason));
            return {};
        }
        if (m_decodedBytes > m_maxSize) {
            fail(bodyTooLargeText(m_maxSize));
            return {};
        }
        m_ended = result == Z_STREAM_END;
        // Output that filled the room may not be all: zlib can hold more back.
        m_pendingOutput = !m_ended && m_stream->avail_out == 0;
        // Without this, a stream that neither takes input nor gives output would loop forever.
        if (used == 0 && produced == 0)
            break;
    }
    return m_output;
}

bool BodyDecoder::finish() {
    if (!m_problem.isEmpty())
        return false;
    // An empty body is accepted; compressed data must have reached its end, with nothing still
    // held back.
    if (m_stream && m_compressedBytes > 0 && (!m_ended || m_pendingOutput))
        return fail(decompressionFailed(
            QStringLiteral("the compressed data ends before its end marker and checksum")));
    return true;
}

bool BodyDecoder::fail(const QString& problem) {
    m_problem = problem;
    // The view of m_output that decode() would return comes back empty once a problem is set.
    m_output.clear();
    return false;
}

} // namespace tallyscope
