#include "frame/binding/orv_frame_binding.h"

#include "core/string_extension.h"
#include "frame/binding/window_placement.h"
#include "frame/binding/window_service_error.h"
#include "frame/binding/window_service_registry.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/models/start_unawaited.h"

#include <QApplication>

#include <cmath>
#include <memory>

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvFrameBinding, "OrvFrameBinding")

// Every awaited task is made in a statement of its own: GCC 12 destroys temporaries of a
// co_await expression twice.

namespace {

// A stored text read as a number; an unreadable text, and one that reads as infinite or not a
// number, gives the fallback.
double storedNumber(const QString& text, double fallback) {
    const double value = toDouble(text, fallback);
    return std::isfinite(value) ? value : fallback;
}

QCoro::Task<QString> readCookie(IApplication& application, const QString& name) {
    QCoro::Task<QString> reading = application.getCookie(name);
    co_return co_await reading;
}

// Runs on after initWindow has completed; the service is kept alive for it.
QCoro::Task<> showWindow(std::shared_ptr<IWindowService> service, QPointF position, QSizeF size) {
    QCoro::Task<> showing = service->show();
    co_await showing;
    QCoro::Task<> focusing = service->focus();
    co_await focusing;
    QCoro::Task<QList<QRectF>> asking = service->getAvailableScreens();
    const QList<QRectF> screens = co_await asking;
    QCoro::Task<> placing =
        service->setBounds(positionOnAvailableScreen(position, size, screens), std::nullopt);
    co_await placing;
    QCoro::Task<> sizing = service->setBounds(std::nullopt, size);
    co_await sizing;
}

} // namespace

QCoro::Task<> OrvFrameBinding::initCommon() {
    // Widgets need the widget application object before the first one is made.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        throw WindowServiceError(QStringLiteral("the frame needs a QApplication before it starts"));
    }
    // Before the first text is measured: the type scale's families map onto the embedded fonts.
    OrvFonts::registerEmbedded();
    // The system interface style and the edge-to-edge mode concern phone system bars; a desktop
    // window has none. Date formatting needs no data loaded: QLocale carries the month and day
    // names and patterns of every locale.
    const std::shared_ptr<IWindowService> service = WindowServiceRegistry::service();
    QCoro::Task<> readying = service->ensureInitialized();
    co_await readying;
}

QCoro::Task<> OrvFrameBinding::initWindow(IApplication& application) {
    const std::shared_ptr<IWindowService> service = WindowServiceRegistry::service();
    QCoro::Task<QString> readingWidth = readCookie(application, QStringLiteral("window.width"));
    const QString width = co_await readingWidth;
    QCoro::Task<QString> readingHeight = readCookie(application, QStringLiteral("window.height"));
    const QString height = co_await readingHeight;
    QCoro::Task<QString> readingLeft = readCookie(application, QStringLiteral("window.dx"));
    const QString left = co_await readingLeft;
    QCoro::Task<QString> readingTop = readCookie(application, QStringLiteral("window.dy"));
    const QString top = co_await readingTop;

    const QSizeF size(storedNumber(width, defaultWidth), storedNumber(height, defaultHeight));
    const QPointF position(storedNumber(left, 0), storedNumber(top, 0));

    QCoro::Task<> waiting = service->waitUntilReadyToShow();
    co_await waiting;
    QCoro::Task<> styling = service->setTitleBarStyle(TitleBarStyle::normal, true);
    co_await styling;
    QCoro::Task<bool> askingFullScreen = service->isFullScreen();
    if (co_await askingFullScreen) {
        QCoro::Task<> leaving = service->setFullScreen(false);
        co_await leaving;
    }
    QCoro::Task<bool> askingMaximized = service->isMaximized();
    if (co_await askingMaximized) {
        QCoro::Task<> unmaximizing = service->unmaximize();
        co_await unmaximizing;
    }
    QCoro::Task<bool> askingMinimized = service->isMinimized();
    if (co_await askingMinimized) {
        QCoro::Task<> restoring = service->restore();
        co_await restoring;
    }
    QCoro::Task<> sizing = service->setBounds(std::nullopt, size);
    co_await sizing;
    QCoro::Task<> listing = service->setSkipTaskbar(false);
    co_await listing;
    QCoro::Task<> titling = service->setTitle(windowTitle);
    co_await titling;
    startUnawaited(showWindow(service, position, size), lcOrvFrameBinding(),
                   QStringLiteral("Showing the window"));
}

} // namespace tallyscope
