/*
 * Builds the what() message of UnsupportedLocaleError from the set and locale names, and keeps
 * both names for callers to read separately.
 */
#include "frame/l10n/unsupported_locale_error.h"

namespace tallyscope {

namespace {

// E.g. "OrvUiText" and "de_DE" give a message that begins OrvUiText.delegate failed to load
// unsupported locale "de_DE". It becomes a std::string because std::runtime_error takes one.
std::string describe(const QString& setName, const QString& localeName) {
    return QStringLiteral("%1.delegate failed to load unsupported locale \"%2\". This is likely an "
                          "issue with the text generation tool; please report it together with "
                          "the text definitions and the configuration that were used.")
        .arg(setName, localeName)
        .toStdString();
}

} // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const QString& setName, const QString& localeName)
    : std::runtime_error(describe(setName, localeName))
    , m_setName(setName)
    , m_localeName(localeName) {}

} // namespace tallyscope
