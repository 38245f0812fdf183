/*
 * Tests OrvScaffold, which stacks a background, a main layer holding the headers, a divider and
 * the body, a barrier, and a slide-out panel. The Page helper builds a body with a line edit and a
 * counting button, keeps pointers to it and any headers, and hands them to a new scaffold that
 * ThemedTestRoot hosts. The root exposes the application-wide scaffold model, dark mode, locale
 * and customer theme, so tests change those and check layer geometry, animation targets, barrier
 * behaviour, colours and the model copy the body sees. The last test checks that such changes keep
 * the same body, header and layer widgets with their text and focus.
 */
#include "colors/color_extension.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/overlay/modal_barrier.h"
#include "frame/themes/orv_color_schemes.h"
#include "recording_key_value_store.h"
#include "support/event_loop.h"
#include "themed_test_root.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;
using tallyscope::testing::ThemedTestRoot;

namespace {

using MakeHeaders = std::function<QList<QWidget*>()>;

// A page as the screens make it: a scaffold whose body holds an editor and a button.
struct Page {
    // QPointers turn null when the scaffold deletes these widgets, which some tests check
    // directly.
    QPointer<OrvScaffold> scaffold;
    QPointer<QWidget> body;
    QPointer<QLineEdit> edit;
    QPointer<QPushButton> button;
    QList<QPointer<QWidget>> headers;
    // Counts clicks on the button, to tell whether a press reached it or was caught by the
    // barrier.
    int clicks = 0;

    // Builds the body and headers, creates the scaffold over them, and returns the scaffold for
    // the root to place in its window.
    QWidget* make(const MakeHeaders& makeHeaders = {}) {
        body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->addWidget(edit = new QLineEdit);
        layout->addWidget(button = new QPushButton(QStringLiteral("Press")));
        layout->addStretch();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // An empty function gives no headers.
        const QList<QWidget*> given = makeHeaders ? makeHeaders() : QList<QWidget*>();
        // Headers are recorded before the scaffold takes them, so their identity can be compared
        // later.
        for (QWidget* header : given) {
            headers.append(header);
        }
        scaffold = new OrvScaffold(body, given);
        return scaffold.data();
    }

    // Finds a widget by object name anywhere below the scaffold, since findChild searches
    // recursively by default.
    QWidget* layer(const char* key) const {
        return scaffold->findChild<QWidget*>(QLatin1String(key));
    }
    // The main layer is named scaffold-true in the outer scaffold and scaffold-false in a scaffold
    // nested in a body, so both names are tried.
    QWidget* mainLayer() const {
        if (QWidget* root = layer("scaffold-true")) {
            return root;
        }
        return layer("scaffold-false");
    }
};

// Renders the widget into an image and returns the pixel with its alpha.
QRgb pixelAt(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixel(at);
}

} // namespace

// Registers the header factory, the change callback and the customer theme so they can be QTest
// data columns.
Q_DECLARE_METATYPE(MakeHeaders)
Q_DECLARE_METATYPE(std::function<void(ThemedTestRoot&)>)
Q_DECLARE_METATYPE(tallyscope::OrvCustomerTheme)

class TestOrvScaffold : public QObject {
    Q_OBJECT

private slots:
    // Each test runs between beginRootCase and endRootCase.
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    void layersAndKeys() {
        Page page;
        ThemedTestRoot root([&page] { return page.make(); });

        QWidget* layout = page.layer("layout");
        QVERIFY(layout != nullptr);
        QWidget* stack = layout->findChild<QWidget*>(QStringLiteral("stack"));
        QVERIFY(stack != nullptr);
        QCOMPARE(stack->size(), page.scaffold->size());

        // Bottom to top: background, main layer, barrier, slide-out panel.
        QStringList layers;
        // children() lists the stack's children in creation order, here bottom to top; non-widget
        // children are skipped.
        for (QObject* child : stack->children()) {
            if (child->isWidgetType()) {
                layers << child->objectName();
            }
        }
        QCOMPARE(layers,
                 QStringList(
                     {QStringLiteral("orvScaffoldBackground"), QStringLiteral("scaffold-true"),
                      QStringLiteral("conditional.slideout.barrier"), QStringLiteral("slideout")}));

        // No fixed drawer: the main layer fills the stack from the left edge.
        QCOMPARE(page.mainLayer()->geometry(), stack->rect());
        QVERIFY(page.body->isVisible());
        QVERIFY(page.mainLayer()->isAncestorOf(page.body));
        // No slide-out is open: the barrier is not shown and takes no room; the panel waits
        // outside the right edge.
        auto* barrier = page.layer("conditional.slideout.barrier")
                            ->findChild<ModalBarrier*>(QStringLiteral("slideout.barrier"));
        QVERIFY(barrier != nullptr);
        QVERIFY(!barrier->isVisible());
        // The barrier's holder collapses to 0 by 0 while no slide-out is open.
        QCOMPARE(page.layer("conditional.slideout.barrier")->size(), QSize(0, 0));
        // The panel's x equals the stack width, so it starts just past the right edge.
        QCOMPARE(page.layer("slideout")->x(), stack->width());
    }

