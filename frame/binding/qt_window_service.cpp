/*
 * Implements the window service on a QWidget held through a QPointer. Every call goes through
 * alive(), which throws WindowServiceError once the widget is deleted. Geometry setters round and
 * clamp doubles into pixels, and state setters toggle a single bit of the window state. Flag
 * changes reshow a window that the change hid. An event filter turns resize, move and close events
 * into calls on the listeners, and it swallows a close when closing is prevented, unless destroy()
 * started it.
 */
#include "frame/binding/qt_window_service.h"

#include "frame/binding/window_service_error.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcWindowService, "WindowService")

// Geometry comes from stored texts; anything beyond what a widget can hold would overflow the
// conversion to whole pixels.
int wholePixels(double value) {
    // NaN and infinities are rejected, because clamping cannot turn them into a pixel value.
    if (!std::isfinite(value)) {
        throw WindowServiceError(QStringLiteral("not a finite window coordinate: %1").arg(value));
    }
    const double limit = QWIDGETSIZE_MAX;
    // For example, 2.5 rounds to 3, while 1e12 is clamped to QWIDGETSIZE_MAX before lround, so the
    // cast to int cannot overflow.
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

// Changing the flags of a shown window hides it; it is shown again.
void setFlags(QWidget& window, Qt::WindowFlags flags) {
    // Skips setWindowFlags when nothing changes, since that call would hide a shown window for
    // nothing.
    if (flags == window.windowFlags()) {
        return;
    }
    const bool shown = window.isVisible();
    window.setWindowFlags(flags);
    if (shown) {
        window.show();
    }
}

void setState(QWidget& window, Qt::WindowState state, bool on) {
    const Qt::WindowStates states = window.windowState();
    // Only the one bit changes and the others survive, so clearing minimized keeps a maximized
    // window maximized.
    window.setWindowState(on ? states | state : states & ~state);
}

} // namespace

QtWindowService::QtWindowService(QWidget* window)
    : m_window(window) {
    // A null window is accepted: every call then throws through alive(), and the destructor
    // removes nothing.
    if (window != nullptr) {
        window->installEventFilter(this);
    }
}

QtWindowService::~QtWindowService() {
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

QWidget& QtWindowService::alive() const {
    if (!m_window) {
        throw WindowServiceError(QStringLiteral("the main window is gone"));
    }
    return *m_window;
}

QCoro::Task<> QtWindowService::ensureInitialized() {
    // Runs only for its check, failing when the window is gone.
    alive();
    co_return;
}

QCoro::Task<> QtWindowService::waitUntilReadyToShow() {
    // A widget can take every setting before it is first shown; nothing to wait for.
    alive();
    co_return;
}

QCoro::Task<> QtWindowService::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) {
    QWidget& window = alive();
    // Without the customise hint the window manager draws its usual title bar and buttons.
    Qt::WindowFlags flags =
        window.windowFlags() & ~(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    // The hidden style drops the whole frame. Otherwise the default frame stays, unless the
    // buttons must go, in which case the title bar keeps only its title.
    if (style == TitleBarStyle::hidden) {
        flags |= Qt::FramelessWindowHint;
    } else if (!windowButtonVisible) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                   Qt::WindowFullscreenButtonHint);
    }
    setFlags(window, flags);
    co_return;
}

QCoro::Task<bool> QtWindowService::isFullScreen() {
    co_return alive().isFullScreen();
}

QCoro::Task<> QtWindowService::setFullScreen(bool fullScreen) {
    setState(alive(), Qt::WindowFullScreen, fullScreen);
    co_return;
}

QCoro::Task<bool> QtWindowService::isMaximized() {
    co_return alive().isMaximized();
}

QCoro::Task<> QtWindowService::unmaximize() {
    setState(alive(), Qt::WindowMaximized, false);
    co_return;
}

QCoro::Task<bool> QtWindowService::isMinimized() {
    co_return alive().isMinimized();
}

