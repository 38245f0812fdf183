/*
 * Formats byte counts for messages: digits grouped by three with spaces, and sizes as whole GiB,
 * MiB or KiB when they divide evenly, otherwise in bytes.
 */
#include "data/loader/byte_count_text.h"

namespace tallyscope {

QString groupedCount(qint64 count) {
    QString digits = QString::number(count < 0 ? -count : count);
    // Inserting from the right keeps the earlier positions valid: "1234567" gets a space at 4,
    // then at 1, giving "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return count < 0 ? QLatin1Char('-') + digits : digits;
}

QString byteSizeText(qint64 bytes) {
    static const char* const units[] = {"GiB", "MiB", "KiB"};
    qint64 unit = qint64(1) << 30;
    for (const char* name : units) {
        // Zero stays "0 bytes". 3145728 is no multiple of 2^30 but is 3 × 2^20, so it prints "3
        // MiB".
        if (bytes > 0 && bytes % unit == 0)
            return QStringLiteral("%1 %2").arg(groupedCount(bytes / unit), QLatin1String(name));
        unit >>= 10;
    }
    return groupedCount(bytes) + QStringLiteral(" bytes");
}

} // namespace tallyscope
