/*
 * Stores the word table of a toolkit text set built from words.
 */
#include "frame/l10n/orv_kit_localizations_custom.h"

namespace tallyscope {

// Takes the table by value and moves it in, so a temporary table passes without a copy.
OrvKitLocalizationsCustom::OrvKitLocalizationsCustom(Words words)
    : m_words(std::move(words)) {}

} // namespace tallyscope
