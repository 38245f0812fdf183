#include "data/loader/body_decoder.h"

#include "data/loader/byte_count_text.h"
#include "data/records/huge_page_allocator.h"

#include <zlib.h>

namespace tallyscope {

namespace {

// zlib's window bits: 15 for its own format (what HTTP calls deflate), plus 16 for gzip.
constexpr int zlibWindowBits = 15;
constexpr int gzipWindowBits = 15 + 16;
constexpr qsizetype outputPiece = 64 * 1024;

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
    if (codings.isEmpty())
        return;
    const QByteArray& coding = codings.first();
    m_gzip = coding == "gzip" || coding == "x-gzip";
    if (codings.size() > 1 || (!m_gzip && coding != "deflate")) {
        m_problem = QStringLiteral("unsupported Content-Encoding \"%1\"")
                        .arg(QString::fromLatin1(codings.join(", ")));
        return;
    }
    auto* stream = new z_stream{};
    if (inflateInit2(stream, m_gzip ? gzipWindowBits : zlibWindowBits) != Z_OK) {
        delete stream;
        m_problem = decompressionFailed(QStringLiteral("cannot start zlib"));
        return;
    }
    m_stream.reset(stream);
}

BodyDecoder::~BodyDecoder() = default;

void BodyDecoder::reserve(qint64 size) {
    if (size <= m_maxSize) {
        m_body.reserve(qsizetype(size));
        // The body is written on the UI thread, where a first touch of each 4 KiB page
        // would cost more than receiving its bytes.
        adviseHugePages(m_body.data(), std::size_t(m_body.capacity()));
    }
}

bool BodyDecoder::add(QByteArrayView data) {
    if (!m_problem.isEmpty())
        return false;
    if (!m_stream) {
        if (m_body.size() + data.size() > m_maxSize)
            return fail(bodyTooLargeText(m_maxSize));
        m_body.append(data);
        return true;
    }
    m_compressedBytes += data.size();
    return inflateMore(data);
}

bool BodyDecoder::inflateMore(QByteArrayView data) {
    while (!data.isEmpty()) {
        if (m_ended) {
            // gzip allows several members one after another; zlib data ends once.
            if (!m_gzip)
                return fail(decompressionFailed(
                    QStringLiteral("data follows the end of the compressed body")));
            inflateReset(m_stream.get());
            m_ended = false;
        }
        // zlib counts in uInt: feed large input in pieces it can take.
        const qsizetype inputSize = qMin<qsizetype>(data.size(), 1 << 30);
        m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        m_stream->avail_in = uInt(inputSize);
        int result = Z_OK;
        for (;;) {
            // One byte beyond the limit is enough to know that the body is too large.
            const qsizetype before = m_body.size();
            const qsizetype room = qMin<qsizetype>(outputPiece, m_maxSize + 1 - before);
            m_body.resize(before + room);
            m_stream->next_out = reinterpret_cast<Bytef*>(m_body.data() + before);
            m_stream->avail_out = uInt(room);
            result = inflate(m_stream.get(), Z_NO_FLUSH);
            m_body.resize(before + room - qsizetype(m_stream->avail_out));
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                const QString reason = m_stream->msg ? QString::fromLatin1(m_stream->msg)
                                                     : QStringLiteral("zlib error %1").arg(result);
                return fail(decompressionFailed(reason));
            }
            if (m_body.size() > m_maxSize)
                return fail(bodyTooLargeText(m_maxSize));
            // Done with this input once it is used up and zlib holds no more output back.
            if (result == Z_STREAM_END || (m_stream->avail_in == 0 && m_stream->avail_out > 0))
                break;
        }
        const qsizetype used = inputSize - qsizetype(m_stream->avail_in);
        data = data.sliced(used);
        m_ended = result == Z_STREAM_END;
    }
    return true;
}

bool BodyDecoder::finish() {
    if (!m_problem.isEmpty())
        return false;
    if (m_stream && m_compressedBytes > 0 && !m_ended)
        return fail(decompressionFailed(
            QStringLiteral("the compressed data ends before its end marker and checksum")));
    return true;
}

bool BodyDecoder::fail(const QString& problem) {
    m_problem = problem;
    m_body.clear();
    return false;
}

} // namespace tallyscope
