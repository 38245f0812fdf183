/*
 * A window-management service without a real window, for tests: every operation is recorded in
 * order as text, and the public fields hold the window state. Those fields both set what the
 * getters return and show what the setters left behind, so a test can arrange a state and check
 * the result. resizeTo, moveTo and requestClose act as the user would: they change bounds or
 * destroyed and notify the registered listeners. Once destroyed is set, any further operation
 * throws WindowServiceError instead of being recorded. holdShow and releaseShow let a test keep
 * show() pending.
 */
#pragma once

#include "frame/binding/i_window_service.h"
#include "frame/binding/window_service_error.h"

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTimer>

namespace tallyscope::testing {

// A window-management service without a window: records every operation in order as text
// ("setBounds(size 1280x960)"), keeps the state the operations leave, and sends the window's
// events when a test asks for them.
class FakeWindowService : public IWindowService {
public:
    // Setters appear with their arguments, getters by name only, e.g. "setSkipTaskbar(false)" then
    // "getBounds".
    QStringList calls;
    // What getBounds returns; setBounds, resizeTo and moveTo change it.
    QRectF bounds{0, 0, 800, 600};
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    bool shown = false;
    bool skipTaskbar = true;
    // Set by destroy(), or by requestClose when closing is not prevented.
    bool destroyed = false;
    QString title;
    // Available screens, the primary first.
    QList<QRectF> screens{QRectF(0, 0, 1920, 1080)};

    // From now on show() waits until releaseShow().
    void holdShow() { m_showGate.start(3'600'000); }
    // Restarting the one timer with a zero interval makes it fire on the next event-loop pass,
    // which resumes a show() that is waiting.
    void releaseShow() { m_showGate.start(0); }

    // The window's events, as the user's resizing, moving and closing cause them.
    void resizeTo(QSizeF size) {
        bounds.setSize(size);
        // Iterates over a copy, so a listener may add or remove listeners inside its callback
        // without breaking the loop.
        for (IWindowListener* listener : QList(m_listeners)) {
            listener->onWindowResize();
        }
    }
    void moveTo(QPointF position) {
        bounds.moveTopLeft(position);
        for (IWindowListener* listener : QList(m_listeners)) {
            listener->onWindowMove();
        }
    }
    // Closes the window unless closing is prevented; then the listeners are told instead.
    void requestClose() {
        // Without prevention the window just goes away and no listener hears of it.
        if (!m_preventClose) {
            destroyed = true;
            return;
        }
        for (IWindowListener* listener : QList(m_listeners)) {
            listener->onWindowClose();
        }
    }

    const QList<IWindowListener*>& listeners() const { return m_listeners; }

    QCoro::Task<> ensureInitialized() override {
        record(QStringLiteral("ensureInitialized"));
        co_return;
    }
    QCoro::Task<> waitUntilReadyToShow() override {
        record(QStringLiteral("waitUntilReadyToShow"));
        co_return;
    }
    QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override {
        record(QStringLiteral("setTitleBarStyle(%1, buttons %2)")
                   .arg(style == TitleBarStyle::normal ? "normal" : "hidden",
                        windowButtonVisible ? "visible" : "hidden"));
        co_return;
    }
    QCoro::Task<bool> isFullScreen() override {
        record(QStringLiteral("isFullScreen"));
        co_return fullScreen;
    }
    QCoro::Task<> setFullScreen(bool on) override {
        record(QStringLiteral("setFullScreen(%1)").arg(on ? "true" : "false"));
        fullScreen = on;
        co_return;
    }
    QCoro::Task<bool> isMaximized() override {
        record(QStringLiteral("isMaximized"));
        co_return maximized;
    }
    QCoro::Task<> unmaximize() override {
        record(QStringLiteral("unmaximize"));
        maximized = false;
        co_return;
    }
    QCoro::Task<bool> isMinimized() override {
        record(QStringLiteral("isMinimized"));
        co_return minimized;
    }
    QCoro::Task<> restore() override {
        record(QStringLiteral("restore"));
        minimized = false;
        co_return;
    }
    // Either part may be absent: setBounds(nullopt, QSizeF(1280, 960)) records "setBounds(size
    // 1280x960)" and leaves the position as it was, while with neither part it records
    // "setBounds()".
    QCoro::Task<> setBounds(std::optional<QPointF> position, std::optional<QSizeF> size) override {
        QStringList parts;
        if (position) {
            parts << QStringLiteral("position %1,%2").arg(position->x()).arg(position->y());
            bounds.moveTopLeft(*position);
        }
        if (size) {
            parts << QStringLiteral("size %1x%2").arg(size->width()).arg(size->height());
            bounds.setSize(*size);
        }
        record(QStringLiteral("setBounds(%1)").arg(parts.join(QStringLiteral(", "))));
        co_return;
    }
    QCoro::Task<QRectF> getBounds() override {
        record(QStringLiteral("getBounds"));
        co_return bounds;
    }
    QCoro::Task<QList<QRectF>> getAvailableScreens() override {
        record(QStringLiteral("getAvailableScreens"));
        co_return screens;
    }
    QCoro::Task<> setSkipTaskbar(bool skip) override {
        record(QStringLiteral("setSkipTaskbar(%1)").arg(skip ? "true" : "false"));
        skipTaskbar = skip;
        co_return;
    }
    QCoro::Task<> setTitle(QString text) override {
        record(QStringLiteral("setTitle(%1)").arg(text));
        title = text;
        co_return;
    }
    // The call is recorded before any waiting, and shown only becomes true after the gate fires,
    // so a held show can be seen as called but not yet done.
    QCoro::Task<> show() override {
        record(QStringLiteral("show"));
        if (m_showGate.isActive()) {
            QCoro::Task<> waiting = qCoro(&m_showGate).waitForTimeout();
            co_await waiting;
        }
        minimized = false;
        shown = true;
    }
    QCoro::Task<> focus() override {
        record(QStringLiteral("focus"));
        co_return;
    }
    QCoro::Task<> destroy() override {
        record(QStringLiteral("destroy"));
        destroyed = true;
        co_return;
    }

    void setPreventClose(bool prevent) override { m_preventClose = prevent; }
    bool isPreventClose() const override { return m_preventClose; }
    // Duplicates are ignored, so a listener is told each event once however often it is added.
    void addListener(IWindowListener* listener) override {
        if (!m_listeners.contains(listener)) {
            m_listeners.append(listener);
        }
    }
    void removeListener(IWindowListener* listener) override { m_listeners.removeAll(listener); }

private:
    // The throw comes before the append, so operations after destroy never enter calls; destroy
    // itself is recorded before it sets destroyed, so it is the last entry.
    void record(const QString& call) {
        if (destroyed) {
            throw WindowServiceError(QStringLiteral("the main window is gone"));
        }
        calls << call;
    }

    QList<IWindowListener*> m_listeners;
    bool m_preventClose = false;
    // Used only as a gate: whether it is active decides if show() waits.
    QTimer m_showGate;
};

} // namespace tallyscope::testing
