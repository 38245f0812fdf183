#include "frame/models/orv_locale_info.h"

#include <QStringList>

namespace tallyscope {

QLocale OrvLocaleInfo::toLocale() const {
    const QStringList parts = _localeName.split(u'_');
    return QLocale(QLocale::codeToLanguage(parts.first()), QLocale::codeToTerritory(parts.last()));
}

} // namespace tallyscope
