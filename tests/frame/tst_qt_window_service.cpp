/*
 * Tests QtWindowService against a real QWidget. init() gives each test slot a fresh widget, a
 * service wrapping it and a zeroed CountingListener registered with that service. cleanup() tears
 * them down in the reverse order. Service calls are asynchronous: wait() awaits their value, and
 * waitForOutcome() is used where a failure is expected and checked as a WindowServiceError. The
 * slots cover rounding and range checks on bounds, the three window states, title and frame flags,
 * listener notification, prevented close, destroy, and screen ordering.
 */
#include "frame/binding/qt_window_service.h"
#include "frame/binding/window_service_error.h"
#include "support/event_loop.h"
#include "support/task_waiting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace tallyscope;
using tallyscope::testing::settle;
using tallyscope::testing::wait;
using tallyscope::testing::waitForOutcome;

namespace {

// Only counts calls, so tests compare a count before and after an action rather than expecting an
// exact number from the window system.
struct CountingListener : IWindowListener {
    int resizes = 0;
    int moves = 0;
    int closes = 0;
    void onWindowResize() override { ++resizes; }
    void onWindowMove() override { ++moves; }
    void onWindowClose() override { ++closes; }
};

} // namespace

class TestQtWindowService : public QObject {
    Q_OBJECT

private:
    // Deleted by the service's destroy() or by cleanup().
    QPointer<QWidget> m_window;
    // Built on m_window in init(), so it is recreated for every test slot.
    std::unique_ptr<QtWindowService> m_service;
    // A plain member that outlives each slot, which is why init() resets its counts.
    CountingListener m_listener;

private slots:
    // Assigning {} zeroes the counters left over from the previous slot before the listener is
    // registered again.
    void init() {
        m_window = new QWidget;
        m_service = std::make_unique<QtWindowService>(m_window);
        m_listener = {};
        m_service->addListener(&m_listener);
    }
    // The service goes first so it no longer refers to the widget when that widget is deleted. If
    // destroy() already removed the widget, data() is null and deleting null does nothing.
    // settle() then runs any deferred deletions.
    void cleanup() {
        m_service.reset();
        delete m_window.data();
        settle();
    }

    // Reported bounds are whole pixels rounded to nearest: 640.4 becomes 640 and 480.6 becomes
    // 481. A nullopt position changes only the size and keeps 30,40.
    void setsAndReportsTheBounds() {
        wait(m_service->setBounds(QPointF(30, 40), QSizeF(640.4, 480.6)));
        QCOMPARE(wait(m_service->getBounds()), QRectF(30, 40, 640, 481));
        wait(m_service->setBounds(std::nullopt, QSizeF(700, 500)));
        QCOMPARE(wait(m_service->getBounds()), QRectF(30, 40, 700, 500));
    }

    // Huge finite values must be clamped so the widget never exceeds QWIDGETSIZE_MAX, while a NaN
    // coordinate must make the call fail. The empty size {} shows that the position alone is
    // enough to be refused.
    void coordinatesBeyondAWidgetAreRefused() {
        // Stored texts may hold anything a number can be.
        wait(m_service->setBounds(QPointF(-1e300, 1e300), QSizeF(1e300, 1e300)));
        QVERIFY(m_window->width() <= QWIDGETSIZE_MAX);
        const auto outcome = waitForOutcome(
            m_service->setBounds(QPointF(std::numeric_limits<double>::quiet_NaN(), 0), {}));
        QVERIFY(outcome.failureAs<WindowServiceError>().has_value());
    }

