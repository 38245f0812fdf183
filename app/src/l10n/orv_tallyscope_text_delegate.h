#pragma once

#include "frame/l10n/orv_localizations_delegate.h"

namespace tallyscope {

// Loads OrvTallyscopeText for languages "en" and "nl" (the country is ignored), at once; a
// replacing delegate never causes a reload.
class OrvTallyscopeTextDelegate : public OrvLocalizationsDelegate {
public:
    std::type_index setType() const override;
    bool isSupported(const QLocale& locale) const override;
    std::shared_ptr<const void> load(const QLocale& locale) const override;
    bool shouldReload(const OrvLocalizationsDelegate& old) const override { return false; }
};

} // namespace tallyscope
