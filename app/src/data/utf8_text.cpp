#include "data/utf8_text.h"

#include <QStringDecoder>

namespace tallyscope {

namespace {

// Stateless: a sequence cut off at the end counts as invalid instead of being held back
// for more input that never comes.
constexpr auto decoderFlags =
    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

} // namespace

QString decodeUtf8Lenient(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, decoderFlags);
    return decoder.decode(bytes);
}

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, decoderFlags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace tallyscope
