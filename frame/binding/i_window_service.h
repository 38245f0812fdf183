#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tallyscope {

enum class TitleBarStyle { normal, hidden };

// Told about the main window's events; every other event of the window is not passed on.
class IWindowListener {
public:
    virtual ~IWindowListener() = default;

    // Each step of a resize and of a move.
    virtual void onWindowResize() = 0;
    virtual void onWindowMove() = 0;
    // A request to close the window while closing is prevented.
    virtual void onWindowClose() = 0;
};

// The window-management service over the program's main window. Geometry is in logical pixels:
// a position is the window's left and top edge, a size its width and height. Operations are
// asynchronous, as a platform's window layer answers; failures (the window is gone) are
// WindowServiceError. Registration and the close policy take effect at once, so a close request
// can never slip in between.
class IWindowService {
public:
    virtual ~IWindowService() = default;

    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<> waitUntilReadyToShow() = 0;

    virtual QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) = 0;
    virtual QCoro::Task<bool> isFullScreen() = 0;
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
    virtual QCoro::Task<bool> isMaximized() = 0;
    virtual QCoro::Task<> unmaximize() = 0;
    virtual QCoro::Task<bool> isMinimized() = 0;
    virtual QCoro::Task<> restore() = 0;

    // Sets the position, the size or both; what is not given stays.
    virtual QCoro::Task<> setBounds(std::optional<QPointF> position,
                                    std::optional<QSizeF> size) = 0;
    virtual QCoro::Task<QRectF> getBounds() = 0;
    // The available geometry of every screen (without task bars and docks), the primary first.
    virtual QCoro::Task<QList<QRectF>> getAvailableScreens() = 0;

    virtual QCoro::Task<> setSkipTaskbar(bool skip) = 0;
    virtual QCoro::Task<> setTitle(QString title) = 0;
    // Restores a minimised window first, then shows and activates it.
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    // Closes the window for good, whether closing is prevented or not.
    virtual QCoro::Task<> destroy() = 0;

    // While prevented, a close request reaches the listeners as onWindowClose instead of closing.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;

    // A listener is told once however often it is added; it must be removed before it dies.
    virtual void addListener(IWindowListener* listener) = 0;
    virtual void removeListener(IWindowListener* listener) = 0;
};

} // namespace tallyscope
