/*
 * Tests the window start-up against a FakeWindowService that each test registers with
 * WindowServiceRegistry and a FakeApplication that serves stored geometry. initCommon readies the
 * service and registers the fonts; initWindow reads the four geometry keys, brings the window back
 * to the normal state, sizes, titles, shows and focuses it, and then moves it onto an available
 * screen. Each check compares the fake's recorded calls with the exact sequence built by
 * startUpCalls. cleanup settles the event loop before unregistering, so work left queued by a test
 * still reaches its own fake.
 */
#include "fake_application.h"
#include "fake_window_service.h"
#include "frame/binding/orv_frame_binding.h"
#include "frame/binding/window_placement.h"
#include "frame/binding/window_service_error.h"
#include "frame/binding/window_service_registry.h"
#include "support/event_loop.h"
#include "support/task_waiting.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::FakeApplication;
using tallyscope::testing::FakeWindowService;
using tallyscope::testing::settle;
using tallyscope::testing::wait;
using tallyscope::testing::waitForOutcome;

namespace {

// Must match the fake's recorded text exactly: arg(double) prints 1280.7 as "1280.7" and 1280 as
// "1280", so the table values compare as given.
QString sizeCall(QSizeF size) {
    return QStringLiteral("setBounds(size %1x%2)").arg(size.width()).arg(size.height());
}

QString positionCall(QPointF position) {
    return QStringLiteral("setBounds(position %1,%2)").arg(position.x()).arg(position.y());
}

// What the start-up asks of the window service, in order, for a window in the normal state;
// `restoring` follows the question it answers.
QStringList startUpCalls(QSizeF size, QPointF position, const QString& restoring = {}) {
    // The size is set twice: once before show, and again after the position has been placed on a
    // screen.
    QStringList calls{QStringLiteral("waitUntilReadyToShow"),
                      QStringLiteral("setTitleBarStyle(normal, buttons visible)"),
                      QStringLiteral("isFullScreen"),
                      QStringLiteral("isMaximized"),
                      QStringLiteral("isMinimized"),
                      sizeCall(size),
                      QStringLiteral("setSkipTaskbar(false)"),
                      QStringLiteral("setTitle(Orv - tallyscope)"),
                      QStringLiteral("show"),
                      QStringLiteral("focus"),
                      QStringLiteral("getAvailableScreens"),
                      positionCall(position),
                      sizeCall(size)};
    // Each restoring call goes right after the query that finds its state. Indices 2, 3 and 4 hold
    // isFullScreen, isMaximized and isMinimized, so inserting at 3 puts setFullScreen(false)
    // between isFullScreen and isMaximized.
    if (restoring == u"setFullScreen(false)") {
        calls.insert(3, restoring);
    } else if (restoring == u"unmaximize") {
        calls.insert(4, restoring);
    } else if (restoring == u"restore") {
        calls.insert(5, restoring);
    }
    return calls;
}

// Listed in the order the binding reads them, because the test compares m_application->reads with
// this list. The stored-data rows index into it in the same order.
const QStringList geometryKeys{QStringLiteral("window.width"), QStringLiteral("window.height"),
                               QStringLiteral("window.dx"), QStringLiteral("window.dy")};

} // namespace

class TestFrameBinding : public QObject {
    Q_OBJECT

private:
    // The fake registered with WindowServiceRegistry in init, kept here so each test can set its
    // state and inspect its recorded calls.
    std::shared_ptr<FakeWindowService> m_window;
    std::unique_ptr<FakeApplication> m_application;

private slots:
    // Fresh fakes per test mean that calls, bounds and held shows never carry over from one test
    // to the next.
    void init() {
        m_window = std::make_shared<FakeWindowService>();
        m_application = std::make_unique<FakeApplication>();
        WindowServiceRegistry::registerService(m_window);
    }
    void cleanup() {
        settle();
        WindowServiceRegistry::unregister();
    }

