#pragma once

#include "frame/fonts/orv_fonts.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/root/orv_root_binding.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme_holder.h"
#include "recording_key_value_store.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"

#include <QImage>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallyscope::testing {

// An application root as the root frame builds it, small: the models and a provided theme, text
// sets and component context (app) at the top, a consumer of dark mode and locale that applies
// both through OrvRootBinding, and below it a page, attached to navigatorKey as the root
// navigator would be, that the test fills.
struct ControlRoot {
    using Fill = std::function<void(QVBoxLayout* page)>;

    std::shared_ptr<RecordingKeyValueStore::Contents> store = RecordingKeyValueStore::install();
    OrvCustomerSchemeModel customerSchemeModel;
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    QWidget window;
    QPointer<QWidget> page;
    QPointer<QWidget> scope;

    explicit ControlRoot(const Fill& fill,
                         OrvCustomerScheme scheme = OrvCustomerSchemes::schemeTolvane(),
                         QSize size = {480, 360})
        : customerSchemeModel(std::move(scheme)) {
        locale.setLocale(QStringLiteral("en_US"));
        auto* root = new OrvConsumer2<OrvDarkModeModel, OrvLocaleModel>(
            [this, fill](QWidget* context) {
                scope = context;
                new OrvRootBinding(context);
                auto* made = new QWidget;
                made->setObjectName(QStringLiteral("page"));
                auto* layout = new QVBoxLayout(made);
                fill(layout);
                navigatorKey().attach(made);
                page = made;
                return made;
            },
            [](QWidget& made, OrvDarkModeModel& mode, OrvLocaleModel& language) {
                auto* binding = made.parentWidget()->findChild<OrvRootBinding*>();
                binding->applyTheme(mode, of<OrvCustomerSchemeModel>(&made).scheme());
                binding->applyLocale(language, {std::make_shared<OrvUiTextDelegate>(),
                                                std::make_shared<OrvKitLocalizationsDelegate>()});
            });
        auto* providers = new OrvMultiProvider(
            {OrvProvider<OrvCustomerSchemeModel>::entry(
                 {.create = [this](QWidget*) { return &customerSchemeModel; },
                  .autoDispose = false}),
             OrvProvider<OrvDarkModeModel>::entry(
                 {.create = [this](QWidget*) { return &darkMode; }, .autoDispose = false}),
             OrvProvider<OrvLocaleModel>::entry(
                 {.create = [this](QWidget*) { return &locale; }, .autoDispose = false}),
             OrvProvider<OrvWidgetContext>::entry(
                 {.create = [](QWidget*) { return OrvWidgetContext::app; }}),
             OrvProvider<OrvThemeHolder>::entry(
                 {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}),
             OrvProvider<OrvLocalizations>::entry(
                 {.create =
                      [](QWidget* where) { return std::make_unique<OrvLocalizations>(where); }})},
            root);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(providers);
        window.resize(size);
        window.show();
        settle();
    }

    ~ControlRoot() {
        navigatorKey().detach(page);
        KeyValueStoreRegistry::unregister();
    }

    OrvColorScheme scheme() const { return OrvColorSchemes::schemeTolvane(darkMode.mode()); }

    // The window as it is drawn now.
    QImage image() { return window.grab().toImage(); }
    // The colour drawn at a point of a widget.
    QColor pixel(QWidget* widget, QPoint at) {
        return QColor(image().pixel(widget->mapTo(&window, at)));
    }
};

// The colour an opaque pixel gets when over is drawn on under.
inline QColor composite(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(over.redF(), under.redF())),
                            static_cast<float>(mix(over.greenF(), under.greenF())),
                            static_cast<float>(mix(over.blueF(), under.blueF())));
}

// Whether two colours differ by at most tolerance in every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace tallyscope::testing
