/*
 * Tests OrvNavigator, which keeps a stack of page widgets: push, pop and replace, named routes
 * with typed arguments and the errors they raise, replaceWhenReady, which prepares a page over
 * several event-loop turns before swapping it in, ownership of a page still waiting, and the
 * global navigator key. Pages are plain labels from page(), and textOf and textsOf read the stack
 * back as texts. SlowComponent records the order in which components mount and takes longer than
 * one preparation part, and ResizeWatcher reports resize events. Popped and replaced pages are
 * deleted only once queued events run, so tests and cleanup call settle().
 */
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/navigation/orv_route_exception.h"
#include "state/orv_component.h"
#include "support/event_loop.h"

#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

// Returns a label with no parent; pushing it hands it to the navigator.
QLabel* page(const QString& text) {
    return new QLabel(text);
}

// Gives an empty string for null or any widget that is not a QLabel.
QString textOf(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    return label != nullptr ? label->text() : QString();
}

// A page that needs a user name, and one that may get a count.
OrvRouteMap userRoutes() {
    // "/user" reads a required QString and fails when the argument is missing or of another type;
    // "/count" takes an optional int.
    return {
        {QStringLiteral("/user"),
         [](const OrvRouteSettings& route) { return page(requiredArgument<QString>(route)); }},
        {QStringLiteral("/count"),
         [](const OrvRouteSettings& route) {
             // Null when no argument was given; an argument of another type still fails the route.
             const int* count = optionalArgument<int>(route);
             return page(count != nullptr ? QString::number(*count) : QStringLiteral("none"));
         }},
    };
}

// pages() lists the stack from bottom to top, so the current page's text comes last.
QStringList textsOf(const OrvNavigator& navigator) {
    QStringList texts;
    for (QWidget* p : navigator.pages()) {
        texts << textOf(p);
    }
    return texts;
}

// Notes its name in mounted as it mounts, and takes longer than a part of making a page ready.
class SlowComponent : public OrvComponent {
public:
    // The component gets a vertical layout so a test can add child components through layout().
    SlowComponent(const QString& name, QStringList& mounted, QWidget* parent = nullptr)
        : OrvComponent(parent)
        , m_mounted(mounted) {
        setObjectName(name);
        new QVBoxLayout(this);
    }
    // Called at the end of initState, after the name is recorded, so a test can add children while
    // the component mounts.
    std::function<void(SlowComponent*)> onInit;

protected:
    void initState() override {
        QThread::msleep(OrvNavigator::preparePartBudget.count() + 5);
        m_mounted << objectName();
        if (onInit) {
            onInit(this);
        }
    }

private:
    // Refers to a list owned by the test, which must outlive the component.
    QStringList& m_mounted;
};