    void dividerUnderTheHeaders_data() {
        QTest::addColumn<MakeHeaders>("headers");
        QTest::addColumn<int>("dividers");
        QTest::addColumn<int>("widgetsAboveTheBody");

        // No headers gives 1 divider and 1 widget above the body; an app bar gives 1 and 2; an app
        // bar with its own Divider gives 2 and 3.
        QTest::newRow("no headers: the divider alone") << MakeHeaders() << 1 << 1;
        QTest::newRow("an app bar: one divider under it")
            << MakeHeaders([] { return QList<QWidget*>{new QLabel(QStringLiteral("Bar"))}; }) << 1
            << 2;
        QTest::newRow("an app bar and a divider: two dividers") << MakeHeaders([] {
            return QList<QWidget*>{new QLabel(QStringLiteral("Bar")), new Divider};
        }) << 2 << 3;
    }
    void dividerUnderTheHeaders() {
        QFETCH(MakeHeaders, headers);
        QFETCH(int, dividers);
        QFETCH(int, widgetsAboveTheBody);
        Page page;
        ThemedTestRoot root([&page, headers] { return page.make(headers); });

        QWidget* main = page.mainLayer();
        QCOMPARE(main->findChildren<Divider*>().size(), dividers);
        // In order: the headers, then the scaffold's divider, then the body.
        auto* layout = qobject_cast<QVBoxLayout*>(main->layout());
        // One layout item per widget above the body, plus one for the body.
        QCOMPARE(layout->count(), widgetsAboveTheBody + 1);
        for (int i = 0; i < page.headers.size(); ++i) {
            QCOMPARE(layout->itemAt(i)->widget(), page.headers.at(i).data());
        }
        // The scaffold's divider is the item just before the body; with 3 widgets above it is at
        // index 2.
        QWidget* divider = layout->itemAt(widgetsAboveTheBody - 1)->widget();
        QVERIFY(qobject_cast<Divider*>(divider) != nullptr);
        QCOMPARE(divider->height(), 1);
        QCOMPARE(divider->width(), main->width());
        QVERIFY(layout->itemAt(widgetsAboveTheBody)->widget()->isAncestorOf(page.body));
        // The body starts below the divider's row.
        QVERIFY(page.body->mapTo(main, QPoint(0, 0)).y() > divider->y());
        QCOMPARE(page.scaffold->headers().size(), page.headers.size());
    }

    void theBodyFindsACopyOfTheModel() {
        Page page;
        QPointer<OrvScaffoldModel> copy;
        {
            ThemedTestRoot root([&page] { return page.make(); });
            // Changing the drawer width sends a notification, which the settle below delivers.
            root.scaffold.setDrawerWidth(30);
            settle();

            // maybeOf finds the model seen from the body: a copy owned by the scaffold, not the
            // root's own model.
            copy = maybeOf<OrvScaffoldModel>(page.body);
            QVERIFY(copy != nullptr);
            QVERIFY(copy != &root.scaffold);
            // Only the root model reports being the root scaffold.
            QVERIFY(!copy->rootScaffold());
            QVERIFY(root.scaffold.rootScaffold());
            // The scaffold itself follows the application-wide model.
            QCOMPARE(page.mainLayer()->objectName(), QStringLiteral("scaffold-true"));

            // A scaffold inside the body follows the copy.
            Page inner;
            auto* nested = inner.make();
            page.body->layout()->addWidget(nested);
            settle();
            // A scaffold nested in the body follows the copy, so its main layer takes the other
            // name, and it makes a further copy of its own.
            QCOMPARE(inner.mainLayer()->objectName(), QStringLiteral("scaffold-false"));
            OrvScaffoldModel* innerCopy = maybeOf<OrvScaffoldModel>(inner.body);
            QVERIFY(innerCopy != copy && innerCopy != &root.scaffold);

            // The copy goes with its scaffold.
            delete page.scaffold.data();
            QVERIFY(copy.isNull());
            QVERIFY(!root.scaffold.isDisposed());
        }
    }

