#pragma once

#include "frame/l10n/orv_localizations_delegate.h"

#include <QLocale>

#include <memory>
#include <typeindex>

namespace tallyscope {

// Loads the text set Set through its lookup: English and Dutch, at once, never reloaded. The
// lookup's failure for another language is the loader's failure, message and all.
template <class Set, std::shared_ptr<const Set> (*lookup)(const QLocale&)>
class OrvTextSetDelegate : public OrvLocalizationsDelegate {
public:
    std::type_index setType() const override { return typeid(Set); }
    bool isSupported(const QLocale& locale) const override { return isEnglishOrDutch(locale); }
    std::shared_ptr<const void> load(const QLocale& locale) const override {
        return lookup(locale);
    }
    bool shouldReload(const OrvLocalizationsDelegate&) const override { return false; }
};

} // namespace tallyscope