QCoro::Task<> QtWindowService::restore() {
    setState(alive(), Qt::WindowMinimized, false);
    co_return;
}

QCoro::Task<> QtWindowService::setBounds(std::optional<QPointF> position,
                                         std::optional<QSizeF> size) {
    QWidget& window = alive();
    if (position) {
        window.move(wholePixels(position->x()), wholePixels(position->y()));
    }
    if (size) {
        window.resize(wholePixels(size->width()), wholePixels(size->height()));
    }
    co_return;
}

QCoro::Task<QRectF> QtWindowService::getBounds() {
    const QWidget& window = alive();
    // pos() is where move() puts the window: the outer edge of its frame.
    co_return QRectF(window.pos(), window.size());
}

QCoro::Task<QList<QRectF>> QtWindowService::getAvailableScreens() {
    QList<QRectF> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // primaryScreen() can be null. When present, the primary screen goes first, so callers can
    // fall back to first().
    if (primary != nullptr) {
        screens << QRectF(primary->availableGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            screens << QRectF(screen->availableGeometry());
        }
    }
    co_return screens;
}

QCoro::Task<> QtWindowService::setSkipTaskbar(bool skip) {
    QWidget& window = alive();
    // Tool windows stay off the task bar.
    const Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowType type = skip ? Qt::Tool : Qt::Window;
    // Comparing only the masked type avoids a flag change, and the hiding it causes, when the
    // window already has the wanted type.
    if ((flags & Qt::WindowType_Mask) != type) {
        setFlags(window, (flags & ~Qt::WindowType_Mask) | type);
    }
    co_return;
}

QCoro::Task<> QtWindowService::setTitle(QString title) {
    alive().setWindowTitle(title);
    co_return;
}

QCoro::Task<> QtWindowService::show() {
    QWidget& window = alive();
    // Clears minimized first, so a minimized window comes back on screen.
    setState(window, Qt::WindowMinimized, false);
    window.show();
    window.raise();
    window.activateWindow();
    co_return;
}

QCoro::Task<> QtWindowService::focus() {
    alive().activateWindow();
    co_return;
}

QCoro::Task<> QtWindowService::destroy() {
    if (!m_window) {
        co_return;
    }
    // Marks the close as intended, so the event filter lets it through even while closing is
    // prevented. Once the widget is deleted later, m_window becomes null.
    m_destroying = true;
    m_window->close();
    m_window->deleteLater();
}

void QtWindowService::addListener(IWindowListener* listener) {
    // Null and duplicate listeners are ignored, so each listener is told once per event.
    if (listener != nullptr && !m_listeners.contains(listener)) {
        m_listeners.append(listener);
    }
}

void QtWindowService::removeListener(IWindowListener* listener) {
    m_listeners.removeAll(listener);
}

bool QtWindowService::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
        tell(&IWindowListener::onWindowResize, "resize");
        break;
    case QEvent::Move:
        tell(&IWindowListener::onWindowMove, "move");
        break;
    case QEvent::Close:
        // A prevented close is ignored and reported to the listeners, and returning true stops the
        // event here.
        if (m_preventClose && !m_destroying) {
            event->ignore();
            tell(&IWindowListener::onWindowClose, "close");
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void QtWindowService::tell(void (IWindowListener::*event)(), const char* name) {
    // A listener may remove itself (or another) while it is told.
    const QList<IWindowListener*> listeners = m_listeners;
    for (IWindowListener* listener : listeners) {
        // Skips any listener that an earlier one removed during this round.
        if (!m_listeners.contains(listener)) {
            continue;
        }
        // An exception must not cross Qt's event delivery.
        try {
            (listener->*event)();
        } catch (const std::exception& e) {
            qCCritical(lcWindowService).noquote()
                << "A listener of the window's" << name << "event failed:" << e.what();
        }
    }
}

} // namespace tallyscope
