#pragma once

#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"

#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tallyscope::testing {

// A widget shown in a window below the text sets alone (the dashboard's first, then the
// frame's), in language: all a widget that shows the application's texts needs, without the
// frame's models, theme or application service.
struct TextRoot {
    QWidget window;
    OrvProvider<OrvLocalizations>* texts;

    explicit TextRoot(QWidget* content, const QString& language = QStringLiteral("en_US"))
        : texts(new OrvProvider<OrvLocalizations>(
              {.create = [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }},
              content)) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(texts);
        setLanguage(language);
        window.resize(800, 600);
        window.show();
        settle();
    }

    void setLanguage(const QString& language) {
        texts->value().load(QLocale(language), {std::make_shared<OrvTallyscopeTextDelegate>(),
                                                std::make_shared<OrvUiTextDelegate>(),
                                                std::make_shared<OrvKitLocalizationsDelegate>()});
        settle();
    }
};

} // namespace tallyscope::testing
