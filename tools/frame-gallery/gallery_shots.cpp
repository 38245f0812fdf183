/*
 * Walks the gallery through light and dark mode, English and Dutch, and the about, license and
 * failed pages, saving a PNG of the window for each state. writeGalleryShots changes the gallery's
 * shared theme and locale, scrolls the home page, and pushes and pops pages on the navigator. Each
 * pass must end with the navigator back on the home page before the next pass begins. settleFor
 * runs a nested event loop so that timers and animations can proceed between steps. shoot always
 * waits before it grabs, and a failed save throws with the file's path.
 */
#include "gallery_shots.h"

#include "frame_gallery.h"

#include "core/error_severity.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/orv_about_page.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <stdexcept>

namespace tallyscope {

namespace {

// Long enough for the debounced and animated parts (the minimum-size container's 350 ms, the
// scaffold's 250 ms) to come to rest.
constexpr int settleMs = 600;

// The timer's context is this loop, so the timeout quits only this loop. Meanwhile the events,
// timers and animations of the whole application keep running.
void settleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls every 20 ms for at most 5 seconds. It returns as soon as the current page is not an about
// page or has loaded its licenses. On timeout it returns quietly, and the shot is taken anyway.
void waitForLicenses(OrvNavigator& navigator) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        auto* about = qobject_cast<OrvAboutPage*>(navigator.currentPage());
        if (about == nullptr || about->licensesLoaded()) {
            return;
        }
        settleFor(20);
    }
}

// The wait comes before the grab so the picture shows a resting frame. The file is
// folder/name.png, and an existing file of that name is overwritten by the save.
QString shoot(QWidget* window, const QString& folder, const QString& name) {
    settleFor(settleMs);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        throw std::runtime_error("Cannot write the screenshot " + path.toStdString());
    }
    return path;
}

} // namespace

QStringList writeGalleryShots(FrameGallery& gallery, const QString& folder) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("Cannot make the folder " + folder.toStdString());
    }
    QStringList written;
    OrvNavigator& navigator = *gallery.navigator();
    for (const OrvThemeMode mode : {OrvThemeMode::light, OrvThemeMode::dark}) {
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("nl")}) {
            // At most three toggles until the mode matches. If the target is never reached, the
            // shots of this pass show whatever mode is current.
            for (int i = 0; i < 3 && gallery.darkMode().mode() != mode; ++i) {
                gallery.darkMode().toggleMode();
            }
            gallery.locale().setLocale(language == QLatin1String("en") ? QStringLiteral("en_US")
                                                                       : QStringLiteral("nl_NL"));
            // The suffix is shared by the five shots of this pass, so every state has one file per
            // mode and language.
            const QString suffix = themeModeName(mode) + u'-' + language;
            written << shoot(gallery.window(), folder, QStringLiteral("gallery-") + suffix);
            ScrollController& scroll = gallery.page()->scroller()->verticalController();
            // Jumps to the end for the "gallery-end" shot, then back to 0 so the next pass starts
            // at the top.
            scroll.jumpTo(scroll.maxScrollExtent());
            written << shoot(gallery.window(), folder, QStringLiteral("gallery-end-") + suffix);
            scroll.jumpTo(0);
            gallery.openAbout();
            waitForLicenses(navigator);
            written << shoot(gallery.window(), folder, QStringLiteral("about-") + suffix);
            gallery.openLicense();
            written << shoot(gallery.window(), folder, QStringLiteral("license-") + suffix);
            // The license page sits on the about page, so two pops bring the navigator back to the
            // home page.
            navigator.pop();
            navigator.pop();
            gallery.openFailed();
            written << shoot(gallery.window(), folder, QStringLiteral("failed-") + suffix);
            // Leaves the failed page, so the next pass starts from the home page.
            navigator.pop();
        }
    }
    // The toasts of every severity, stacked over the gallery page.
    for (int i = 0; i < 3 && gallery.darkMode().mode() != OrvThemeMode::light; ++i) {
        gallery.darkMode().toggleMode();
    }
    // The toasts are shot in light mode and English only.
    gallery.locale().setLocale(QStringLiteral("en_US"));
    // Lets the theme and language change come to rest before the toasts appear. shoot's own wait
    // then covers the toasts' animation.
    settleFor(settleMs);
    for (const ErrorSeverity severity :
         {ErrorSeverity::critical, ErrorSeverity::error, ErrorSeverity::warning,
          ErrorSeverity::info, ErrorSeverity::ok, ErrorSeverity::none}) {
        // One toast per severity, labelled with that severity's name. All six are stacked in the
        // single shot below.
        OrvToast(toString(severity)).show(gallery.page(), severity);
    }
    written << shoot(gallery.window(), folder, QStringLiteral("toasts-light-en"));
    return written;
}

} // namespace tallyscope
