/*
 * Resolves the frame's own texts in two ways. of() reads the set loaded above a widget.
 * lookupOrvUiText constructs a set from the locale's language code.
 */
#include "frame/l10n/orv_ui_text.h"

#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/orv_ui_text_en.h"
#include "frame/l10n/orv_ui_text_nl.h"
#include "frame/l10n/unsupported_locale_error.h"

#include <stdexcept>

namespace tallyscope {

const OrvUiText& OrvUiText::of(const QWidget* context) {
    if (const auto* texts = OrvLocalizations::lookup<OrvUiText>(context)) {
        return *texts;
    }
    throw std::logic_error("No OrvUiText has been loaded above this component.");
}

std::shared_ptr<const OrvUiText> lookupOrvUiText(const QLocale& locale) {
    // The country is ignored: en_GB and en_US both give OrvUiTextEn. An unsupported language is
    // reported with the full locale name, e.g. de_DE.
    const QString language = QLocale::languageToCode(locale.language());
    if (language == u"en") {
        return std::make_shared<const OrvUiTextEn>();
    }
    if (language == u"nl") {
        return std::make_shared<const OrvUiTextNl>();
    }
    throw UnsupportedLocaleError(QStringLiteral("OrvUiText"), locale.name());
}

} // namespace tallyscope
