/*
 * The Dutch toolkit text set; its constructor supplies the words.
 */
#pragma once

#include "frame/l10n/orv_kit_localizations_custom.h"

namespace tallyscope {

class OrvKitLocalizationsNL : public OrvKitLocalizationsCustom {
public:
    OrvKitLocalizationsNL();
};

} // namespace tallyscope
