/*
 * Starts the application in a fixed order. It registers the platform services, awaits the frame's
 * common start-up, and builds the application-wide models. It then awaits the window start-up with
 * the application object, and only after that adds a provider tree with DashboardApp at its root
 * to the view host. appMain() runs the defaults; the AppStart overload lets tests swap the
 * registrations, watch each step, and supply the host and error stream. A throw from either
 * start-up await, or from the host look-up, ends the coroutine before any tree is attached. The
 * theme, scheme and application objects live in an EntryValues object and are lent to their
 * providers; every other value is made and held by its own provider.
 */
#include "tallyscope/app_main.h"

#include "app/app_start.h"
#include "app/application_impl.h"
#include "app/dashboard_app.h"
#include "frame/binding/orv_frame_binding.h"
#include "frame/binding/platform_service_registry.h"
#include "frame/binding/window_service_error.h"
#include "frame/models/orv_build_version.h"
#include "frame/models/orv_busy_model.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_flexible_form_field_model.h"
#include "frame/models/orv_form_field_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/models/start_unawaited.h"
#include "state/orv_multi_provider.h"
#include "state/orv_provider.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

namespace tallyscope {

namespace {

// The values of the three outermost providers, which lend them (autoDispose false). The scaffold
// model listens to the two models until its provider disposes of it, so they must outlive the
// whole screen tree: the application object, which outlives every window, owns them.
class EntryValues : public QObject {
public:
    // The parent is the QCoreApplication instance, so Qt's parent-child deletion destroys this
    // object with the application, and the unique_ptr members destroy the three values with it.
    explicit EntryValues(QObject* parent)
        : QObject(parent) {}

