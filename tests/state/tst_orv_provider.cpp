/*
 * Tests OrvProvider, OrvMultiProvider and the lookups of and maybeOf. These search the widgets
 * above a given widget for a provider of exactly the requested type, and the nearest enclosing
 * provider wins. When none is found, of throws OrvProviderNotFoundException naming the type, while
 * maybeOf returns an empty result. Further tests cover when a provider's create runs and that
 * reconfigure keeps the existing value. Others cover whether autoDispose makes the provider
 * dispose its model, and that components below leave before that disposal. RecordingModel and
 * ListeningComponent record disposals, listeners and rebuilds so these orders can be checked,
 * including how a depending maybeOf subscribes a component to notifyDependents.
 */
#include "state/null_provider.h"
#include "state/orv_multi_provider.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"

#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

struct OrvBusyModel : OrvChangeNotifier {};
struct OrvScaffoldModel : OrvChangeNotifier {
    int drawerWidth = 0;
};
enum class OrvWidgetContext { app, appbar };

// An interface with one implementation, used to show that a lookup does not follow inheritance in
// either direction.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual QString name() const = 0;
};
class ApplicationImpl : public IApplication {
public:
    QString name() const override { return QStringLiteral("impl"); }
};

// Counts its disposals and what it saw at that moment; can fail on request.
class RecordingModel : public OrvChangeNotifier {
public:
    // hadListenersAtDispose is read before the base dispose, because that base dispose drops every
    // listener.
    int disposeCalls = 0;
    bool hadListenersAtDispose = false;
    bool failOnDispose = false;
    void dispose() override {
        ++disposeCalls;
        hadListenersAtDispose = hasListeners();
        // The base dispose runs before the throw, so a failing model still ends up disposed.
        OrvChangeNotifier::dispose();
        if (failOnDispose) {
            throw std::runtime_error("model refused to go");
        }
    }
};

template <class T>
OrvProvider<T>* ownedProvider(QWidget* child = nullptr, QWidget* parent = nullptr) {
    return new OrvProvider<T>({.create = [](QWidget*) { return std::make_unique<T>(); }}, child,
                              parent);
}

// A component that listens to a model above it for as long as it lives.
class ListeningComponent : public OrvComponent {
public:
    using OrvComponent::OrvComponent;
    // Removes its listener from the model, unless initState never ran and m_model is still null.
    ~ListeningComponent() override {
        beginLeaving();
        if (m_model != nullptr) {
            m_model->removeListener(m_id);
        }
    }
    int rebuilds = 0;

protected:
    void initState() override {
        // of throws when no RecordingModel provider is above. The empty listener exists only so
        // the model reports hasListeners while this component lives.
        m_model = &of<RecordingModel>(this);
        m_id = m_model->addListener([] {});
    }
    void rebuild() override {
        ++rebuilds;
        // The second argument decides whether this lookup subscribes the component to the busy
        // provider's notifyDependents.
        maybeOf<OrvBusyModel>(this, m_depend);
    }

public:
    bool m_depend = false;

private:
    RecordingModel* m_model = nullptr;
    OrvChangeNotifier::ListenerId m_id = 0;
};

} // namespace

using Lookup = std::function<void(const QWidget*)>;
// Registers the std::function type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Lookup)

class TestOrvProvider : public QObject {
    Q_OBJECT

private slots:
    void lookupMatchesTheExactRegisteredType() {
        ApplicationImpl app;
        auto* below = new QWidget;
        OrvProvider<IApplication> asInterface(
            {.create = [&](QWidget*) { return &app; }, .autoDispose = false}, below);
        // Only a lookup of the exact registered type IApplication finds the provider; the
        // implementation type does not.
        QCOMPARE(&of<IApplication>(below), static_cast<IApplication*>(&app));
        QCOMPARE(maybeOf<ApplicationImpl>(below), nullptr);

        auto* below2 = new QWidget;
        OrvProvider<ApplicationImpl> asImpl(
            {.create = [&](QWidget*) { return &app; }, .autoDispose = false}, below2);
        QCOMPARE(&of<ApplicationImpl>(below2), &app);
        QCOMPARE(maybeOf<IApplication>(below2), nullptr);
    }

