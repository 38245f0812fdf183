/*
 * Keeps the main window's size and position as application cookies and handles its close requests.
 * The constructor makes the store a listener and prevents closing, so a close request arrives as
 * onWindowClose(), which drops pending stores and destroys the window. Resize and move events are
 * debounced under two separate keys, so pending size and position stores do not replace each
 * other. Each store coroutine reads the bounds, compares them with the value it handled last,
 * records the new value and writes two cookies one after the other. The IApplication for those
 * writes is looked up through the navigator's context.
 */
#include "frame/app/orv_window_geometry_store.h"

#include "frame/app/orv_app_logging.h"
#include "frame/models/i_application.h"
#include "frame/models/start_unawaited.h"
#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_debouncer.h"
#include "state/orv_provider.h"

#include <QPointer>

#include <cmath>
#include <utility>

namespace tallyscope {

// Every awaited task is made in a statement of its own: GCC 12 destroys temporaries of a
// co_await expression twice.

namespace {

// Looked up at each store without subscribing: the root frame has no context of its own here.
IApplication* applicationAboveNavigator() {
    // When the navigator has no current context, there is no application, and the store records
    // its value without writing it.
    QWidget* context = navigatorKey().currentContext();
    return context != nullptr ? maybeOf<IApplication>(context) : nullptr;
}

// The keys are taken by value because the coroutine frame outlives the caller's arguments. The
// second write starts only after the first has completed, so a failure in the first means the
// second is never written.
QCoro::Task<> storePair(IApplication* application, QString firstKey, double first,
                        QString secondKey, double second) {
    QCoro::Task<> writingFirst = application->setCookie(firstKey, storedCoordinate(first));
    co_await writingFirst;
    QCoro::Task<> writingSecond = application->setCookie(secondKey, storedCoordinate(second));
    co_await writingSecond;
}

} // namespace

QString storedCoordinate(double value) {
    // Example: 1280.9 truncates to 1280 and is stored as "1280", with no decimals.
    const double whole = std::trunc(value);
    // Not "-0" for a value just left of zero.
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
}

OrvWindowGeometryStore::OrvWindowGeometryStore(std::shared_ptr<IWindowService> service,
                                               QObject* parent)
    : QObject(parent)
    , m_service(std::move(service)) {
    // Listening starts before closing is prevented, so a prevented close always has a listener to
    // receive it.
    m_service->addListener(this);
    m_service->setPreventClose(true);
}

OrvWindowGeometryStore::~OrvWindowGeometryStore() {
    // Pending debounced callbacks capture this, so they are cancelled before the object goes away.
    OrvDebouncer::cancel(this, sizeStore);
    OrvDebouncer::cancel(this, positionStore);
    m_service->removeListener(this);
    m_service->setPreventClose(false);
}

void OrvWindowGeometryStore::onWindowResize() {
    // The first resize only sets the flag and stores nothing. Later resizes are debounced under
    // sizeStore with a 100 ms delay.
    if (!m_resizeSeen) {
        m_resizeSeen = true;
        return;
    }
    OrvDebouncer::debounce(this, sizeStore, sizeStoreDelayMs, [this] {
        startUnawaited(_storeWindowSize(), lcOrvApp(), QStringLiteral("Storing the window size"));
    });
}

void OrvWindowGeometryStore::onWindowMove() {
    // Moves before the first resize are dropped, not delayed.
    if (!m_resizeSeen) {
        return;
    }
    OrvDebouncer::debounce(this, positionStore, positionStoreDelayMs, [this] {
        startUnawaited(_storeWindowPosition(), lcOrvApp(),
                       QStringLiteral("Storing the window position"));
    });
}

void OrvWindowGeometryStore::onWindowClose() {
    OrvDebouncer::cancel(this, sizeStore);
    OrvDebouncer::cancel(this, positionStore);
    // The destroy is not awaited, and a failure is only logged under lcOrvApp with this label.
    startUnawaited(m_service->destroy(), lcOrvApp(), QStringLiteral("Closing the window"));
}

QCoro::Task<> OrvWindowGeometryStore::_storeWindowSize() {
    // The QPointer shows whether the store was deleted while getBounds() was pending. The local
    // shared_ptr keeps the service alive across the await even if the member dies with the store.
    const QPointer<OrvWindowGeometryStore> self(this);
    const std::shared_ptr<IWindowService> service = m_service;
    QCoro::Task<QRectF> asking = service->getBounds();
    const QRectF bounds = co_await asking;
    if (!self) {
        co_return;
    }
    // Exactly equal: QSizeF's own comparison is fuzzy.
    if (bounds.width() == m_lastSize.width() && bounds.height() == m_lastSize.height()) {
        co_return;
    }
    // The size is recorded before the write, so a missing application or a failed write is not
    // retried until the size changes.
    m_lastSize = bounds.size();
    if (IApplication* application = applicationAboveNavigator()) {
        QCoro::Task<> storing =
            storePair(application, QStringLiteral("window.width"), bounds.width(),
                      QStringLiteral("window.height"), bounds.height());
        co_await storing;
    }
}

QCoro::Task<> OrvWindowGeometryStore::_storeWindowPosition() {
    const QPointer<OrvWindowGeometryStore> self(this);
    const std::shared_ptr<IWindowService> service = m_service;
    QCoro::Task<QRectF> asking = service->getBounds();
    const QRectF bounds = co_await asking;
    if (!self) {
        co_return;
    }
    // m_lastPosition starts at (0, 0), so a first position of exactly (0, 0) is not written.
    if (bounds.x() == m_lastPosition.x() && bounds.y() == m_lastPosition.y()) {
        co_return;
    }
    m_lastPosition = bounds.topLeft();
    if (IApplication* application = applicationAboveNavigator()) {
        QCoro::Task<> storing = storePair(application, QStringLiteral("window.dx"), bounds.x(),
                                          QStringLiteral("window.dy"), bounds.y());
        co_await storing;
    }
}

} // namespace tallyscope
