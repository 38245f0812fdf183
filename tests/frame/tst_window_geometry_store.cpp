/*
 * Tests OrvWindowGeometryStore against a fake window service and a fake application. The store
 * registers as the window's listener and prevents closing. It ignores the first resize, which
 * belongs to start-up. After that, size and position are each debounced on their own timer, 100 ms
 * and 500 ms, and then written as truncated integers to the IApplication found above the navigator
 * key's context. A value equal to the last one taken is skipped, and a failed write is logged. The
 * helpers below end a debounce wait early instead of sleeping through it.
 */
#include "fake_application.h"
#include "fake_window_service.h"
#include "frame/app/orv_window_geometry_store.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_debouncer.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QTimer>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::FakeApplication;
using tallyscope::testing::FakeWindowService;
using tallyscope::testing::LogCapture;
using tallyscope::testing::settle;

namespace {

using Store = OrvWindowGeometryStore;

// The debounced store waiting to run: a child timer of the store.
QTimer* pending(Store& store, const QString& operation) {
    // Finds the store's active direct-child timer whose object name ends with the operation name,
    // but only after the debouncer confirms that the operation is pending.
    if (!OrvDebouncer::isPending(&store, operation)) {
        return nullptr;
    }
    for (QTimer* timer : store.findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive() && timer->objectName().endsWith(operation)) {
            return timer;
        }
    }
    return nullptr;
}

// Lets the wait of a pending store end now instead of after its delay, which the test checked.
void elapse(Store& store, const QString& operation, int delayMs) {
    // The interval must equal the expected delay. Restarting the timer with 0 makes it fire on the
    // next event-loop pass, and QTRY_VERIFY waits until the operation is no longer pending.
    // settle() then lets the write that follows run.
    QTimer* timer = pending(store, operation);
    QVERIFY2(timer != nullptr, qPrintable(operation + " is not pending"));
    QCOMPARE(timer->interval(), delayMs);
    timer->start(0);
    QTRY_VERIFY(!OrvDebouncer::isPending(&store, operation));
    settle();
}

void elapseSize(Store& store) {
    elapse(store, Store::sizeStore, 100);
}

void elapsePosition(Store& store) {
    elapse(store, Store::positionStore, 500);
}

} // namespace

class TestWindowGeometryStore : public QObject {
    Q_OBJECT

private:
    // Shared with the store, so the test can keep driving and inspecting the window after the
    // store is built.
    std::shared_ptr<FakeWindowService> m_window;
    std::unique_ptr<FakeApplication> m_application;
    // Provides m_application above the navigator. Resetting it leaves the navigator key without a
    // context.
    std::unique_ptr<OrvProvider<IApplication>> m_root;
    std::unique_ptr<Store> m_store;

    // The root navigator below the application service, as the root frame places it.
    void provideApplication() {
        auto* navigator = new OrvNavigator;
        navigator->attachKey(navigatorKey());
        m_root = std::make_unique<OrvProvider<IApplication>>(
            OrvProvider<IApplication>::Options{
                .create = [this](QWidget*) -> OrvHeld<IApplication> { return m_application.get(); },
                .autoDispose = false},
            navigator);
    }

    // The start-up's own sizing: the first resize, which is not stored.
    void startUp() { m_window->resizeTo(QSizeF(1280, 960)); }

private slots:
    void init() {
        m_window = std::make_shared<FakeWindowService>();
        m_application = std::make_unique<FakeApplication>();
        provideApplication();
        m_store = std::make_unique<Store>(m_window);
    }
    // The store is released before the provider, while the application it might reach is still
    // there.
    void cleanup() {
        m_store.reset();
        m_root.reset();
        settle();
    }

    // Construction alone makes the store the window's only listener and turns on close prevention.
    void listensAndPreventsClosing() {
        QCOMPARE(m_window->listeners(), QList<IWindowListener*>{m_store.get()});
        QVERIFY(m_window->isPreventClose());
    }

