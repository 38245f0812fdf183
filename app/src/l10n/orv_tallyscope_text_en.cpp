/*
 * English versions of three messages, each building the same text as the base class's default.
 * failedToCountFigures has no English override, so the base version applies.
 */
#include "l10n/orv_tallyscope_text_en.h"

#include <QStringList>

namespace tallyscope {

// Example: years {2025} and count 7 give "Reloaded years: 2025 (7 records)".
QString OrvTallyscopeTextEn::reloadedYears(const QList<int>& years, qint64 count) const {
    QStringList names;
    for (const int year : years) {
        names << QString::number(year);
    }
    return QStringLiteral("Reloaded years: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" (") + QString::number(count) + QStringLiteral(" records)");
}

QString OrvTallyscopeTextEn::failedToReloadData(const QString& error) const {
    return QStringLiteral("Failed to reload data: ") + error;
}

QString OrvTallyscopeTextEn::failedToClearCache(const QString& error) const {
    return QStringLiteral("Failed to clear cache: ") + error;
}

} // namespace tallyscope
