#include "frame/l10n/orv_kit_localizations_custom.h"

namespace tallyscope {

OrvKitLocalizationsCustom::OrvKitLocalizationsCustom(Words words)
    : _words(std::move(words)) {}

} // namespace tallyscope
