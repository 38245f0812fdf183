/*
 * Gives the toolkit-text loader its kind, the abstract OrvKitLocalizations type. It supports
 * English and Dutch whatever the country, and loading forwards to lookupOrvKitLocalizations.
 */
#include "frame/l10n/orv_kit_localizations_delegate.h"

#include "frame/l10n/orv_kit_localizations.h"

namespace tallyscope {

std::type_index OrvKitLocalizationsDelegate::setType() const {
    return typeid(OrvKitLocalizations);
}

bool OrvKitLocalizationsDelegate::isSupported(const QLocale& locale) const {
    return isEnglishOrDutch(locale);
}

std::shared_ptr<const void> OrvKitLocalizationsDelegate::load(const QLocale& locale) const {
    return lookupOrvKitLocalizations(locale);
}

} // namespace tallyscope
