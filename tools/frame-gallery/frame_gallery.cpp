/*
 * Builds the gallery window: a bare top-level widget holds an OrvMultiProvider that lends the
 * gallery's theme, scheme, dark-mode and locale models to an OrvApp whose first screen is the
 * FrameGalleryPage. The page's three buttons call openAbout, openLicense and openFailed through
 * tryOpen, which push the named standard pages on the app's navigator and log any std::exception
 * rather than letting it leave a button press. The models are members of FrameGallery, and the
 * destructor resets the window first so the widget tree goes before them. The licence page gets a
 * sample picked from the licences compiled into the program.
 */
#include "frame_gallery.h"

#include "frame_gallery_page.h"

#include "frame/app/orv_app.h"
#include "frame/licenses/orv_license_registry.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/orv_about_info.h"
#include "frame/pages/orv_failed_application_info.h"
#include "frame/pages/orv_license_detail.h"
#include "state/orv_multi_provider.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcFrameGallery, "FrameGallery")

void tryOpen(const std::function<void()>& open) {
    // Called from button presses, which an exception must not pass.
    try {
        open();
    } catch (const std::exception& e) {
        qCCritical(lcFrameGallery).noquote() << "Opening the page failed:" << e.what();
    }
}

// The entry's create returns a pointer to a model that FrameGallery owns, with autoDispose off;
// the scaffold model below is instead handed over as a unique_ptr.
template <class M>
OrvProviderEntry lent(M& model) {
    return OrvProvider<M>::entry(
        {.create = [&model](QWidget*) -> OrvHeld<M> { return &model; }, .autoDispose = false});
}

// A single separator paragraph is enough to count a package as holding several licences.
bool hasSeveralLicenses(const OrvPackageLicense& package) {
    return std::any_of(package.paragraphs.cbegin(), package.paragraphs.cend(),
                       [](const OrvLicenseParagraph& p) { return p.isSeparator(); });
}

// For the licence page: the shortest package text with several licences (dividers), else the
// shortest.
OrvLicenseDetail sampleLicense() {
    const QList<OrvPackageLicense> packages = OrvLicenseRegistry::compiledIn().packages();
    const OrvPackageLicense* chosen = nullptr;
    for (const OrvPackageLicense& package : packages) {
        // Pairs compare field by field and false sorts before true, so packages with separators
        // rank first, then fewer paragraphs: (false, 40) beats (true, 3), and (false, 12) beats
        // (false, 40).
        const auto rank = [](const OrvPackageLicense& p) {
            return std::pair(!hasSeveralLicenses(p), p.paragraphs.size());
        };
        // Strict < keeps the earlier package on ties, so the first best package in registry order
        // wins.
        if (chosen == nullptr || rank(package) < rank(*chosen)) {
            chosen = &package;
        }
    }
    // With no compiled-in packages, a fixed one-paragraph detail is returned so the page still has
    // text to show.
    if (chosen == nullptr) {
        return {QStringLiteral("Tallyscope"), {{QStringLiteral("MIT License"), -1}}};
    }
    return {chosen->packageName, chosen->paragraphs};
}

} // namespace

FrameGallery::FrameGallery()
    : m_window(std::make_unique<QWidget>()) {
    m_window->setWindowTitle(QStringLiteral("Orv - frame gallery"));
    // Each action runs its open method inside tryOpen; the lambdas capture this, so they are only
    // valid while the FrameGallery lives.
    m_page = new FrameGalleryPage({.openAbout = [this] { tryOpen([this] { openAbout(); }); },
                                   .openLicense = [this] { tryOpen([this] { openLicense(); }); },
                                   .openFailed = [this] { tryOpen([this] { openFailed(); }); }});
    m_app = new OrvApp({.title = QStringLiteral("Orv - frame gallery"), .firstScreen = m_page});
    auto* scaffoldModel = new OrvScaffoldModel(m_customerTheme, m_customerScheme);
    // The provider wraps m_app and is added to the window's layout below, so the whole tree, the
    // app and page included, is deleted with m_window.
    auto* providers = new OrvMultiProvider(
        {lent(m_customerTheme), lent(m_customerScheme), lent(m_darkMode), lent(m_locale),
         OrvProvider<OrvScaffoldModel>::entry(
             {.create = [scaffoldModel](QWidget*) -> OrvHeld<OrvScaffoldModel> {
                 // Ownership of the scaffold model passes to the provider through the unique_ptr
                 // when create runs.
                 return std::unique_ptr<OrvScaffoldModel>(scaffoldModel);
             }})},
        m_app);
    auto* layout = new QVBoxLayout(m_window.get());
    // Zero margins let the provider tree fill the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(providers);
    m_window->resize(defaultWidth, defaultHeight);
}

FrameGallery::~FrameGallery() {
    // The tree goes before the models it borrows.
    m_window.reset();
}

OrvNavigator* FrameGallery::navigator() const {
    // m_app is a QPointer, so this is null once the OrvApp has been destroyed.
    return m_app != nullptr ? m_app->navigator() : nullptr;
}

void FrameGallery::openAbout() {
    // The version comes from QCoreApplication::applicationVersion, which is empty unless the
    // program has set one.
    navigator()->pushNamed(
        QStringLiteral("/about"),
        OrvAboutInfo{.applicationName = QStringLiteral("Frame gallery"),
                     .version = QCoreApplication::applicationVersion(),
                     .description = QStringLiteral(
                         "Every control, container and standard page of the Orv frame."),
                     .copyright = QStringLiteral("Copyright (c) 2026 The Tallyscope authors")});
}

void FrameGallery::openLicense() {
    navigator()->pushNamed(QStringLiteral("/license"), sampleLicense());
}

void FrameGallery::openFailed() {
    // The failed page is pushed by route alone, without an argument object like the other two.
    navigator()->pushNamed(QStringLiteral("/failed"));
}

} // namespace tallyscope