    void missingProvider_data() {
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<QString>("message");
        // The expected message is "Provider ", then the type's name, then " not found.", and
        // what() is expected to carry the same text.
        QTest::newRow("model") << Lookup([](const QWidget* c) { of<OrvBusyModel>(c); })
                               << "Provider OrvBusyModel not found.";
        QTest::newRow("interface") << Lookup([](const QWidget* c) { of<IApplication>(c); })
                                   << "Provider IApplication not found.";
        QTest::newRow("enum") << Lookup([](const QWidget* c) { of<OrvWidgetContext>(c); })
                              << "Provider OrvWidgetContext not found.";
        QTest::newRow("placeholder") << Lookup([](const QWidget* c) { of<NullProvider>(c); })
                                     << "Provider _NullProvider not found.";
    }

    void missingProvider() {
        QFETCH(Lookup, lookup);
        QFETCH(QString, message);
        // A provider of another type above does not answer.
        auto* below = new QWidget;
        // A provider of another type encloses below, so the lookup passes a provider before
        // failing.
        std::unique_ptr<OrvProvider<OrvScaffoldModel>> other(
            ownedProvider<OrvScaffoldModel>(below));
        try {
            lookup(below);
            QFAIL("no failure");
        } catch (const OrvProviderNotFoundException& e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void maybeOfGivesNothingWithoutProvider() {
        QWidget lone;
        QCOMPARE(maybeOf<OrvBusyModel>(&lone), nullptr);
        QCOMPARE(maybeOf<OrvBusyModel>(&lone, true), nullptr);
        QVERIFY(!maybeOf<OrvWidgetContext>(&lone).has_value());
        // A null starting widget also gives a null result, instead of a failure.
        QCOMPARE(maybeOf<OrvBusyModel>(nullptr), nullptr);
    }

    void innerProviderShadowsOuter() {
        auto* below = new QWidget;
        auto* inner = new OrvProvider<OrvWidgetContext>(
            {.create = [](QWidget*) { return OrvWidgetContext::appbar; }}, below);
        auto* between = new QWidget;
        auto* betweenLayout = new QVBoxLayout(between);
        betweenLayout->addWidget(inner);
        OrvProvider<OrvWidgetContext> outer(
            {.create = [](QWidget*) { return OrvWidgetContext::app; }}, between);

        QCOMPARE(of<OrvWidgetContext>(below), OrvWidgetContext::appbar);
        // below is inside inner, which sits inside between, which is inside outer, so each widget
        // gets the nearest provider's value.
        QCOMPARE(of<OrvWidgetContext>(between), OrvWidgetContext::app);
        // The provider's own place sees what encloses it, not its own value.
        QCOMPARE(of<OrvWidgetContext>(inner), OrvWidgetContext::app);
        QCOMPARE(*maybeOf<OrvWidgetContext>(below), OrvWidgetContext::appbar);
    }

    // Enclosing a widget moves it, and the move reaches its subtree as parent and style changes.
    // A widget that looks a provider up then finds the new provider complete, with its value.
    void aWidgetMovedIntoANewProviderCanLookUpAtOnce() {
        // LookingUp looks the context up on each ParentChange, which checks that the provider's
        // value is already available while the widget is being moved into it.
        class LookingUp : public QWidget {
        public:
            std::optional<OrvWidgetContext> seen;

        protected:
            void changeEvent(QEvent* event) override {
                if (event->type() == QEvent::ParentChange && parentWidget() != nullptr) {
                    seen = maybeOf<OrvWidgetContext>(this);
                }
                QWidget::changeEvent(event);
            }
        };
        auto* below = new LookingUp;
        auto* inner = new OrvProvider<OrvWidgetContext>(
            {.create = [](QWidget*) { return OrvWidgetContext::appbar; }}, below);
        // The move happened inside the provider's constructor, and the lookup made then already
        // saw appbar.
        QCOMPARE(below->seen, std::optional(OrvWidgetContext::appbar));
        delete inner;
    }

    // The entries nest in list order. B's create runs in a context below A but above C, so it
    // finds A, and it gets no C from maybeOf and an exception from of.
    void multiProviderNestsInListOrder() {
        QStringList created;
        bool bSawA = false;
        bool bSawC = true;
        QString bFailure;
        auto* child = new QWidget;
        OrvMultiProvider multi(
            {OrvProvider<OrvBusyModel>::entry({.create =
                                                   [&](QWidget*) {
                                                       created << "A";
                                                       return std::make_unique<OrvBusyModel>();
                                                   }}),
             OrvProvider<OrvScaffoldModel>::entry(
                 {.create =
                      [&](QWidget* context) {
                          created << "B";
                          bSawA = maybeOf<OrvBusyModel>(context) != nullptr;
                          bSawC = maybeOf<OrvWidgetContext>(context).has_value();
                          try {
                              of<OrvWidgetContext>(context);
                          } catch (const OrvProviderNotFoundException& e) {
                              bFailure = e.message();
                          }
                          return std::make_unique<OrvScaffoldModel>();
                      }}),
             OrvProvider<OrvWidgetContext>::entry({.create =
                                                       [&](QWidget*) {
                                                           created << "C";
                                                           return OrvWidgetContext::app;
                                                       }})},
            child);
        multi.show();

        // Showing the multi-provider makes each value in list order, outermost first.
        QCOMPARE(created, (QStringList{"A", "B", "C"}));
        QVERIFY(bSawA);
        QVERIFY(!bSawC);
        QCOMPARE(bFailure, QStringLiteral("Provider OrvWidgetContext not found."));
        // First is outermost, last encloses the child.
        auto* outer = multi.outermost();
        QCOMPARE(outer->providedType(), typeid(OrvBusyModel));
        // child's three ancestors are the providers of C, B and A, in that order upward.
        QCOMPARE(child->parentWidget()->parentWidget()->parentWidget(), outer);
        QCOMPARE(static_cast<OrvProviderBase*>(child->parentWidget())->providedType(),
                 typeid(OrvWidgetContext));
        QCOMPARE(of<OrvWidgetContext>(child), OrvWidgetContext::app);
    }

    void emptyMultiProviderStillShowsChild() {
        auto* child = new QWidget;
        // An empty list still places one NullProvider node between multi and child, which is what
        // the checks below expect.
        OrvMultiProvider multi({}, child);
        multi.show();
        QVERIFY(child->isVisible());
        auto* node = qobject_cast<OrvProviderBase*>(child->parentWidget());
        QVERIFY(node != nullptr);
        QCOMPARE(node->providedType(), typeid(NullProvider));
        QCOMPARE(node->parentWidget(), &multi);
        QCOMPARE(of<NullProvider>(child), NullProvider{});
    }

    void valueIsMadeOnceWhenEnteringTree() {
        QStringList steps;
        int creates = 0;
        auto* child = new ListeningComponent;
        auto* provider = new OrvProvider<RecordingModel>(
            {.create =
                 [&](QWidget*) {
                     ++creates;
                     steps << "create";
                     return std::make_unique<RecordingModel>();
                 },
             .onCreated = [&](RecordingModel&) { steps << "onCreated"; }},
            child);
        // Nothing is created until the provider enters a shown window.
        QCOMPARE(creates, 0);
        RecordingModel* before = nullptr;
        {
            QWidget window;
            new QVBoxLayout(&window);
            window.layout()->addWidget(provider);
            window.show();
            QCOMPARE(steps, (QStringList{"create", "onCreated"}));
            QVERIFY(child->isMounted());
            before = &of<RecordingModel>(child);
            QCOMPARE(&of<RecordingModel>(child), before);

            // A new configuration (as from a parent's rebuild) keeps the value; nothing runs.
            provider->reconfigure({.create =
                                       [&](QWidget*) {
                                           ++creates;
                                           return std::make_unique<RecordingModel>();
                                       },
                                   .onCreated = [&](RecordingModel&) { steps << "again"; }});
            settle();
            QCOMPARE(&of<RecordingModel>(child), before);
            // reconfigure left the value in place: creates stays 1, and neither onCreated ran
            // again.
            QCOMPARE(creates, 1);
            QCOMPARE(steps, (QStringList{"create", "onCreated"}));
        }
    }

    void autoDisposeEndsTheModelWithTheProvider() {
        auto* child = new ListeningComponent;
        auto* provider = ownedProvider<RecordingModel>(child);
        // mountTree mounts the provider and its child without a shown window.
        OrvComponent::mountTree(provider);
        RecordingModel& model = provider->value();
        QVERIFY(model.hasListeners());
        QVERIFY(!provider->isDisposed());
        provider->dispose();
        QVERIFY(provider->isDisposed());
        QCOMPARE(model.disposeCalls, 1);
        int calls = 0;
        model.addListener([&] { ++calls; });
        model.notifyListeners();
        // After disposal the model ignores listeners added later.
        QCOMPARE(calls, 0);

        // Leaving the tree afterwards is a second disposal: reported, not repeated.
        QTest::ignoreMessage(QtCriticalMsg, "Already disposed");
        delete provider;
    }

    void componentsBelowLeaveBeforeTheModelIsDisposed() {
        auto* child = new ListeningComponent;
        RecordingModel model;
        auto* provider = new OrvProvider<RecordingModel>(
            {.create = [&](QWidget*) { return &model; }, .autoDispose = true}, child);
        OrvComponent::mountTree(provider);
        QVERIFY(model.hasListeners());
        delete provider;
        QCOMPARE(model.disposeCalls, 1);
        // The child left first, and its destructor removed its listener before the model was
        // disposed.
        QVERIFY(!model.hadListenersAtDispose);
    }

    void lentModelStaysUsableWithoutAutoDispose() {
        RecordingModel model;
        auto* provider = new OrvProvider<RecordingModel>(
            {.create = [&](QWidget*) { return &model; }, .autoDispose = false});
        QCOMPARE(&provider->value(), &model);
        delete provider;
        // With autoDispose off, deleting the provider leaves the model undisposed and still
        // notifying.
        QCOMPARE(model.disposeCalls, 0);
        int calls = 0;
        model.addListener([&] { ++calls; });
        model.notifyListeners();
        QCOMPARE(calls, 1);
    }

    void failingDisposeIsLoggedNotThrown() {
        auto* provider = ownedProvider<RecordingModel>();
        provider->value().failOnDispose = true;
        // The provider catches the throw from dispose and logs its message as critical, then
        // counts itself disposed.
        QTest::ignoreMessage(QtCriticalMsg, "model refused to go");
        provider->dispose();
        QVERIFY(provider->isDisposed());
        QCOMPARE(provider->value().disposeCalls, 1);
        QTest::ignoreMessage(QtCriticalMsg, "Already disposed");
        delete provider;
    }

    void dependingLookupSubscribesTheComponent_data() {
        QTest::addColumn<bool>("depend");
        QTest::newRow("depend") << true;
        QTest::newRow("read only") << false;
    }

    // busy encloses models, which encloses component; showing busy mounts them, giving one
    // rebuild. notifyDependents is expected to bring a second rebuild only when the component's
    // lookup subscribed it.
    void dependingLookupSubscribesTheComponent() {
        QFETCH(bool, depend);
        auto* component = new ListeningComponent;
        component->m_depend = depend;
        auto* models = ownedProvider<RecordingModel>(component);
        OrvProvider<OrvBusyModel>* busy = ownedProvider<OrvBusyModel>(models);
        busy->show();
        QCOMPARE(component->rebuilds, 1);
        QCOMPARE(busy->hasDependent(component), depend);
        busy->notifyDependents();
        settle();
        QCOMPARE(component->rebuilds, depend ? 2 : 1);
        delete busy;
    }
};

QTEST_MAIN(TestOrvProvider)
#include "tst_orv_provider.moc"