    // Each row is one non-normal state, so each query below is checked both true and false.
    void bringsTheWindowBackToTheNormalState_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("full screen") << Qt::WindowFullScreen;
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("minimised") << Qt::WindowMinimized;
    }

    // Each query is true only for its own state. All three undo calls run in every row, so
    // whichever state was set must be cleared, and the calls that do not apply must do no harm.
    void bringsTheWindowBackToTheNormalState() {
        QFETCH(Qt::WindowState, state);
        m_window->setWindowState(state);
        QCOMPARE(wait(m_service->isFullScreen()), state == Qt::WindowFullScreen);
        QCOMPARE(wait(m_service->isMaximized()), state == Qt::WindowMaximized);
        QCOMPARE(wait(m_service->isMinimized()), state == Qt::WindowMinimized);
        wait(m_service->setFullScreen(false));
        wait(m_service->unmaximize());
        wait(m_service->restore());
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
    }

    // Skipping the taskbar switches the window type between Qt::Tool and Qt::Window. The hidden
    // style makes the window frameless. Normal with false keeps the frame but drops the close
    // button. Normal with true sets neither the frameless nor the customise hint.
    void titleTaskBarAndTitleBar() {
        wait(m_service->setTitle(QStringLiteral("Orv - tallyscope")));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Orv - tallyscope"));

        wait(m_service->setSkipTaskbar(true));
        QCOMPARE(m_window->windowType(), Qt::Tool);
        wait(m_service->setSkipTaskbar(false));
        QCOMPARE(m_window->windowType(), Qt::Window);

        wait(m_service->setTitleBarStyle(TitleBarStyle::hidden, true));
        QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        wait(m_service->setTitleBarStyle(TitleBarStyle::normal, false));
        QVERIFY(!m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        wait(m_service->setTitleBarStyle(TitleBarStyle::normal, true));
        QVERIFY(!m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The window manager's own title bar, buttons and all.
        QVERIFY(!m_window->windowFlags().testFlag(Qt::CustomizeWindowHint));
    }

    // show() must also leave the minimised state. The exposure wait makes the following resize and
    // move go through the window system. The counts are read afterwards because showing can report
    // resizes and moves of its own. QTRY_VERIFY polls the event loop until the events arrive.
    void showsAndTellsAboutResizingAndMoving() {
        m_window->setWindowState(Qt::WindowMinimized);
        wait(m_service->show());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        const int resizes = m_listener.resizes;
        const int moves = m_listener.moves;
        m_window->resize(m_window->width() + 50, m_window->height() + 20);
        m_window->move(m_window->x() + 15, m_window->y() + 25);
        QTRY_VERIFY(m_listener.resizes > resizes);
        QTRY_VERIFY(m_listener.moves > moves);

        // After removal, a real resize that has been settled must leave the count unchanged.
        m_service->removeListener(&m_listener);
        const int before = m_listener.resizes;
        m_window->resize(m_window->width() + 50, m_window->height());
        settle();
        QCOMPARE(m_listener.resizes, before);
    }

    // With prevention on, close() returns false, the window stays visible, and the listener hears
    // about the close once. With prevention off, the close goes through without another
    // notification.
    void aPreventedCloseIsReportedInstead() {
        m_window->show();
        m_service->setPreventClose(true);
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_listener.closes, 1);

        m_service->setPreventClose(false);
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_listener.closes, 1);
    }

    // destroy() hides the window even with prevention on and does not report a close. The widget
    // is deleted later, so the QPointer is null only after settle(). Later queries fail with
    // WindowServiceError, and a second destroy() still completes.
    void destroyClosesTheWindowForGood() {
        m_window->show();
        m_service->setPreventClose(true);
        wait(m_service->destroy());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_listener.closes, 0);
        settle();
        QVERIFY(m_window.isNull());

        const auto outcome = waitForOutcome(m_service->getBounds());
        QVERIFY(outcome.failureAs<WindowServiceError>().has_value());
        wait(m_service->destroy());
    }

    // One rectangle per screen, in an order that puts the primary screen's available geometry
    // first.
    void availableScreensStartWithThePrimary() {
        const QList<QRectF> screens = wait(m_service->getAvailableScreens());
        QCOMPARE(screens.size(), QGuiApplication::screens().size());
        QCOMPARE(screens.first(), QRectF(QGuiApplication::primaryScreen()->availableGeometry()));
    }
};

// Supplies main() and the application object that the widgets and screens need.
QTEST_MAIN(TestQtWindowService)
#include "tst_qt_window_service.moc"
