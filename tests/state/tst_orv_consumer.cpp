/*
 * Tests OrvConsumer, OrvConsumer2 and OrvSelector. These widgets look up a model from a provider
 * above them, build a child widget from it, and rebuild when the model notifies. Each test places
 * the component inside a Tree: a shown window holding a provider that lends a CounterModel, around
 * a provider of an OrvWidgetContext value, around the component. A notification only raises
 * counter() and schedules a deferred rebuild, so the tests call settle() or send posted events
 * before counting builds. trigger() is expected to hold the counter value that the last rebuild
 * ran for, and -1 before any rebuild.
 */
#include "state/orv_consumer.h"
#include "state/orv_selector.h"
#include "state/read_context.h"
#include "support/event_loop.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

// value is what builders display and theme is what selectors select; a change to either is only
// seen after notifyListeners.
struct CounterModel : OrvChangeNotifier {
    int value = 0;
    QString theme = QStringLiteral("tolvane");
};
// Tree always provides appbar, so app serves as the starting value that a test expects to be
// overwritten.
enum class OrvWidgetContext { app, appbar };

// A shown window: a lent CounterModel provider, a value provider of the component context and,
// innermost, the component under test.
struct Tree {
    CounterModel model;
    QWidget window;
    // Both are set in the constructor. models is the outer provider, placed in the window's
    // layout, and context sits inside it.
    OrvProvider<CounterModel>* models = nullptr;
    OrvProvider<OrvWidgetContext>* context = nullptr;

    // The lent model's create returns Tree's own model with autoDispose off, so the provider does
    // not dispose it. model is declared before window, so the window and its providers are
    // destroyed before the model they lend. The tests count the first build right after
    // construction, which happens while the window is shown.
    explicit Tree(QWidget* component) {
        context = new OrvProvider<OrvWidgetContext>(
            {.create = [](QWidget*) { return OrvWidgetContext::appbar; }}, component);
        models = new OrvProvider<CounterModel>(
            {.create = [this](QWidget*) { return &model; }, .autoDispose = false}, context);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(models);
        window.show();
    }
};

} // namespace

class TestOrvConsumer : public QObject {
    Q_OBJECT

private slots:
    void severalNotificationsInOneTurnRebuildOnce() {
        int builds = 0;
        auto* consumer =
            new OrvConsumer<CounterModel>([&](QWidget*, CounterModel&, QWidget* child) {
                ++builds;
                // QVERIFY returns from its enclosing function on failure. Wrapping it in a lambda
                // keeps the builder able to return a widget; child is null because no child was
                // given.
                [&] { QVERIFY(child == nullptr); }();
                return new QLabel;
            });
        Tree tree(consumer);
        QCOMPARE(builds, 1);
        QCOMPARE(consumer->counter(), -1);
        QCOMPARE(consumer->trigger(), -1);

        tree.model.notifyListeners();
        tree.model.notifyListeners();
        tree.model.notifyListeners();
        // Three notifications raise the counter from -1 to 2, but nothing is rebuilt yet.
        QCOMPARE(consumer->counter(), 2);
        QCOMPARE(consumer->trigger(), -1);
        QCOMPARE(builds, 1);

        settle();
        // The three notifications are merged into one rebuild, whose trigger is the counter value
        // 2.
        QCOMPARE(builds, 2);
        QCOMPARE(consumer->trigger(), 2);
    }

    void notificationRebuildsInTheNextPass() {
        int builds = 0;
        auto* consumer =
            new OrvConsumer<CounterModel>([&](QWidget*, CounterModel& model, QWidget*) {
                // The second build notifies again: that rebuild joins the same pass.
                if (++builds == 2) {
                    model.notifyListeners();
                }
                return new QLabel;
            });
        Tree tree(consumer);
        settle();
        QCOMPARE(builds, 1);

        tree.model.notifyListeners();
        tree.model.notifyListeners();
        // One round of posted events is one event-loop pass.
        int passes = 0;
        // Capping the loop at five rounds makes a missing rebuild fail the comparison instead of
        // spinning forever.
        while (builds == 1 && passes < 5) {
            QCoreApplication::sendPostedEvents();
            ++passes;
        }
        QCOMPARE(passes, 1);
        // Within the one round, build 2 notifies and build 3 follows. The test's two notifications
        // took the counter from -1 to 1, and build 2's notification took it to 2, which is build
        // 3's trigger.
        QCOMPARE(builds, 3);
        QCOMPARE(consumer->trigger(), 2);
        settle();
        // A further settle builds nothing more, so that pass left no rebuild pending.
        QCOMPARE(builds, 3);
    }