    // initCommon only asks the service to initialize; it makes no window calls.
    void initCommonReadiesTheWindowService() {
        wait(OrvFrameBinding::initCommon());
        QCOMPARE(m_window->calls, QStringList{QStringLiteral("ensureInitialized")});
        // The fonts are registered on the way: the type scale's family names reach Geist (Qt
        // keeps substitutes in lower case).
        QCOMPARE(QFont::substitute(QStringLiteral("GeistSans")), QStringLiteral("geist"));
        QCOMPARE(QFont::substitute(QStringLiteral("GeistMono")), QStringLiteral("geist mono"));

        // With no service registered, the same call fails through its task's outcome with
        // WindowServiceError, which waitForOutcome captures without rethrowing.
        WindowServiceRegistry::unregister();
        const auto outcome = waitForOutcome(OrvFrameBinding::initCommon());
        QVERIFY(outcome.failureAs<WindowServiceError>().has_value());
    }

    // Each value falls back on its own. In "unreadable width", "abc" gives the default 1280 while
    // the height 900 is kept, and the empty dx and dy give 0. NaN and the infinities are treated
    // as unreadable, which gives the 1280x960 at 0,0 defaults.
    void initWindowRestoresTheStoredGeometry_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("position");

        QTest::newRow("first run") << QStringList{} << QSizeF(1280, 960) << QPointF(0, 0);
        QTest::newRow("stored") << QStringList{"1500", "900", "40", "60"} << QSizeF(1500, 900)
                                << QPointF(40, 60);
        QTest::newRow("unreadable width")
            << QStringList{"abc", "900", "", ""} << QSizeF(1280, 900) << QPointF(0, 0);
        QTest::newRow("unreadable position")
            << QStringList{"1500", "900", "left", "top"} << QSizeF(1500, 900) << QPointF(0, 0);
        QTest::newRow("fractions") << QStringList{"1280.7", "960.2", "-12.5", "3"}
                                   << QSizeF(1280.7, 960.2) << QPointF(-12.5, 3);
        QTest::newRow("not finite") << QStringList{"NaN", "Infinity", "-Infinity", "NaN"}
                                    << QSizeF(1280, 960) << QPointF(0, 0);
    }

    void initWindowRestoresTheStoredGeometry() {
        QFETCH(QStringList, stored);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, position);
        // Only as many keys as the row has are stored, so "first run" stores none. All four keys
        // are still expected to be read.
        for (int i = 0; i < stored.size(); ++i) {
            m_application->cookies.insert(geometryKeys[i], stored[i]);
        }

        // settle lets the steps that run on after the start-up task returns (show, placing on a
        // screen) finish before the calls are compared.
        wait(OrvFrameBinding::initWindow(*m_application));
        settle();

        QCOMPARE(m_application->reads, geometryKeys);
        QCOMPARE(m_window->calls, startUpCalls(size, position));
        QCOMPARE(m_window->bounds, QRectF(position, size));
        QCOMPARE(m_window->title, QStringLiteral("Orv - tallyscope"));
        QVERIFY(m_window->shown);
        QVERIFY(!m_window->skipTaskbar);
    }

    void aWindowOutOfTheNormalStateIsBroughtBackFirst_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("restoring");
        QTest::newRow("full screen") << "fullScreen"
                                     << "setFullScreen(false)";
        QTest::newRow("maximised") << "maximized"
                                   << "unmaximize";
        QTest::newRow("minimised") << "minimized"
                                   << "restore";
    }

    // Exactly one state flag is set per row. The expected list gains the matching restoring call,
    // and afterwards the fake is in the normal state.
    void aWindowOutOfTheNormalStateIsBroughtBackFirst() {
        QFETCH(QString, state);
        QFETCH(QString, restoring);
        m_window->fullScreen = state == u"fullScreen";
        m_window->maximized = state == u"maximized";
        m_window->minimized = state == u"minimized";

        wait(OrvFrameBinding::initWindow(*m_application));
        settle();

        QCOMPARE(m_window->calls, startUpCalls(QSizeF(1280, 960), QPointF(0, 0), restoring));
        QVERIFY(!m_window->fullScreen && !m_window->maximized && !m_window->minimized);
    }

    // While the fake holds show, initWindow still completes without failure, and show is its last
    // call. The focus, screen query, position and second size only follow once the show is
    // released, so the start-up does not wait for show.
    void showingRunsOnAfterTheStartUpCompletes() {
        m_window->holdShow();
        const auto outcome = waitForOutcome(OrvFrameBinding::initWindow(*m_application));
        QVERIFY(!outcome.failure);
        QCOMPARE(m_window->calls.last(), QStringLiteral("show"));
        QVERIFY(!m_window->shown);

        m_window->releaseShow();
        QTRY_VERIFY(m_window->shown);
        QCOMPARE(m_window->calls, startUpCalls(QSizeF(1280, 960), QPointF(0, 0)));
    }

    // Stored dx 2500 lies beyond the single 1920-wide screen. The window keeps its stored 1500x900
    // size but moves to the screen's top-left at 0,25.
    void aPositionOnAGoneScreenOpensOnThePrimaryOne() {
        m_window->screens = {QRectF(0, 25, 1920, 1055)};
        m_application->cookies = {{"window.width", "1500"},
                                  {"window.height", "900"},
                                  {"window.dx", "2500"},
                                  {"window.dy", "100"}};
        wait(OrvFrameBinding::initWindow(*m_application));
        settle();
        QCOMPARE(m_window->bounds, QRectF(0, 25, 1500, 900));
    }

    // The reads come before any window call, so a failing read leaves the fake with no calls at
    // all, not even waitUntilReadyToShow.
    void aFailingReadEndsTheStartUpBeforeTheWindowIsTouched() {
        m_application->failReads = true;
        const auto outcome = waitForOutcome(OrvFrameBinding::initWindow(*m_application));
        QVERIFY(outcome.failureAs<std::runtime_error>().has_value());
        QVERIFY(m_window->calls.isEmpty());
    }

    // With a 1280x960 window, these rows keep any position whose window still overlaps a listed
    // screen. Otherwise the position falls back to the top-left of the first screen in the list.
    void positionOnAvailableScreen_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QList<QRectF>>("screens");
        QTest::addColumn<QPointF>("expected");
        const QRectF primary(0, 0, 1920, 1080);
        const QRectF right(1920, 0, 2560, 1440);

        QTest::newRow("on the primary screen")
            << QPointF(100, 50) << QList{primary} << QPointF(100, 50);
        QTest::newRow("on the second screen")
            << QPointF(2500, 100) << QList{primary, right} << QPointF(2500, 100);
        // 2500,100 lay on the right screen, but only the 0,0 screen is listed now, so the window
        // opens at 0,0.
        QTest::newRow("on a screen since removed")
            << QPointF(2500, 100) << QList{primary} << QPointF(0, 0);
        QTest::newRow("partly on the screen")
            << QPointF(1800, 1000) << QList{primary} << QPointF(1800, 1000);
        QTest::newRow("a little left of it")
            << QPointF(-12, 0) << QList{primary} << QPointF(-12, 0);
        // At 100,-2000 a 960-tall window ends at y -1040, above the screen, so it falls back to
        // 0,0.
        QTest::newRow("far above it") << QPointF(100, -2000) << QList{primary} << QPointF(0, 0);
        // The first listed screen is the fallback even when it is not at the origin: -3000,0
        // overlaps neither screen and goes to 1920,0.
        QTest::newRow("primary not at the origin")
            << QPointF(-3000, 0) << QList{right, primary} << QPointF(1920, 0);
        // With no screens to check against, the position is returned unchanged.
        QTest::newRow("no screen known")
            << QPointF(5000, 5000) << QList<QRectF>{} << QPointF(5000, 5000);
    }

    void positionOnAvailableScreen() {
        QFETCH(QPointF, position);
        QFETCH(QList<QRectF>, screens);
        QFETCH(QPointF, expected);
        QCOMPARE(tallyscope::positionOnAvailableScreen(position, QSizeF(1280, 960), screens),
                 expected);
    }
};

QTEST_MAIN(TestFrameBinding)
#include "tst_frame_binding.moc"
