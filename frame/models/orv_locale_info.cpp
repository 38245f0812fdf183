/*
 * Builds a QLocale from a name such as "nl_NL", using its language code and its territory code.
 */
#include "frame/models/orv_locale_info.h"

#include <QStringList>

namespace tallyscope {

QLocale OrvLocaleInfo::toLocale() const {
    return localeFromName(m_localeName);
}

QLocale localeFromName(const QString& localeName) {
    // "en_US" gives the parts "en" and "US". A name without "_" uses the whole name as both codes.
    const QStringList parts = localeName.split(u'_');
    return QLocale(QLocale::codeToLanguage(parts.first()), QLocale::codeToTerritory(parts.last()));
}

} // namespace tallyscope