    void notificationDuringBuildDefersTheRebuild() {
        int builds = 0;
        bool rebuildRequestedInsideBuild = true;
        OrvConsumer<CounterModel>* consumer = nullptr;
        consumer = new OrvConsumer<CounterModel>([&](QWidget*, CounterModel& model, QWidget*) {
            if (++builds == 1) {
                model.notifyListeners();
                // Records whether the notification inside the first build had already scheduled a
                // rebuild at that moment.
                rebuildRequestedInsideBuild = consumer->isRebuildScheduled();
            }
            return new QLabel;
        });
        Tree tree(consumer);
        QCOMPARE(builds, 1);
        // No rebuild was scheduled while the first build ran. settle still brings exactly one
        // rebuild, triggered by counter 0 from that single notification.
        QVERIFY(!rebuildRequestedInsideBuild);
        QVERIFY(!consumer->isRebuildScheduled());
        settle();
        QCOMPARE(builds, 2);
        QCOMPARE(consumer->trigger(), 0);
    }

    void leftTreeBeforeDeferredCallback_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << true;
        QTest::newRow("replaced") << false;
    }

    // The "deleted" row deletes the consumer, which is expected to drop its listener; the
    // "replaced" row only deactivates it with deactivateTree. In both rows the rebuild scheduled
    // just before must not run on settle.
    void leftTreeBeforeDeferredCallback() {
        QFETCH(bool, deleted);
        int builds = 0;
        auto* consumer = new OrvConsumer<CounterModel>([&](QWidget*, CounterModel&, QWidget*) {
            ++builds;
            return new QLabel;
        });
        QPointer<OrvConsumer<CounterModel>> guard(consumer);
        Tree tree(consumer);
        tree.model.notifyListeners();
        if (deleted) {
            delete consumer;
            QVERIFY(!tree.model.hasListeners());
        } else {
            OrvComponent::deactivateTree(consumer);
        }
        settle();
        QCOMPARE(builds, 1);
        // guard is null in the "deleted" row. In the "replaced" row the consumer still exists, and
        // its trigger stays -1 because no rebuild ran.
        if (guard) {
            QCOMPARE(guard->trigger(), -1);
        }
    }

    void disposedConsumerLeavesNoListener() {
        int builds = 0;
        auto* consumer = new OrvConsumer<CounterModel>([&](QWidget*, CounterModel&, QWidget*) {
            ++builds;
            return new QLabel;
        });
        Tree tree(consumer);
        QVERIFY(tree.model.hasListeners());
        delete consumer;
        QVERIFY(!tree.model.hasListeners());
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 1);
    }

    void consumer2OfModelAndEnumRebuildsOnModelOnly() {
        int builds = 0;
        OrvWidgetContext seen = OrvWidgetContext::app;
        auto* consumer = new OrvConsumer2<CounterModel, OrvWidgetContext>(
            [&](QWidget*, CounterModel& model, const OrvWidgetContext& context, QWidget*) {
                ++builds;
                seen = context;
                return new QLabel(QString::number(model.value));
            });
        Tree tree(consumer);
        QCOMPARE(builds, 1);
        QCOMPARE(seen, OrvWidgetContext::appbar);
        // The first element of models() is the address of the lent model itself.
        QCOMPARE(std::get<0>(consumer->models()), &tree.model);

        settle();
        // The context value never notifies, so settling alone adds no build.
        QCOMPARE(builds, 1);

        tree.model.value = 7;
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 2);
        // The rebuild replaced the label, so the label found shows the new value 7.
        QCOMPARE(qobject_cast<QLabel*>(consumer->findChild<QLabel*>())->text(), "7");
    }

    void retainedWidgetSurvivesRebuild() {
        QPointer<QLineEdit> field;
        int builds = 0;
        auto* consumer = new OrvConsumer<CounterModel>([&](QWidget*, CounterModel&, QWidget*) {
            ++builds;
            // While the QPointer still holds the field, the builder returns that same widget, so
            // the rebuild gets back the widget already shown.
            if (!field) {
                field = new QLineEdit;
            }
            return field.data();
        });
        Tree tree(consumer);
        QLineEdit* first = field.data();
        first->setText(QStringLiteral("typed"));
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 2);
        QCOMPARE(field.data(), first);
        QCOMPARE(first->text(), QStringLiteral("typed"));
        // The retained widget keeps its text, its parent (the consumer) and its visibility through
        // the rebuild.
        QCOMPARE(first->parentWidget(), consumer);
        QVERIFY(first->isVisible());
    }

    void createAndUpdateKeepTheView() {
        int creates = 0;
        QList<int> updates;
        OrvWidgetContext seen = OrvWidgetContext::app;
        // In this form, create makes the view once, and update is called with the view, model and
        // context after create and again on each rebuild.
        auto* consumer = new OrvConsumer2<CounterModel, OrvWidgetContext>(
            [&](QWidget*) {
                ++creates;
                return new QLineEdit;
            },
            [&](QLineEdit& field, CounterModel& model, const OrvWidgetContext& context) {
                updates << model.value;
                seen = context;
                field.setPlaceholderText(QString::number(model.value));
            });
        Tree tree(consumer);
        auto* field = qobject_cast<QLineEdit*>(consumer->view());
        QVERIFY(field != nullptr);
        QCOMPARE(creates, 1);
        // update ran once right after create, seeing value 0.
        QCOMPARE(updates, QList<int>{0});
        QCOMPARE(seen, OrvWidgetContext::appbar);
        field->setText(QStringLiteral("typed"));
        // The text and cursor set here stand for user input that the later update must leave
        // alone.
        field->setCursorPosition(2);

        tree.model.value = 4;
        tree.model.notifyListeners();
        settle();
        QCOMPARE(consumer->view(), field);
        QCOMPARE(creates, 1);
        QCOMPARE(updates, (QList<int>{0, 4}));
        QCOMPARE(field->placeholderText(), QStringLiteral("4"));
        QCOMPARE(field->text(), QStringLiteral("typed"));
        QCOMPARE(field->cursorPosition(), 2);
    }

    void createWithoutAWidgetIsABuildFailure() {
        // create returning null is expected to be logged as "create made no widget", leaving
        // view() null instead of throwing out of the Tree constructor.
        auto* consumer = new OrvConsumer<CounterModel>([](QWidget*) -> QLabel* { return nullptr; },
                                                       [](QLabel&, CounterModel&) {});
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("create made no widget"));
        Tree tree(consumer);
        QCOMPARE(consumer->view(), nullptr);
    }

    void newWidgetReplacesOld() {
        auto* consumer =
            new OrvConsumer<CounterModel>([&](QWidget*, CounterModel& model, QWidget*) {
                return new QLabel(QString::number(model.value));
            });
        Tree tree(consumer);
        // The QPointer turns null when the old label is deleted, which shows the rebuild discarded
        // it.
        QPointer<QLabel> old = consumer->findChild<QLabel*>();
        QVERIFY(old);
        tree.model.value = 1;
        tree.model.notifyListeners();
        settle();
        // The builder makes a fresh label each time, so exactly one label child remains, and it
        // shows value 1.
        QVERIFY(old.isNull());
        const auto labels = consumer->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), "1");
        QVERIFY(labels.first()->isVisible());
    }

    void watchWithoutProviderFails() {
        QWidget lone;
        try {
            // watch throws when no provider of the type is above the widget, wording its message
            // as "Provider not found: " followed by the type name.
            watch<CounterModel>(&lone);
            QFAIL("no failure");
        } catch (const OrvProviderNotFoundException& e) {
            QCOMPARE(e.message(), QStringLiteral("Provider not found: CounterModel"));
        }

        OrvConsumer<CounterModel> consumer(
            [](QWidget*, CounterModel&, QWidget*) { return new QLabel; });
        // mount throws for the same reason. A later scheduleRebuild and settle must still build
        // nothing, so view() stays null.
        QVERIFY_THROWS_EXCEPTION(OrvProviderNotFoundException, consumer.mount());
        consumer.scheduleRebuild();
        settle();
        QCOMPARE(consumer.view(), nullptr);
    }

    void selectorRebuildsOnlyWhenSelectionChanges() {
        int builds = 0;
        QString built;
        QList<QPair<QString, QString>> changes;
        auto* selector = new OrvSelector<CounterModel, QString>(
            {.selector = [](CounterModel& m) { return m.theme; },
             .builder =
                 [&](QWidget*, CounterModel&, const QString& theme, QWidget*) {
                     ++builds;
                     built = theme;
                     return new QLabel(theme);
                 },
             .onSelectionChanged =
                 [&](const QString& previous, const QString& next) {
                     changes.append({previous, next});
                 }});
        Tree tree(selector);
        QCOMPARE(builds, 1);
        QCOMPARE(built, QStringLiteral("tolvane"));
        // After the first build, previous() already holds the first selection.
        QCOMPARE(*selector->previous(), QStringLiteral("tolvane"));
        QCOMPARE(selector->counter(), 0);

        tree.model.value = 3;
        tree.model.notifyListeners();
        settle();
        // Changing only value leaves theme equal. The selector neither rebuilds nor calls
        // onSelectionChanged, and its trigger stays -1.
        QCOMPARE(builds, 1);
        QCOMPARE(selector->trigger(), -1);
        QVERIFY(changes.isEmpty());

        tree.model.theme = QStringLiteral("neutral");
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 2);
        QCOMPARE(built, QStringLiteral("neutral"));
        // onSelectionChanged receives the old and new theme. previous() still reads "tolvane"
        // after this rebuild.
        QCOMPARE(changes, (QList<QPair<QString, QString>>{{"tolvane", "neutral"}}));
        QCOMPARE(*selector->previous(), QStringLiteral("tolvane"));
    }

    void selectorCreateAndUpdateKeepTheView() {
        int creates = 0;
        int updates = 0;
        auto* selector = new OrvSelector<CounterModel, QString, QLabel>(
            {.selector = [](CounterModel& m) { return m.theme; },
             .create =
                 [&](QWidget*) {
                     ++creates;
                     return new QLabel;
                 },
             .update =
                 [&](QLabel& label, CounterModel&, const QString& theme) {
                     ++updates;
                     label.setText(theme);
                 }});
        Tree tree(selector);
        QPointer<QLabel> label = qobject_cast<QLabel*>(selector->view());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("tolvane"));

        tree.model.value = 3;
        tree.model.notifyListeners();
        settle();
        // The update at mount is still the only one: a notification that leaves theme unchanged
        // does not call update.
        QCOMPARE(updates, 1);

        tree.model.theme = QStringLiteral("neutral");
        tree.model.notifyListeners();
        settle();
        QCOMPARE(selector->view(), label.data());
        QCOMPARE(label->text(), QStringLiteral("neutral"));
        QCOMPARE(creates, 1);
        QCOMPARE(updates, 2);
    }

    void selectorCompareDecidesSameness() {
        int builds = 0;
        auto* selector = new OrvSelector<CounterModel, int>(
            {.selector = [](CounterModel& m) { return m.value; },
             .builder =
                 [&](QWidget*, CounterModel&, const int&, QWidget*) {
                     ++builds;
                     return new QLabel;
                 },
             .compare = [](const int& previous,
                           const int& next) { return previous / 10 == next / 10; }});
        Tree tree(selector);
        tree.model.value = 5;
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 1);
        tree.model.value = 12;
        tree.model.notifyListeners();
        settle();
        QCOMPARE(builds, 2);
        QCOMPARE(*selector->selection(), 12);
    }
};

QTEST_MAIN(TestOrvConsumer)
#include "tst_orv_consumer.moc"
