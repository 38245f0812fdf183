#pragma once

#include "frame/l10n/orv_text_set_delegate.h"
#include "frame/l10n/orv_ui_text.h"

namespace tallyscope {

using OrvUiTextDelegate = OrvTextSetDelegate<OrvUiText, &lookupOrvUiText>;

} // namespace tallyscope
