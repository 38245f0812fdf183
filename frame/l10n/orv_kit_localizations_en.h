/*
 * The English toolkit text set; its constructor supplies the words.
 */
#pragma once

#include "frame/l10n/orv_kit_localizations_custom.h"

namespace tallyscope {

class OrvKitLocalizationsEN : public OrvKitLocalizationsCustom {
public:
    OrvKitLocalizationsEN();
};

} // namespace tallyscope
