#pragma once

#include "frame/l10n/orv_localizations_delegate.h"

namespace tallyscope {

// Loads OrvUiText: English and Dutch, at once, never reloaded.
class OrvUiTextDelegate : public OrvLocalizationsDelegate {
public:
    std::type_index setType() const override;
    bool isSupported(const QLocale& locale) const override;
    std::shared_ptr<const void> load(const QLocale& locale) const override;
    bool shouldReload(const OrvLocalizationsDelegate& old) const override { return false; }
};

} // namespace tallyscope
