#pragma once

#include "frame/binding/i_window_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace tallyscope {

// The root frame's watch over the main window: stores the window's size and position after the
// user resized or moved it, through the IApplication above navigatorKey's navigator, and closes
// the window itself when the user asks to. The first resize (the start-up's own sizing) is not
// stored, and moves count only after it.
class OrvWindowGeometryStore : public QObject, public IWindowListener {
    Q_OBJECT

public:
    static constexpr int sizeStoreDelayMs = 100;
    static constexpr int positionStoreDelayMs = 500;
    // The debounced operations, keyed on this object.
    static inline const QString sizeStore = QStringLiteral("_storeWindowSize");
    static inline const QString positionStore = QStringLiteral("_storeWindowPosition");

    // Listens to service and prevents closing, so a close request arrives as onWindowClose.
    explicit OrvWindowGeometryStore(std::shared_ptr<IWindowService> service,
                                    QObject* parent = nullptr);
    // Drops pending stores, stops listening and allows closing again.
    ~OrvWindowGeometryStore() override;

    void onWindowResize() override;
    void onWindowMove() override;
    // Destroys the window; pending stores are dropped, not run first.
    void onWindowClose() override;

    // The stores themselves: each writes only a value other than the one it handled last, and
    // only when an IApplication is provided above the navigator.
    QCoro::Task<> _storeWindowSize();
    QCoro::Task<> _storeWindowPosition();

    bool resizeSeen() const { return m_resizeSeen; }
    QSizeF lastSize() const { return m_lastSize; }
    QPointF lastPosition() const { return m_lastPosition; }

private:
    std::shared_ptr<IWindowService> m_service;
    bool m_resizeSeen = false;
    QSizeF m_lastSize{0, 0};
    QPointF m_lastPosition{0, 0};
};

// A coordinate as a stored text: truncated toward zero, in decimal ("-12" for -12.7).
QString storedCoordinate(double value);

} // namespace tallyscope
