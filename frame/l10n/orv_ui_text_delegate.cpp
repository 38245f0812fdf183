/*
 * Gives the frame-text loader its kind, the abstract OrvUiText type. It supports English and
 * Dutch, and loading forwards to lookupOrvUiText.
 */
#include "frame/l10n/orv_ui_text_delegate.h"

#include "frame/l10n/orv_ui_text.h"

namespace tallyscope {

std::type_index OrvUiTextDelegate::setType() const {
    return typeid(OrvUiText);
}

bool OrvUiTextDelegate::isSupported(const QLocale& locale) const {
    return isEnglishOrDutch(locale);
}

std::shared_ptr<const void> OrvUiTextDelegate::load(const QLocale& locale) const {
    return lookupOrvUiText(locale);
}

} // namespace tallyscope
