#pragma once

#include "frame/binding/i_window_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tallyscope {

// The window-management service over a top-level QWidget. It watches the window's events through
// an event filter. destroy() closes the window and deletes it later, so whoever made the window
// holds it through a QPointer (or parents it to nothing that deletes it again).
class QtWindowService : public QObject, public IWindowService {
    Q_OBJECT

public:
    explicit QtWindowService(QWidget* window);
    ~QtWindowService() override;

    QWidget* window() const { return m_window.data(); }

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> waitUntilReadyToShow() override;
    QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<> setFullScreen(bool fullScreen) override;
    QCoro::Task<bool> isMaximized() override;
    QCoro::Task<> unmaximize() override;
    QCoro::Task<bool> isMinimized() override;
    QCoro::Task<> restore() override;
    QCoro::Task<> setBounds(std::optional<QPointF> position, std::optional<QSizeF> size) override;
    QCoro::Task<QRectF> getBounds() override;
    QCoro::Task<QList<QRectF>> getAvailableScreens() override;
    QCoro::Task<> setSkipTaskbar(bool skip) override;
    QCoro::Task<> setTitle(QString title) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> destroy() override;

    void setPreventClose(bool prevent) override { m_preventClose = prevent; }
    bool isPreventClose() const override { return m_preventClose; }
    void addListener(IWindowListener* listener) override;
    void removeListener(IWindowListener* listener) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window; WindowServiceError when it is gone.
    QWidget& alive() const;
    void tell(void (IWindowListener::*event)(), const char* name);

    QPointer<QWidget> m_window;
    QList<IWindowListener*> m_listeners;
    bool m_preventClose = false;
    bool m_destroying = false;
};

} // namespace tallyscope
