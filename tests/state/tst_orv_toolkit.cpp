/*
 * Exercises the component toolkit through Qt Test cases: mount order, coalesced and ordered
 * rebuilds, view replacement, tree membership, keyed debouncing, post-frame callbacks and
 * type-name stripping. Probe appends each initState and rebuild to a shared string list, so a case
 * checks order by comparing that list with an expected sequence. Most cases drive the event loop
 * by hand with settle() or sendPostedEvents(), so each assertion fixes what must have run after
 * exactly those turns. Cases that depend on painting show a real window and wait until it is
 * exposed before registering callbacks.
 */
#include "state/orv_component.h"
#include "state/orv_debouncer.h"
#include "state/orv_frame_callbacks.h"
#include "state/orv_microtask_queue.h"
#include "state/orv_tree_guard.h"
#include "state/orv_type_name.h"
#include "support/event_loop.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

// Records its life; optionally builds a child component of the same kind.
class Probe : public OrvComponent {
public:
    // The log is not owned and must outlive the probe and any child it makes; every case declares
    // the list before the probe for that reason.
    Probe(QStringList* log, QString name, bool withChild = false, QWidget* parent = nullptr)
        : OrvComponent(parent)
        , m_log(log)
        , m_name(std::move(name))
        , m_withChild(withChild) {}

    // Counts rebuild() calls, so cases can check coalescing and round limits without reading the
    // log.
    int rebuilds = 0;
    // Asks for another rebuild from every rebuild while set.
    bool restless = false;
    using OrvComponent::setView;
    using OrvComponent::view;

protected:
    void initState() override { *m_log << m_name + ".init"; }
    void rebuild() override {
        ++rebuilds;
        *m_log << m_name + ".build";
        // Requesting a rebuild from inside rebuild() makes every round ask for another one, which
        // the round-limit case relies on.
        if (restless) {
            scheduleRebuild();
        }
        // The child is made only on the first rebuild, while no view is set; later rebuilds keep
        // it, so top and top.child each appear once per pass.
        if (m_withChild && view() == nullptr) {
            setView(new Probe(m_log, m_name + ".child"));
        }
    }

private:
    QStringList* m_log;
    QString m_name;
    bool m_withChild;
};

} // namespace

class TestOrvToolkit : public QObject {
    Q_OBJECT

private slots:
    // Nothing is expected to run at construction or when the probe joins the layout; showing the
    // window mounts top, whose first build creates the child, which then mounts in turn.
    void componentsMountParentsFirstWhenShown() {
        QStringList log;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* top = new Probe(&log, "top", true);
        layout->addWidget(top);
        QVERIFY(log.isEmpty());
        window.show();
        QCOMPARE(log, (QStringList{"top.init", "top.build", "top.child.init", "top.child.build"}));
        QVERIFY(top->view()->isVisible());
    }

    void rebuildsAreCoalescedPerTurn() {
        QStringList log;
        Probe probe(&log, "p");
        probe.scheduleRebuild();
        // Before mount, a request is expected to be ignored rather than kept for later.
        QVERIFY(!probe.isRebuildScheduled());

        probe.mount();
        // Mounting twice is expected to build only once.
        probe.mount();
        QCOMPARE(probe.rebuilds, 1);
        // Three requests in one turn collapse into a single pending rebuild that runs only when
        // settle() processes posted events, so the count goes from 1 to 2, not 4.
        probe.scheduleRebuild();
        probe.scheduleRebuild();
        probe.scheduleRebuild();
        QVERIFY(probe.isRebuildScheduled());
        QCOMPARE(probe.rebuilds, 1);
        settle();
        QCOMPARE(probe.rebuilds, 2);
        QVERIFY(!probe.isRebuildScheduled());
    }

    void rebuildsRunParentsFirstEachOnceInOnePass() {
        QStringList log;
        Probe top(&log, "top", true);
        OrvComponent::mountTree(&top);
        auto* child = static_cast<Probe*>(top.view());
        log.clear();

        // The requests arrive child first and twice, yet one pass is expected to log the microtask
        // first, then top, then the child once.
        child->scheduleRebuild();
        OrvMicrotaskQueue::schedule([&] { log << "microtask"; });
        top.scheduleRebuild();
        child->scheduleRebuild();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(log, (QStringList{"microtask", "top.build", "top.child.build"}));
    }

    void aRebuildThatAlwaysAsksAgainYieldsToEvents() {
        QStringList log;
        Probe probe(&log, "p");
        probe.mount();
        probe.restless = true;
        probe.scheduleRebuild();
        bool eventRan = false;
        QMetaObject::invokeMethod(
            &probe, [&] { eventRan = true; }, Qt::QueuedConnection);
        // With restless set, each round asks for another; the queue is expected to stop after
        // maxRounds rounds with a critical message and let the queued lambda run.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("Rebuilds still asked for after 100 rounds"));
        QCoreApplication::sendPostedEvents();
        // One build for the first request plus one per further round gives 1 + maxRounds.
        QCOMPARE(probe.rebuilds, 1 + OrvMicrotaskQueue::maxRounds);
        QVERIFY(eventRan);
        // Not dropped: the rest goes on in the next pass.
        probe.restless = false;
        // The request left over is expected to survive to the next pass, where one more build runs
        // and nothing stays scheduled.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(probe.rebuilds, 2 + OrvMicrotaskQueue::maxRounds);
        QVERIFY(!probe.isRebuildScheduled());
    }

