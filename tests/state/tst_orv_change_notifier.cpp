/*
 * Tests OrvChangeNotifier, which calls its listeners in the order they were added and then emits
 * changed. Changes to the listeners during a notification are expected to take effect as follows:
 * a removed listener is skipped at once, and an added one is first called on the next
 * notification. After dispose, the notifier has dropped its listeners and its signal connections,
 * and addListener returns id 0. Later notifications and further dispose calls then do nothing.
 * Disposing from inside a listener stops the remaining listeners and the signal for that pass.
 */
#include "state/orv_change_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace tallyscope;

class TestOrvChangeNotifier : public QObject {
    Q_OBJECT

private slots:
    void notifiesEachCurrentListenerOnceInOrder() {
        OrvChangeNotifier model;
        QStringList calls;
        model.addListener([&] { calls << "a"; });
        model.addListener([&] { calls << "b"; });
        model.notifyListeners();
        QCOMPARE(calls, (QStringList{"a", "b"}));
    }

    void removedListenerIsNotCalled() {
        OrvChangeNotifier model;
        int calls = 0;
        const auto id = model.addListener([&] { ++calls; });
        QVERIFY(model.hasListeners());
        model.removeListener(id);
        QVERIFY(!model.hasListeners());
        model.notifyListeners();
        QCOMPARE(calls, 0);
    }

    void listenersChangedWhileNotifying() {
        OrvChangeNotifier model;
        QStringList calls;
        OrvChangeNotifier::ListenerId second = 0;
        model.addListener([&] {
            calls << "first";
            model.removeListener(second);
            model.addListener([&] { calls << "late"; });
        });
        second = model.addListener([&] { calls << "second"; });
        model.notifyListeners();
        // "second" was removed before its turn, and "late" was added during this pass, so only
        // "first" runs.
        QCOMPARE(calls, (QStringList{"first"}));
        calls.clear();
        model.notifyListeners();
        // On this pass "first" runs, then the "late" listener added on the first pass; the "late"
        // added now waits for the next pass.
        QCOMPARE(calls, (QStringList{"first", "late"}));
    }

    void listenerMayRemoveItself() {
        OrvChangeNotifier model;
        int calls = 0;
        OrvChangeNotifier::ListenerId self = 0;
        self = model.addListener([&] {
            ++calls;
            // self is assigned when addListener returns, before any notification, so the listener
            // sees its own id when it runs.
            model.removeListener(self);
        });
        model.notifyListeners();
        model.notifyListeners();
        QCOMPARE(calls, 1);
    }

    void notifyWithoutListenersDoesNothing() {
        OrvChangeNotifier model;
        model.notifyListeners();
        QVERIFY(!model.hasListeners());
        QVERIFY(!model.isDisposed());
    }

    void disposeDropsListenersAndIgnoresLaterCalls() {
        OrvChangeNotifier model;
        int calls = 0;
        model.addListener([&] { ++calls; });
        model.dispose();
        QVERIFY(model.isDisposed());
        QVERIFY(!model.hasListeners());
        model.notifyListeners();
        model.dispose();
        // A disposed notifier refuses new listeners and answers with id 0.
        QCOMPARE(model.addListener([&] { ++calls; }), OrvChangeNotifier::ListenerId(0));
        model.notifyListeners();
        QCOMPARE(calls, 0);
        QVERIFY(model.isDisposed());
    }

    void disposingWhileNotifyingStopsTheRest() {
        OrvChangeNotifier model;
        QSignalSpy changed(&model, &OrvChangeNotifier::changed);
        int later = 0;
        model.addListener([&] { model.dispose(); });
        model.addListener([&] { ++later; });
        model.notifyListeners();
        QCOMPARE(later, 0);
        // Disposing mid-pass also suppresses the changed signal for that pass.
        QCOMPARE(changed.count(), 0);
    }

    void changedIsEmittedAfterTheListeners() {
        OrvChangeNotifier model;
        QStringList calls;
        model.addListener([&] { calls << "listener"; });
        QObject::connect(&model, &OrvChangeNotifier::changed, [&] { calls << "signal"; });
        model.addListener([&] { calls << "later listener"; });
        model.notifyListeners();
        // The signal is connected between the two addListener calls, yet it fires after both
        // listeners, so the signal's place does not depend on connection order.
        QCOMPARE(calls, (QStringList{"listener", "later listener", "signal"}));
    }

    void nothingIsEmittedOnceDisposed() {
        OrvChangeNotifier model;
        QSignalSpy changed(&model, &OrvChangeNotifier::changed);
        int connected = 0;
        QObject::connect(&model, &OrvChangeNotifier::changed, [&] { ++connected; });
        model.notifyListeners();
        QCOMPARE(changed.count(), 1);
        model.dispose();
        model.notifyListeners();
        // The connection is dropped with the listeners: a direct emit reaches nobody either.
        emit model.changed();
        QCOMPARE(connected, 1);
    }
};

QTEST_GUILESS_MAIN(TestOrvChangeNotifier)
#include "tst_orv_change_notifier.moc"