    void mainLayerMovesForAFixedDrawer_data() {
        QTest::addColumn<bool>("fixedDrawer");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<int>("expectedLeft");

        // A fixed 200 px drawer moves the outer main layer to 200, no fixed drawer leaves it at 0,
        // and a nested scaffold stays at 0 even with a fixed drawer.
        QTest::newRow("fixed drawer") << true << false << 200;
        QTest::newRow("no fixed drawer") << false << false << 0;
        QTest::newRow("fixed drawer, inner scaffold") << true << true << 0;
    }
    void mainLayerMovesForAFixedDrawer() {
        QFETCH(bool, fixedDrawer);
        QFETCH(bool, nested);
        QFETCH(int, expectedLeft);
        Page page;
        Page inner;
        ThemedTestRoot root([&page] { return page.make(); });
        if (nested) {
            page.body->layout()->addWidget(inner.make());
            settle();
        }
        Page& watched = nested ? inner : page;

        root.scaffold.setFixedDrawer(fixedDrawer);
        root.scaffold.setDrawerWidth(200);
        // Posted events only, no timers: the notification reaches the scaffold, and the
        // movement has not advanced yet.
        for (int i = 0; i < 3; ++i) {
            // Delivers posted events three times without letting timers run, so events posted
            // while handling earlier ones also arrive.
            QCoreApplication::sendPostedEvents();
        }
        // The target is already set while the layer itself has not moved yet.
        QCOMPARE(watched.scaffold->mainLayerTarget(), double(expectedLeft));
        if (expectedLeft > 0) {
            // It moves there over 250 ms.
            QCOMPARE(watched.mainLayer()->x(), 0);
        }
        // Polls until the movement has finished at the target.
        QTRY_COMPARE(watched.mainLayer()->x(), expectedLeft);
        // The layer shrinks by its left offset, so a 400 px wide scaffold with a 200 px drawer
        // leaves 200 px.
        QCOMPARE(watched.mainLayer()->width(), watched.scaffold->width() - expectedLeft);
    }

    void aNewCustomerThemeResetsTheWidths_data() {
        QTest::addColumn<OrvCustomerTheme>("theme");
        QTest::addColumn<double>("drawerWidth");
        QTest::addColumn<double>("slideoutWidth");

        // Switching to another theme resets both widths to 0; setting the current theme again
        // keeps 120 and 40.
        QTest::newRow("another theme") << OrvCustomerTheme::neutral << 0.0 << 0.0;
        QTest::newRow("the same theme") << OrvCustomerTheme::tolvane << 120.0 << 40.0;
    }
    void aNewCustomerThemeResetsTheWidths() {
        QFETCH(OrvCustomerTheme, theme);
        QFETCH(double, drawerWidth);
        QFETCH(double, slideoutWidth);
        Page page;
        ThemedTestRoot root([&page] { return page.make(); });
        root.scaffold.setFixedDrawer(true);
        root.scaffold.setDrawerWidth(120);
        root.scaffold.setSlideoutWidth(40);
        settle();
        // Waits for the fixed drawer's movement to reach 120 before the theme changes.
        QTRY_COMPARE(page.mainLayer()->x(), 120);
        QPointer<QWidget> body = page.body;

        root.customerTheme.setTheme(theme);
        settle();
        QCOMPARE(root.scaffold.drawerWidth(), drawerWidth);
        QCOMPARE(root.scaffold.slideoutWidth(), slideoutWidth);
        QTRY_COMPARE(page.mainLayer()->x(), int(drawerWidth));
        // The theme change keeps the same body widget inside the scaffold.
        QVERIFY(body && body == page.scaffold->body());
    }

    void theBarrierClosesTheSlideout() {
        Page page;
        ThemedTestRoot root([&page] { return page.make(); });
        auto* barrier = page.scaffold->findChild<ModalBarrier*>(QStringLiteral("slideout.barrier"));

        // Opening a slide-out does not notify; the next notification shows the barrier.
        root.scaffold.setIsSlideoutOpen(true);
        root.scaffold.setSlideoutWidth(10);
        settle();
        QVERIFY(barrier->isVisible());
        // The barrier covers the whole stack.
        QCOMPARE(barrier->geometry(), page.layer("stack")->rect());
        // The barrier colour is the scheme's foreground with its alpha scaled by 0.75.
        QCOMPARE(barrier->color(), scaleAlpha(OrvColorSchemes::lightTolvane().foreground(), 0.75));

        // It lies over the page: a press meant for the button reaches the barrier instead.
        const QPoint onButton = page.button->mapTo(&root.window, page.button->rect().center());
        // The widget at the button's centre is now the barrier, not the button.
        QCOMPARE(root.window.childAt(onButton), barrier);
        // The click point is mapped from window to barrier coordinates, so it lands where the
        // button lies.
        QTest::mouseClick(barrier, Qt::LeftButton, {}, barrier->mapFrom(&root.window, onButton));
        // The press closed the slide-out and never reached the button.
        QCOMPARE(page.clicks, 0);
        QVERIFY(!root.scaffold.isSlideoutOpen());
        QVERIFY(!barrier->isVisible());

        // With the barrier hidden, the same button takes clicks again.
        QTest::mouseClick(page.button, Qt::LeftButton);
        QCOMPARE(page.clicks, 1);
    }

