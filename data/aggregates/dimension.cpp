/*
 * Holds the key functions of the dimensions table: application names are copied unchanged, while
 * user and OS names are trimmed and fall back to "unknown".
 */
#include "data/aggregates/dimension.h"

#include "core/string_extension.h"

#include <QStringList>

namespace tallyscope {

QString keepAsParsed(QStringView text) {
    return text.toString();
}

QString normalizeUser(QStringView user) {
    static const QStringList absent{QString(), QStringLiteral("--")};
    QString key = trimAll(user);
    if (equalsAny(key, absent)) {
        return QStringLiteral("unknown");
    }
    return key;
}

QString normalizeOs(QStringView os) {
    QString key = trimAll(os);
    if (key.isEmpty()) {
        return QStringLiteral("unknown");
    }
    return key;
}

} // namespace tallyscope