    void workScheduledInANestedEventLoopRunsThere() {
        QStringList log;
        Probe probe(&log, "p");
        probe.mount();
        bool rebuiltInside = false;
        // A callback that opens a modal loop, as a pop-up's exec() does.
        OrvMicrotaskQueue::schedule([&] {
            // The nested loop stands in for a modal dialog; the rebuild scheduled from its timer
            // must run inside that loop, before the outer microtask returns.
            QEventLoop loop;
            QTimer::singleShot(0, &probe, [&] { probe.scheduleRebuild(); });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                // Polls every 5 ms for the second build; the 5000 ms single shot ends the loop
                // regardless, so a failure shows as rebuiltInside being false instead of a hang.
                if (probe.rebuilds == 2) {
                    loop.quit();
                }
            });
            poll.start(5);
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            rebuiltInside = probe.rebuilds == 2;
        });
        settle();
        QVERIFY(rebuiltInside);
        QCOMPARE(probe.rebuilds, 2);
    }

    void replacedViewLeavesTheTreeAtOnce() {
        QStringList log;
        Probe host(&log, "host");
        host.mount();
        auto* first = new Probe(&log, "first", false, nullptr);
        host.setView(first);
        OrvComponent::mountTree(&host);
        // QPointer follows deletion while the guard follows tree membership, so the two are
        // expected to differ once the view is replaced.
        QPointer<Probe> old(first);
        OrvTreeGuard<Probe> guard(first);
        QVERIFY(guard);

        // Setting the same view again must keep it in the tree.
        host.setView(first);
        QVERIFY(guard);

        // Replacing the view is expected to take first out of the tree at once while the object
        // still exists; its later rebuild request is dropped and settle() deletes it, so
        // first.build stays at one.
        host.setView(new QLabel);
        QVERIFY(!guard);
        QVERIFY(old);
        old->scheduleRebuild();
        settle();
        QVERIFY(old.isNull());
        QVERIFY(guard.get() == nullptr);
        QCOMPARE(log.count("first.build"), 1);
    }

    void ensureViewReplacesOnlyAnotherKind() {
        // Shows an editor while editable, a read-only label otherwise.
        class Switching : public OrvComponent {
        public:
            bool editable = true;
            using OrvComponent::view;

        protected:
            void rebuild() override {
                if (editable) {
                    ensureView<QLineEdit>([] { return new QLineEdit; })->setPlaceholderText("n");
                } else {
                    ensureView<QLabel>([] { return new QLabel; })->setText("n");
                }
            }
        };
        Switching component;
        component.mount();
        // Held in a QPointer so the case can see the editor deleted when the view's kind changes.
        QPointer<QWidget> editor = component.view();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        // A rebuild of the same kind must keep the very same QLineEdit.
        component.scheduleRebuild();
        settle();
        QCOMPARE(component.view(), editor.data());

        // Switching kind is expected to put a QLabel in place and delete the editor.
        component.editable = false;
        component.scheduleRebuild();
        settle();
        QVERIFY(qobject_cast<QLabel*>(component.view()));
        QVERIFY(editor.isNull());
    }

    void treeGuard() {
        QStringList log;
        auto* probe = new Probe(&log, "p");
        OrvTreeGuard<Probe> guard(probe);
        QVERIFY(!guard.isInTree());
        probe->mount();
        QVERIFY(guard.isInTree());
        // A plain QWidget counts as in the tree through its component ancestor and leaves it when
        // deactivateTree runs on that ancestor.
        auto* plainChild = new QWidget(probe);
        QVERIFY(OrvComponent::isInTree(plainChild));
        OrvComponent::deactivateTree(probe);
        QVERIFY(!OrvComponent::isInTree(plainChild));
        // The guard is expected to report false once the probe is deleted, and isInTree(nullptr)
        // is false.
        delete probe;
        QVERIFY(!guard.isInTree());
        QVERIFY(!OrvComponent::isInTree(nullptr));
    }

    void debouncerRestartsAndReplaces() {
        QObject owner;
        QStringList runs;
        // A one-hour delay means "first" could only run if the second request failed to replace
        // it.
        OrvDebouncer::debounce(&owner, "store", 60 * 60 * 1000, [&] { runs << "first"; });
        QVERIFY(OrvDebouncer::isPending(&owner, "store"));
        // The new request restarts the wait with its own delay and replaces the action.
        OrvDebouncer::debounce(&owner, "store", 0, [&] { runs << "second"; });
        // The second request is expected to leave a single helper child on the owner, not a second
        // one.
        QCOMPARE(owner.findChildren<QObject*>().size(), 1);
        QTRY_COMPARE(runs, QStringList{"second"});
        QVERIFY(!OrvDebouncer::isPending(&owner, "store"));
        // Settling after the run checks that nothing fires a second time.
        settle();
        QCOMPARE(runs, QStringList{"second"});
    }

    void debouncerKeysAreIndependent() {
        QObject a;
        QObject b;
        QStringList runs;
        OrvDebouncer::debounce(&a, "size", 0, [&] { runs << "a.size"; });
        OrvDebouncer::debounce(&a, "position", 0, [&] { runs << "a.position"; });
        OrvDebouncer::debounce(&b, "size", 0, [&] { runs << "b.size"; });
        // Keys are per owner: one key on two owners and two keys on one owner all run; sorting
        // drops the firing order, which is not asserted.
        QTRY_COMPARE(runs.size(), 3);
        runs.sort();
        QCOMPARE(runs, (QStringList{"a.position", "a.size", "b.size"}));
    }

    void debouncerDropsCancelledAndOrphanedRuns() {
        QStringList runs;
        auto* owner = new QObject;
        QObject keeper;
        OrvDebouncer::debounce(owner, "store", 0, [&] { runs << "orphan"; });
        OrvDebouncer::debounce(&keeper, "store", 0, [&] { runs << "cancelled"; });
        OrvDebouncer::debounce(&keeper, "other", 0, [&] { runs << "kept"; });
        // Deleting an owner and cancelling one key must both stop their actions, leaving only
        // keeper's other key to run.
        delete owner;
        OrvDebouncer::cancel(&keeper, "store");
        QVERIFY(!OrvDebouncer::isPending(&keeper, "store"));
        QTRY_COMPARE(runs, QStringList{"kept"});
        settle();
        QCOMPARE(runs, QStringList{"kept"});
    }

    void postFrameCallbackRunsAfterTheNextPaint() {
        QWidget window;
        auto* label = new QLabel("x", &window);
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the first paints finish so the callback has to wait for a later one.
        settle();

        int calls = 0;
        OrvFrameCallbacks::addPostFrameCallback(label, [&] { ++calls; });
        settle();
        // Without a repaint the callback stays pending.
        QCOMPARE(calls, 0);
        QCOMPARE(OrvFrameCallbacks::pendingCount(label), 1);

        label->update();
        QTRY_COMPARE(calls, 1);
        // A second paint must not run it again: each callback runs once.
        label->update();
        settle();
        QCOMPARE(calls, 1);
        QCOMPARE(OrvFrameCallbacks::pendingCount(label), 0);
    }

    void postFrameCallbackSkipsComponentThatLeft_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << true;
        QTest::newRow("replaced") << false;
    }

    void postFrameCallbackSkipsComponentThatLeft() {
        QFETCH(bool, deleted);
        QStringList log;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* probe = new Probe(&log, "p");
        auto* witness = new QLabel("w");
        layout->addWidget(probe);
        layout->addWidget(witness);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();

        int gone = 0;
        int stayed = 0;
        probe->postFrameCallback([&] { ++gone; });
        OrvFrameCallbacks::addPostFrameCallback(witness, [&] { ++stayed; });
        // Both rows take the probe out of the tree before the paint; the witness's callback proves
        // a frame was painted, so gone staying 0 shows the probe's callback was skipped.
        if (deleted) {
            delete probe;
        } else {
            OrvComponent::deactivateTree(probe);
        }
        window.update();
        QTRY_COMPARE(stayed, 1);
        QCOMPARE(gone, 0);
    }

    void typeNamesDropNamespaces_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "OrvBusyModel"
                               << "OrvBusyModel";
        QTest::newRow("namespace") << "tallyscope::OrvScaffoldModel"
                                   << "OrvScaffoldModel";
        QTest::newRow("nested") << "a::b::OrvLocaleModel"
                                << "OrvLocaleModel";
        // GCC and Clang spell the unnamed namespace differently, and both prefixes must be
        // stripped.
        QTest::newRow("gcc unnamed") << "{anonymous}::Local"
                                     << "Local";
        QTest::newRow("clang unnamed") << "(anonymous namespace)::Local"
                                       << "Local";
        // Qualifiers are stripped inside template arguments as well as in front.
        QTest::newRow("template") << "std::optional<tallyscope::OrvScaffoldModel>"
                                  << "optional<OrvScaffoldModel>";
    }

    void typeNamesDropNamespaces() {
        QFETCH(QString, raw);
        QFETCH(QString, name);
        // The raw names are ASCII, so the UTF-8 bytes map one to one onto the characters compared.
        const QByteArray bytes = raw.toUtf8();
        QCOMPARE(detail::stripTypeQualifiers(std::string_view(bytes.constData(), bytes.size())),
                 name);
    }

    void typeNameOfRealTypes() {
        QCOMPARE(orvTypeName<OrvComponent>(), QStringLiteral("OrvComponent"));
        QCOMPARE(orvTypeName<int>(), QStringLiteral("int"));
        // Probe sits in an unnamed namespace, so this checks the compiler's own spelling of that
        // prefix.
        QCOMPARE(orvTypeName<Probe>(), QStringLiteral("Probe"));
    }
};

QTEST_MAIN(TestOrvToolkit)
#include "tst_orv_toolkit.moc"
