#pragma once

#include "frame/l10n/orv_kit_localizations.h"
#include "frame/l10n/orv_text_set_delegate.h"

namespace tallyscope {

using OrvKitLocalizationsDelegate =
    OrvTextSetDelegate<OrvKitLocalizations, &lookupOrvKitLocalizations>;

} // namespace tallyscope
