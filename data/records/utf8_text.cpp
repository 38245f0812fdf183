#include "data/records/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace tallyscope {

namespace {

// Bytes repaired at a time, so a large file with one bad byte never needs a decoded copy of
// the whole file.
constexpr qsizetype pieceBytes = 64 * 1024;

QByteArray repaired(QByteArrayView bytes) {
    QStringDecoder decoder = utf8Decoder();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype begin = 0; begin < bytes.size();) {
        const qsizetype end = linePieceEnd(bytes, begin, pieceBytes);
        const QByteArrayView piece = bytes.sliced(begin, end - begin);
        if (piece.isValidUtf8())
            out.append(piece);
        else
            out.append(QString(decoder.decode(piece)).toUtf8());
        begin = end;
    }
    return out;
}

} // namespace

Utf8Text Utf8Text::lenient(QByteArray bytes) {
    if (QByteArrayView(bytes).isValidUtf8())
        return Utf8Text(std::move(bytes));
    return Utf8Text(repaired(bytes));
}

std::optional<Utf8Text> Utf8Text::strict(QByteArray bytes) {
    if (!QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    return Utf8Text(std::move(bytes));
}

Utf8Text Utf8Text::fromString(QStringView text) {
    // QString::toUtf8 writes an unpaired surrogate as '?'; checking keeps the promise of valid
    // bytes whatever the encoder does.
    return lenient(text.toUtf8());
}

QString Utf8Text::toString() const {
    QStringDecoder decoder = utf8Decoder();
    return decoder.decode(m_bytes);
}

QStringDecoder utf8Decoder() {
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
}

qsizetype linePieceEnd(QByteArrayView bytes, qsizetype begin, qsizetype pieceBytes) noexcept {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    const qsizetype end = std::min(begin + pieceBytes, size);
    if (end == size)
        return size;
    const void* feed = memrchr(data + begin, '\n', static_cast<std::size_t>(end - begin));
    if (!feed)
        feed = std::memchr(data + end, '\n', static_cast<std::size_t>(size - end));
    return feed ? static_cast<const char*>(feed) - data + 1 : size;
}

qsizetype utf8PieceEnd(QByteArrayView bytes) noexcept {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: its sequence starts further back
        }
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace tallyscope
