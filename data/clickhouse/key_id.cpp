/*
 * Turns a key into its stored number: the SHA-256 of its UTF-8, with digest bytes 7 down to 0
 * shifted in so that byte 0 ends lowest.
 */
#include "data/clickhouse/key_id.h"

#include <QCryptographicHash>

namespace tallyscope {

std::uint64_t keyId(QStringView key) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    std::uint64_t id = 0;
    for (int i = 7; i >= 0; --i)
        id = id << 8 | static_cast<unsigned char>(digest[i]);
    return id;
}

} // namespace tallyscope