    // The scaffold provider's create lambda keeps raw pointers to this and the scheme model, so
    // neither may be reset while the tree exists.
    std::unique_ptr<OrvCustomerThemeModel> customerTheme;
    std::unique_ptr<OrvCustomerSchemeModel> customerScheme;
    // Passed by reference to initWindow and lent to the tree as IApplication.
    std::unique_ptr<ApplicationImpl> application;
};

// An entry handing out a pointer the provider does not own. Every create returns the same pointer
// and ignores the widget, and autoDispose false keeps the provider from disposing of it.
template <class T>
OrvProviderEntry lent(T* value) {
    return OrvProvider<T>::entry(
        {.create = [value](QWidget*) { return value; }, .autoDispose = false});
}

// An entry whose create makes a fresh default-constructed T each time and hands it over in a
// unique_ptr; autoDispose is left at the entry's default.
template <class T>
OrvProviderEntry owned() {
    return OrvProvider<T>::entry({.create = [](QWidget*) { return std::make_unique<T>(); }});
}

// The host AppStart names wins; otherwise the current registry's host is used, provided a registry
// exists and has one. With neither, it throws instead of returning null, so the later
// host->layout() never dereferences null.
QWidget* viewHostOf(const AppStart& start) {
    if (start.viewHost != nullptr) {
        return start.viewHost;
    }
    if (auto* registry = NativeServiceRegistry::current();
        registry != nullptr && registry->viewHost() != nullptr) {
        return registry->viewHost();
    }
    throw WindowServiceError(
        QStringLiteral("no view host: the library runs inside the tallyscope program"));
}

} // namespace

// Runs with the in-process registrations, no step hook, the program's view host and standard
// error.
QCoro::Task<> appMain() {
    return appMain(AppStart{});
}

QCoro::Task<> appMain(AppStart start) {
    // Captures start by reference; the hook is optional and is told each name, converted from
    // Latin-1, before that step runs.
    const auto step = [&](const char* name) {
        if (start.onStep) {
            start.onStep(QString::fromLatin1(name));
        }
    };
    {
        // The stream exists only in this block and is used only when AppStart gives no error
        // stream of its own.
        QTextStream standardError(stderr);
        registerServices(start.registrations,
                         start.errors != nullptr ? *start.errors : standardError);
    }

    step("initCommon");
    // Awaited before any model is made, so a failure here leaves nothing to clean up.
    QCoro::Task<> common = OrvFrameBinding::initCommon();
    co_await std::move(common);

    // No explicit delete: ownership goes to the application object. If a later step throws, the
    // already-made values stay alive until the application ends.
    auto* values = new EntryValues(QCoreApplication::instance());
    step("customer theme model");
    values->customerTheme = std::make_unique<OrvCustomerThemeModel>(OrvCustomerTheme::tolvane);
    step("customer scheme model");
    values->customerScheme = std::make_unique<OrvCustomerSchemeModel>();
    step("application");
    values->application = std::make_unique<ApplicationImpl>();

    step("initWindow");
    // Taking the application by reference is fine across the await: EntryValues keeps the object
    // at a fixed address until the application ends.
    QCoro::Task<> window = OrvFrameBinding::initWindow(*values->application);
    co_await std::move(window);

    // Looked up only after both start-ups succeed, so a missing host shows as a WindowServiceError
    // after the models exist.
    QWidget* host = viewHostOf(start);
    step("providers");
    // Raw pointers for the scaffold lambda; EntryValues outlives the tree, so they stay valid for
    // every create.
    OrvCustomerThemeModel* theme = values->customerTheme.get();
    OrvCustomerSchemeModel* scheme = values->customerScheme.get();
    // The IApplication entry is written out instead of using lent() because
    // lent(values->application.get()) would provide ApplicationImpl. The explicit
    // OrvHeld<IApplication> return makes the value findable under the interface type that
    // DashboardApp looks up.
    auto* root = new OrvMultiProvider(
        {
            OrvProvider<IApplication>::entry(
                {.create = [application = values->application.get()](
                               QWidget*) -> OrvHeld<IApplication> { return application; },
                 .autoDispose = false}),
            lent(theme),
            lent(scheme),
            OrvProvider<OrvDarkModeModel>::entry(
                {.create = [](QWidget*) { return std::make_unique<OrvDarkModeModel>(); },
                 .onCreated =
                     [](OrvDarkModeModel& model) {
                         // The load is started without awaiting it, given the model's log category
                         // and the name "load", so creating the provider never waits on it.
                         startUnawaited(model.load(), lcOrvDarkModeModel(), QStringLiteral("load"));
                     }}),
            OrvProvider<OrvLocaleModel>::entry(
                {.create = [](QWidget*) { return std::make_unique<OrvLocaleModel>(); },
                 .onCreated =
                     [](OrvLocaleModel& model) {
                         startUnawaited(model.initLocale(), lcOrvLocaleModel(),
                                        QStringLiteral("initLocale"));
                     }}),
            owned<OrvBusyModel>(),
            OrvProvider<OrvWidgetContext>::entry(
                {.create = [](QWidget*) { return OrvWidgetContext::app; }}),
            OrvProvider<OrvScaffoldModel>::entry(
                {.create =
                     [theme, scheme](QWidget*) {
                         // Built from the two lent models, which outlive it, as the scaffold
                         // needs.
                         return std::make_unique<OrvScaffoldModel>(*theme, *scheme);
                     },
                 .onCreated =
                     [](OrvScaffoldModel& model) {
                         startUnawaited(model.load(), lcOrvScaffoldModel(), QStringLiteral("load"));
                     }}),
            owned<OrvFormFieldModel>(),
            owned<OrvFlexibleFormFieldModel>(),
            OrvProvider<OrvBuildVersion>::entry(
                {.create = [](QWidget*) { return OrvBuildVersion{}; }}),
        },
        new DashboardApp);

    step("root");
    // A host without a layout gets a zero-margin vertical layout parented to it, so the tree fills
    // the host. An existing layout is reused as it is, margins included.
    if (host->layout() == nullptr) {
        (new QVBoxLayout(host))->setContentsMargins(0, 0, 0, 0);
    }
    // The layout reparents the root to the host, which from then on owns the whole tree.
    host->layout()->addWidget(root);
}

} // namespace tallyscope