    // The start-up resize is noted as seen, but no size store is scheduled and nothing is ever
    // written.
    void theFirstResizeIsNotStored() {
        startUp();
        QVERIFY(m_store->resizeSeen());
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::sizeStore));
        settle();
        QVERIFY(m_application->writes.isEmpty());
    }

    // Three resizes share one debounce timer, and only the last size, 1400x920, is written, width
    // first. A size store does not schedule a position store.
    void aSeriesOfResizesStoresTheLastSizeOnce() {
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->resizeTo(QSizeF(1350, 910));
        m_window->resizeTo(QSizeF(1400, 920));
        QCOMPARE(m_store->findChildren<QTimer*>().size(), 1);
        QVERIFY(m_application->writes.isEmpty());

        elapseSize(*m_store);
        QCOMPARE(m_application->writes, QStringList({"window.width=1400", "window.height=920"}));
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::positionStore));
    }

    // Moves before the first resize are ignored. After it, only the position store is scheduled,
    // and it writes the last position, 50,60.
    void movesCountOnlyAfterTheFirstResize() {
        m_window->moveTo(QPointF(10, 10));
        m_window->moveTo(QPointF(20, 20));
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::positionStore));

        startUp();
        m_window->moveTo(QPointF(30, 40));
        m_window->moveTo(QPointF(50, 60));
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::sizeStore));
        elapsePosition(*m_store);
        QCOMPARE(m_application->writes, QStringList({"window.dx=50", "window.dy=60"}));
    }

    // Running the size store leaves the position store pending, so all four values are written,
    // size first.
    void sizeAndPositionStoreIndependently() {
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->moveTo(QPointF(5, 6));
        elapseSize(*m_store);
        // The size store did not cancel the position store.
        elapsePosition(*m_store);
        QCOMPARE(m_application->writes, QStringList({"window.width=1300", "window.height=900",
                                                     "window.dx=5", "window.dy=6"}));
    }

    // Truncation goes toward zero: 12.9 becomes 12, 1280.7 becomes 1280, -12.7 becomes -12 rather
    // than -13, and -0.4 becomes 0.
    void valuesAreTruncatedTowardZero_data() {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("fractions") << QRectF(12.9, 30.5, 1280.7, 960.2)
                                   << QStringList{"window.width=1280", "window.height=960",
                                                  "window.dx=12", "window.dy=30"};
        QTest::newRow("left of the screen")
            << QRectF(-12.7, -0.4, 800, 600)
            << QStringList{"window.width=800", "window.height=600", "window.dx=-12", "window.dy=0"};
    }

    void valuesAreTruncatedTowardZero() {
        QFETCH(QRectF, bounds);
        QFETCH(QStringList, written);
        startUp();
        m_window->resizeTo(bounds.size());
        m_window->moveTo(bounds.topLeft());
        elapseSize(*m_store);
        elapsePosition(*m_store);
        QCOMPARE(m_application->writes, written);
    }

    // Intermediate values are replaced before their timers fire, and the final values equal those
    // stored before, so neither store writes anything.
    void anUnchangedValueIsNotWrittenAgain() {
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->moveTo(QPointF(5, 6));
        elapseSize(*m_store);
        elapsePosition(*m_store);
        m_application->writes.clear();

        m_window->resizeTo(QSizeF(1400, 1000));
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->moveTo(QPointF(70, 80));
        m_window->moveTo(QPointF(5, 6));
        elapseSize(*m_store);
        elapsePosition(*m_store);
        QVERIFY(m_application->writes.isEmpty());
    }

    // With no application above the key's context, the store writes nothing but still takes the
    // value as its last size. A bare navigator with no enclosing provider behaves the same way.
    // Once the provider is back, 1350x900 equals the value already taken, so it is still not
    // written.
    void withoutTheApplicationNothingIsWrittenButTheValueIsTaken() {
        m_root.reset();
        QVERIFY(navigatorKey().currentContext() == nullptr);
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        elapseSize(*m_store);
        QVERIFY(m_application->writes.isEmpty());
        QCOMPARE(m_store->lastSize(), QSizeF(1300, 900));

        // A navigator that no application service encloses.
        OrvNavigator alone;
        alone.attachKey(navigatorKey());
        m_window->resizeTo(QSizeF(1350, 900));
        elapseSize(*m_store);
        QVERIFY(m_application->writes.isEmpty());

        provideApplication();
        m_window->resizeTo(QSizeF(1350, 900));
        elapseSize(*m_store);
        QVERIFY(m_application->writes.isEmpty());
    }

    // The failed write produces exactly one critical line on the OrvApp category. The size is
    // still taken as the last value, so storing 1300x900 again writes nothing.
    void aFailedWriteIsLoggedAndTheNextStoreComparesWithItsValue() {
        LogCapture log("OrvApp");
        m_application->failWrites = true;
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        elapseSize(*m_store);
        QCOMPARE(LogCapture::lines().size(), 1);
        QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
        QVERIFY(LogCapture::lines().first().message.startsWith("Storing the window size failed"));

        m_application->failWrites = false;
        m_window->resizeTo(QSizeF(1300, 900));
        elapseSize(*m_store);
        QVERIFY(m_application->writes.isEmpty());
    }

    // With close prevention on, a close request makes the store call destroy() and nothing else.
    // It also cancels both pending stores without running them.
    void closeDestroysTheWindowWithoutRunningPendingStores() {
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->moveTo(QPointF(5, 6));
        m_window->requestClose();
        settle();
        QVERIFY(m_window->destroyed);
        QCOMPARE(m_window->calls, QStringList{QStringLiteral("destroy")});
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::sizeStore));
        QVERIFY(!OrvDebouncer::isPending(m_store.get(), Store::positionStore));
        QVERIFY(m_application->writes.isEmpty());
    }

    // Destroying the store deletes its timers, removes it as a listener and turns close prevention
    // off. A later close request then destroys the window without the service being called at all.
    void disposalDropsPendingStoresAndAllowsClosing() {
        startUp();
        m_window->resizeTo(QSizeF(1300, 900));
        m_window->moveTo(QPointF(5, 6));
        QPointer<QTimer> sizeTimer = pending(*m_store, Store::sizeStore);
        QVERIFY(sizeTimer);
        m_store.reset();
        QVERIFY(sizeTimer.isNull());
        QVERIFY(m_window->listeners().isEmpty());
        QVERIFY(!m_window->isPreventClose());

        m_window->requestClose();
        QVERIFY(m_window->destroyed);
        QVERIFY(m_window->calls.isEmpty());
        QVERIFY(m_application->writes.isEmpty());
    }
};

// Supplies main() and the application object for the store's timers and widgets.
QTEST_MAIN(TestWindowGeometryStore)
#include "tst_window_geometry_store.moc"
