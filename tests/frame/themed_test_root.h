#pragma once

#include "support/provider_root.h"

#include <functional>

namespace tallyscope::testing {

// An application root as the root frame makes it: the frame's models provided at the top, a
// theme and text sets, and a consumer of dark mode and locale that applies both through
// OrvRootBinding around the page that makePage returns (made once). Switch the theme with
// darkMode.toggleMode() and the language with locale.setLocale(...), then settle().
struct ThemedTestRoot : ProviderRoot {
    explicit ThemedTestRoot(const std::function<QWidget*()>& makePage, QSize size = {800, 600})
        : ProviderRoot([makePage](QWidget*) { return makePage(); }, {.size = size}) {}
};

} // namespace tallyscope::testing
