#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tallyscope {

// `bytes` as UTF-8, every invalid sequence as U+FFFD. A leading byte-order mark is kept
// as U+FEFF, so writing the text back as UTF-8 yields the same bytes for valid input.
QString decodeUtf8Lenient(QByteArrayView bytes);

// `bytes` as UTF-8, or nothing when they are not valid UTF-8. Keeps a byte-order mark.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);

} // namespace tallyscope
