/*
 * Resolves toolkit text sets in two ways. of() finds the set already loaded for a widget's
 * subtree. lookupOrvKitLocalizations builds a new set from the locale's language for a loader to
 * hand out.
 */
#include "frame/l10n/orv_kit_localizations.h"

#include "frame/l10n/orv_kit_localizations_en.h"
#include "frame/l10n/orv_kit_localizations_nl.h"
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/unsupported_locale_error.h"

#include <stdexcept>

namespace tallyscope {

const OrvKitLocalizations& OrvKitLocalizations::of(const QWidget* context) {
    if (const auto* texts = OrvLocalizations::lookup<OrvKitLocalizations>(context)) {
        return *texts;
    }
    throw std::logic_error("No OrvKitLocalizations have been loaded above this component.");
}

std::shared_ptr<const OrvKitLocalizations> lookupOrvKitLocalizations(const QLocale& locale) {
    // Only the language code is compared, so nl_BE and nl_NL both get the Dutch set.
    const QString language = QLocale::languageToCode(locale.language());
    if (language == u"en") {
        return std::make_shared<const OrvKitLocalizationsEN>();
    }
    if (language == u"nl") {
        return std::make_shared<const OrvKitLocalizationsNL>();
    }
    throw UnsupportedLocaleError(QStringLiteral("OrvKitLocalizations"), locale.name());
}

} // namespace tallyscope
