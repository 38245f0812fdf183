#pragma once

#include "frame/l10n/orv_text_set_delegate.h"
#include "l10n/orv_tallyscope_text.h"

namespace tallyscope {

using OrvTallyscopeTextDelegate = OrvTextSetDelegate<OrvTallyscopeText, &lookupOrvTallyscopeText>;

} // namespace tallyscope
