#pragma once

#include "l10n/orv_tallyscope_text_delegate.h"
#include "support/provider_root.h"

#include <functional>
#include <memory>

namespace tallyscope::testing {

// The application root as the root frame makes it: the application service, the frame's models,
// the component context, the embedded fonts, a theme holder and the text sets (the dashboard's
// first), applied to the page made by makePage, once.
struct AppRoot : ProviderRoot {
    explicit AppRoot(std::function<QWidget*()> makePage, QSize size = {1280, 960},
                     const QString& language = QStringLiteral("en_US"))
        : AppRoot([makePage = std::move(makePage)](QWidget*) { return makePage(); }, size,
                  language) {}

    // makePage gets the widget the page will hang below, as the parent of a page that must sit
    // in the tree as soon as it is made (a navigator shows what it is pushed at once).
    explicit AppRoot(std::function<QWidget*(QWidget* context)> makePage, QSize size = {1280, 960},
                     const QString& language = QStringLiteral("en_US"))
        : ProviderRoot(std::move(makePage),
                       {.size = size,
                        .language = language,
                        .texts = {std::make_shared<OrvTallyscopeTextDelegate>()},
                        .application = true,
                        .appContext = true,
                        .fonts = true}) {}
};

} // namespace tallyscope::testing
