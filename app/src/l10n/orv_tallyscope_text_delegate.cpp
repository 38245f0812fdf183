/*
 * Text-set delegate for OrvTallyscopeText: keyed by the abstract type, supported where
 * isEnglishOrDutch accepts the locale, and loaded through lookupOrvTallyscopeText.
 */
#include "l10n/orv_tallyscope_text_delegate.h"

#include "l10n/orv_tallyscope_text.h"

namespace tallyscope {

std::type_index OrvTallyscopeTextDelegate::setType() const {
    return typeid(OrvTallyscopeText);
}

bool OrvTallyscopeTextDelegate::isSupported(const QLocale& locale) const {
    return isEnglishOrDutch(locale);
}

std::shared_ptr<const void> OrvTallyscopeTextDelegate::load(const QLocale& locale) const {
    return lookupOrvTallyscopeText(locale);
}

} // namespace tallyscope