    void backgroundFollowsTheTheme() {
        Page page;
        ThemedTestRoot root([&page] { return page.make(); }, {400, 300});
        // A point 5 px in from the bottom-right corner of the 400 by 300 scaffold, where only the
        // background shows.
        const QPoint corner(395, 295);
        QCOMPARE(pixelAt(page.scaffold, corner),
                 OrvColorSchemes::lightTolvane().background().rgba());
        root.darkMode.toggleMode();
        settle();
        QCOMPARE(pixelAt(page.scaffold, corner),
                 OrvColorSchemes::darkTolvane().background().rgba());
        QCOMPARE(page.scaffold->findChild<ModalBarrier*>()->color(),
                 scaleAlpha(OrvColorSchemes::darkTolvane().foreground(), 0.75));
        // The divider line takes the border colour.
        auto* divider = page.mainLayer()->findChild<Divider*>();
        // Samples the divider's only row at x 10.
        QCOMPARE(pixelAt(divider, {10, 0}), OrvColorSchemes::darkTolvane().border().rgba());
    }

    void bodyAndHeadersStayThemselves_data() {
        QTest::addColumn<std::function<void(ThemedTestRoot&)>>("change");

        // Each row applies a different change: a model notification, a dark-mode switch, or a
        // locale switch to Dutch.
        QTest::newRow("a model notification") << std::function<void(ThemedTestRoot&)>(
            [](ThemedTestRoot& root) { root.scaffold.setDrawerWidth(50); });
        QTest::newRow("dark mode") << std::function<void(ThemedTestRoot&)>(
            [](ThemedTestRoot& root) { root.darkMode.toggleMode(); });
        QTest::newRow("Dutch") << std::function<void(ThemedTestRoot&)>(
            [](ThemedTestRoot& root) { root.locale.setLocale(QStringLiteral("nl_NL")); });
    }
    void bodyAndHeadersStayThemselves() {
        QFETCH(std::function<void(ThemedTestRoot&)>, change);
        Page page;
        ThemedTestRoot root(
            [&page] { return page.make([] { return QList<QWidget*>{new QLineEdit}; }); });
        auto* headerEdit = qobject_cast<QLineEdit*>(page.headers.first().data());
        // Typed text and focus serve as state that would be lost if the widgets were rebuilt.
        QTest::keyClicks(headerEdit, QStringLiteral("header"));
        QTest::keyClicks(page.edit, QStringLiteral("typed"));
        page.edit->setFocus();
        QTRY_VERIFY(page.edit->hasFocus());
        QPointer<OrvScaffoldModel> copy = maybeOf<OrvScaffoldModel>(page.body);
        const QList<QWidget*> before = {page.body.data(), page.edit.data(),
                                        page.headers.first().data(), page.mainLayer(),
                                        page.layer("stack")};
        // QPointers tell whether any of these widgets was deleted by the change.
        QList<QPointer<QWidget>> alive;
        for (QWidget* widget : before) {
            alive.append(widget);
        }

        change(root);
        settle();

        for (const QPointer<QWidget>& widget : alive) {
            QVERIFY(!widget.isNull());
        }
        const QList<QWidget*> after = {page.scaffold->body(), page.edit.data(),
                                       page.scaffold->headers().first(), page.mainLayer(),
                                       page.layer("stack")};
        // The scaffold returns the same body, header and layer widgets as before the change.
        QCOMPARE(after, before);
        // The body still sees the same model copy.
        QVERIFY(copy && copy == maybeOf<OrvScaffoldModel>(page.body));
        QCOMPARE(page.edit->text(), QStringLiteral("typed"));
        QCOMPARE(headerEdit->text(), QStringLiteral("header"));
        // Focus stays on the body's editor.
        QVERIFY(page.edit->hasFocus());
    }
};

// Generates main() for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestOrvScaffold)
#include "tst_orv_scaffold.moc"
