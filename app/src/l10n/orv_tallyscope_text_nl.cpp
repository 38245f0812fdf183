/*
 * Builds the Dutch set's messages that embed data: a summary of reloaded years, and two errors
 * that put the given error text after a fixed prefix.
 */
#include "l10n/orv_tallyscope_text_nl.h"

#include <QStringList>

namespace tallyscope {

// The Dutch set keeps the English wording of these messages.

QString OrvTallyscopeTextNl::reloadedYears(const QList<int>& years, qint64 count) const {
    // Years are joined with ", " and the count is printed without digit grouping, so years {2023,
    // 2024} with 1500 records give "Reloaded years: 2023, 2024 (1500 records)".
    QStringList names;
    for (const int year : years) {
        names << QString::number(year);
    }
    return QStringLiteral("Reloaded years: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" (") + QString::number(count) + QStringLiteral(" records)");
}

QString OrvTallyscopeTextNl::failedToReloadData(const QString& error) const {
    return QStringLiteral("Failed to reload data: ") + error;
}

QString OrvTallyscopeTextNl::failedToClearCache(const QString& error) const {
    return QStringLiteral("Failed to clear cache: ") + error;
}

} // namespace tallyscope
