/*
 * Tests that futureWrapper only queues each handed-over callback, which futureWrapperPendingCount
 * counts, and that settle() runs the queue in handing-over order. A callback that throws is
 * expected to be logged as a critical message, and the callbacks after it still run. A callback
 * handed over from inside another callback runs after the callbacks already queued, not inside its
 * caller. Deferred callbacks are expected to run after a microtask scheduled later, but before a
 * queued event posted earlier.
 */
#include "state/future_wrapper.h"
#include "state/orv_microtask_queue.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::settle;

class TestFutureWrapper : public QObject {
    Q_OBJECT

private slots:
    void runsLaterInHandingOverOrder() {
        QStringList calls;
        futureWrapper([&] { calls << "a"; });
        futureWrapper([&] { calls << "b"; });
        futureWrapper([&] { calls << "c"; });
        // Handing over runs nothing yet, so the list stays empty until the event loop turns.
        QVERIFY(calls.isEmpty());
        QCOMPARE(futureWrapperPendingCount(), 3);
        settle();
        QCOMPARE(calls, (QStringList{"a", "b", "c"}));
        QCOMPARE(futureWrapperPendingCount(), 0);
    }

    void failingCallbackIsLoggedAndTheRestRun() {
        QStringList calls;
        futureWrapper([&] { calls << "a"; });
        futureWrapper([] { throw std::runtime_error("broken callback"); });
        futureWrapper([&] { calls << "c"; });
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^futureWrapper callback threw.*broken callback"));
        settle();
        QCOMPARE(calls, (QStringList{"a", "c"}));
    }

    void callbackHandedOverFromACallbackRunsAfterItOnce() {
        QStringList calls;
        bool ranInsideHandOver = false;
        futureWrapper([&] {
            calls << "a";
            futureWrapper([&] { calls << "nested"; });
            ranInsideHandOver = calls.contains("nested");
        });
        futureWrapper([&] { calls << "b"; });
        settle();
        // The second settle must add nothing, so "nested" appears exactly once.
        settle();
        QVERIFY(!ranInsideHandOver);
        QCOMPARE(calls, (QStringList{"a", "b", "nested"}));
    }

    void runsBeforeEventsPostedAfterIt() {
        QStringList calls;
        futureWrapper([&] {
            calls << "a";
            futureWrapper([&] { calls << "nested"; });
        });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { calls << "event"; }, Qt::QueuedConnection);
        OrvMicrotaskQueue::schedule([&] { calls << "microtask"; });
        settle();
        // "a" was handed over first and runs first. The microtask, scheduled after it, runs before
        // "nested", which "a" handed over while running. The queued event, posted before both,
        // comes last.
        QCOMPARE(calls, (QStringList{"a", "microtask", "nested", "event"}));
    }
};

QTEST_GUILESS_MAIN(TestFutureWrapper)
#include "tst_future_wrapper.moc"