// Tells each resize of the widgets it watches.
class ResizeWatcher : public QObject {
public:
    explicit ResizeWatcher(std::function<void(QWidget*)> resized)
        : m_resized(std::move(resized)) {}

protected:
    // Returning false lets every event still reach the watched widget; only Resize events are
    // reported.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            m_resized(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    std::function<void(QWidget*)> m_resized;
};

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { settle(); }

    // pop on the last page refuses, the popped page is deleted once events settle, and replace
    // swaps only the top of the stack.
    void pushPopAndReplace() {
        OrvNavigator navigator;
        QPointer<QWidget> home = page("home");
        navigator.push(home);
        QVERIFY(!navigator.canPop());
        QVERIFY(!navigator.pop());
        QCOMPARE(navigator.currentPage(), home.data());

        QPointer<QWidget> second = page("second");
        navigator.push(second);
        QCOMPARE(navigator.currentPage(), second.data());
        QVERIFY(navigator.pop());
        QCOMPARE(navigator.currentPage(), home.data());
        settle();
        // The popped page outlives pop and goes only when queued events run.
        QVERIFY(second.isNull());

        // The loading screen gives way to the dashboard for good.
        QPointer<QWidget> dashboard = page("dashboard");
        navigator.replace(dashboard);
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.currentPage(), dashboard.data());
        settle();
        QVERIFY(home.isNull());
        // The navigator itself is never shown, so visibility is asked relative to it.
        QVERIFY(dashboard->isVisibleTo(&navigator));

        // With dashboard below, replace removes third and keeps dashboard.
        navigator.push(page("third"));
        navigator.replace(page("fourth"));
        QCOMPARE(textsOf(navigator), QStringList({"dashboard", "fourth"}));
    }

    void namedRoutesBuildTheirPageWithTheArgument_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("shown");
        QTest::newRow("required") << "/user" << QVariant(QStringLiteral("ada")) << "ada";
        QTest::newRow("optional given") << "/count" << QVariant(3) << "3";
        QTest::newRow("optional left out") << "/count" << QVariant() << "none";
    }

    // The QVariant becomes a std::any holding a QString or an int, or stays empty for an invalid
    // QVariant, because routes read their argument from std::any.
    void namedRoutesBuildTheirPageWithTheArgument() {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QString, shown);
        OrvNavigator navigator;
        navigator.setRoutes(userRoutes());
        navigator.push(page("home"));
        std::any value;
        if (argument.typeId() == QMetaType::QString) {
            value = argument.toString();
        } else if (argument.isValid()) {
            value = argument.toInt();
        }
        QWidget* made = navigator.pushNamed(route, value);
        QCOMPARE(navigator.currentPage(), made);
        QCOMPARE(textOf(made), shown);
    }

    void aRouteThatCannotOpenThrowsNamingItAndChangesNothing_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such route")
            << "/nowhere" << QVariant() << "there is no route of that name";
        QTest::newRow("required argument missing")
            << "/user" << QVariant() << "the page needs an argument of type QString";
        QTest::newRow("argument of another type")
            << "/user" << QVariant(7) << "the page needs an argument of type QString";
        QTest::newRow("optional argument of another type")
            << "/count" << QVariant(QStringLiteral("3"))
            << "the page needs an argument of type int";
    }

    // The exception names the route and the reason, what() reads Route "name": reason, and the
    // stack keeps only home.
    void aRouteThatCannotOpenThrowsNamingItAndChangesNothing() {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QString, reason);
        OrvNavigator navigator;
        navigator.setRoutes(userRoutes());
        navigator.push(page("home"));
        std::any value;
        if (argument.typeId() == QMetaType::QString) {
            value = argument.toString();
        } else if (argument.isValid()) {
            value = argument.toInt();
        }
        try {
            navigator.pushNamed(route, value);
            QFAIL("the route opened");
        } catch (const OrvRouteException& e) {
            QCOMPARE(e.route(), route);
            QCOMPARE(e.reason(), reason);
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Route \"%1\": %2").arg(route, reason));
        }
        QCOMPARE(textsOf(navigator), QStringList{"home"});
    }

    // The page becomes pending at once, but home stays current and the root stays hidden while
    // parts are prepared over several turns; mounting goes parent first, and a child made during
    // its parent's mount goes before the parent's next sibling.
    void replaceWhenReadyMountsParentsFirstOverSeveralTurns() {
        QStringList mounted;
        OrvNavigator navigator;
        navigator.resize(400, 300);
        QPointer<QWidget> home = page("home");
        navigator.push(home);
        // The navigator is shown and settled so the current page is really visible while the new
        // one is prepared.
        navigator.show();
        settle();

        auto* root = new SlowComponent(u"root"_qs, mounted);
        auto* first = new SlowComponent(u"first"_qs, mounted, root);
        auto* second = new SlowComponent(u"second"_qs, mounted, root);
        root->layout()->addWidget(first);
        root->layout()->addWidget(second);
        QPointer<QWidget> made;
        bool secondPolishedEarly = true;
        // A child made as its parent mounts is mounted after it, before the parent's sibling.
        first->onInit = [&](SlowComponent* self) {
            auto* inner = new SlowComponent(u"inner"_qs, mounted, self);
            self->layout()->addWidget(inner);
            made = inner;
            // Records whether second was already polished when first mounted, to show polishing
            // also moves forward in parts.
            secondPolishedEarly = second->testAttribute(Qt::WA_WState_Polished);
        };
        navigator.replaceWhenReady(root);
        QCOMPARE(navigator.pendingPage(), root);
        // Two turns cannot finish all four mounts when each one overruns a part.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(navigator.currentPage(), home.data());
        QVERIFY(!root->isVisible());
        QVERIFY(mounted.size() < 4);

        // QTRY_COMPARE keeps processing events until the page is current or the wait times out.
        QTRY_COMPARE(navigator.currentPage(), root);
        QCOMPARE(mounted, (QStringList{u"root"_qs, u"first"_qs, u"inner"_qs, u"second"_qs}));
        QVERIFY(!secondPolishedEarly);
        QVERIFY(made && made->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(root->isVisible() && made->isVisible());
        QCOMPARE(navigator.pendingPage(), nullptr);
        QCOMPARE(navigator.depth(), 1);
        settle();
        QVERIFY(!home);
    }

    // Laid out while hidden, in parts as well: showing it has no layout and no resizes left to
    // do in the turn that shows it.
    void replaceWhenReadyLaysThePageOutBeforeShowingIt() {
        OrvNavigator navigator;
        navigator.resize(400, 300);
        navigator.push(page("home"));
        navigator.show();
        settle();

        auto* root = new QWidget;
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        auto* top = new QLabel(u"top"_qs);
        auto* bottom = new QLabel(u"bottom"_qs);
        column->addWidget(top);
        column->addWidget(bottom, 1);
        auto* hidden = new QLabel(u"hidden"_qs);
        column->addWidget(hidden);
        hidden->hide();
        QList<bool> shownAtResize;
        ResizeWatcher watcher([&](QWidget*) { shownAtResize << root->isVisible(); });
        bottom->installEventFilter(&watcher);
        hidden->installEventFilter(&watcher);

        navigator.replaceWhenReady(root);
        QTRY_COMPARE(navigator.currentPage(), root);
        QCOMPARE(shownAtResize, QList<bool>{false});
        QCOMPARE(root->size(), navigator.size());
        // QRect::bottom() is y plus height minus 1, so a label reaching the root's last row has
        // bottom height() - 1.
        QCOMPARE(bottom->geometry().bottom(), root->height() - 1);
        QVERIFY(top->height() > 0 && bottom->y() >= top->geometry().bottom());
        QVERIFY(!hidden->isVisible());
    }

    // The second page supersedes the first before it mounts: first is deleted unmounted, and
    // second replaces home.
    void aPageGivenWhileAnotherWaitsReplacesIt() {
        QStringList mounted;
        OrvNavigator navigator;
        navigator.push(page("home"));
        QPointer<QWidget> first = new SlowComponent(u"first"_qs, mounted);
        navigator.replaceWhenReady(first);
        QPointer<QWidget> second = page("second");
        navigator.replaceWhenReady(second);
        QTRY_COMPARE(navigator.currentPage(), second.data());
        settle();
        QVERIFY(!first);
        QCOMPARE(textsOf(navigator), QStringList{u"second"_qs});
        QVERIFY(mounted.isEmpty());
    }

    // A page waiting for its turn is the navigator's, in the stack or not yet.
    void aWaitingPageGoesWithTheNavigator() {
        QPointer<QWidget> waiting = page("waiting");
        QPointer<QWidget> mounting = page("mounting");
        {
            // This navigator dies before the page's preparation starts.
            OrvNavigator navigator;
            navigator.push(page("home"));
            navigator.replaceWhenReady(waiting);
        }
        QVERIFY(!waiting);
        {
            OrvNavigator navigator;
            navigator.push(page("home"));
            navigator.replaceWhenReady(mounting);
            // Waits until the navigator has taken the page as a child, that is, until preparation
            // is under way when it dies.
            QTRY_COMPARE(mounting->parentWidget() != nullptr, true);
        }
        QVERIFY(!mounting);
    }

    // The navigator key yields a navigator only after attachKey, and yields null once that
    // navigator is destroyed; OrvNavigator::of finds the navigator from a widget nested inside a
    // page.
    void theKeyYieldsTheNavigatorWhileItExists() {
        auto navigator = std::make_unique<OrvNavigator>();
        QVERIFY(navigatorKey().currentContext() != navigator.get());
        navigator->attachKey(navigatorKey());
        QCOMPARE(navigatorKey().currentContext(), navigator.get());

        // A page reaches the navigator it is on.
        QWidget* top = page("home");
        navigator->push(top);
        auto* inside = new QLabel(top);
        QCOMPARE(OrvNavigator::of(inside), navigator.get());

        navigator.reset();
        QCOMPARE(navigatorKey().currentContext(), nullptr);
    }
};

// QTEST_MAIN runs the slots in order, with cleanup after each test function.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
