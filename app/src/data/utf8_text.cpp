#include "data/utf8_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace tallyscope {

namespace {

// Stateless: a sequence cut off at the end counts as invalid instead of being held back for
// more input that never comes. The initial byte-order mark is kept, not swallowed.
constexpr auto decoderFlags =
    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// Bytes repaired at a time, so a large file with one bad byte never needs a decoded copy of
// the whole file.
constexpr qsizetype pieceBytes = 64 * 1024;

// Every piece ends just after a line feed (or at the end of the bytes). A line feed is never
// part of a multi-byte sequence and always ends an unfinished one, so each piece is repaired
// exactly as it would be within the whole.
QByteArray repaired(QByteArrayView bytes) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    QStringDecoder decoder(QStringDecoder::Utf8, decoderFlags);
    QByteArray out;
    out.reserve(size);
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype end = std::min(begin + pieceBytes, size);
        if (end < size) {
            const void* feed = memrchr(data + begin, '\n', static_cast<std::size_t>(end - begin));
            if (!feed)
                feed = std::memchr(data + end, '\n', static_cast<std::size_t>(size - end));
            end = feed ? static_cast<const char*>(feed) - data + 1 : size;
        }
        const QByteArrayView piece(data + begin, end - begin);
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
    QStringDecoder decoder(QStringDecoder::Utf8, decoderFlags);
    return decoder.decode(m_bytes);
}

} // namespace tallyscope
