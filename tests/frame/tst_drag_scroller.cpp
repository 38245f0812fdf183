// Dragging the content of the frame's scroll views: it scrolls only past the system's drag
// distance and then keeps the grabbed point under the pointer, while clicks, a text field's
// selection and the axes that never scroll stay as they were; nested areas hand the drag to the
// innermost one that can scroll.

#include "frame/components/common/orv_custom_scroll_behavior.h"
#include "frame/cross_scroll/cross_scroll.h"
#include "frame/cross_scroll/cross_scroll_view.h"
#include "frame/cross_scroll/drag_scroller.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

// A widget that takes no press and counts the releases on it as clicks, as a legend does.
class ReleaseClicker : public QWidget {
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            ++clicks;
        }
    }
};

// Content of the given size with a button, a text field and a release clicker at its top left,
// the rest bare.
struct Content {
    QWidget* widget = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Press"), widget);
    QLineEdit* field = new QLineEdit(QStringLiteral("select these words by dragging"), widget);
    ReleaseClicker* clicker = new ReleaseClicker(widget);

    explicit Content(QSize size) {
        widget->setFixedSize(size);
        button->setGeometry(10, 10, 120, 30);
        field->setGeometry(10, 60, 260, 30);
        clicker->setGeometry(10, 110, 120, 30);
    }
};

// A CrossScroll over `content` in a window of the given size.
struct Scroller {
    ScrollController horizontal;
    ScrollController vertical;
    QWidget window;
    CrossScroll* scroll;

    Scroller(QWidget* content, QSize windowSize, bool horizontalScroll = false,
             ScrollPhysics horizontalPhysics = ScrollPhysics::alwaysScrollable) {
        scroll = new CrossScroll(content, {.horizontalDesign = {.physics = horizontalPhysics},
                                           .horizontalController = &horizontal,
                                           .verticalController = &vertical,
                                           .horizontalScroll = horizontalScroll});
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    QWidget* viewport() const { return scroll->scrollView()->viewport(); }
};

// Presses at `from` on widget, moves by `by` in steps of at most 5 pixels, and lets go there;
// through the window, as the system delivers them, so Qt picks the receivers.
void drag(QWidget* widget, QPoint from, QPoint by) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint start = widget->mapTo(widget->window(), from);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    const int steps = std::max(1, std::max(std::abs(by.x()), std::abs(by.y())) / 5);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, start + by * i / steps);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
    settle();
}

} // namespace

class TestDragScroller : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { settle(); }

    void theFrameScrollViewsFollowADrag() {
        Content content({400, 1200});
        Scroller s(content.widget, {400, 300});
        QVERIFY(DragScroller::of(s.scroll->scrollView()) != nullptr);
    }

    void aDragScrollsOnlyPastTheDragDistance_data() {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("scrolled");
        const int distance = QApplication::startDragDistance();
        QTest::newRow("a wobble") << distance - 1 << 0;
        QTest::newRow("the drag distance") << distance << distance;
        QTest::newRow("far") << 150 << 150;
        QTest::newRow("back up at the start") << -40 << 0;
    }

    void aDragScrollsOnlyPastTheDragDistance() {
        QFETCH(int, moved);
        QFETCH(int, scrolled);
        Content content({400, 1200});
        Scroller s(content.widget, {400, 300});
        // Pulling the content up shows what lies below.
        drag(s.viewport(), {300, 250}, {0, -moved});
        QCOMPARE(s.vertical.offset(), double(scrolled));
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical) > 0, scrolled > 0);
        const DragScroller* scroller = DragScroller::of(s.scroll->scrollView());
        QVERIFY(!scroller->isPressed() && !scroller->isDragging());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // While the drag goes on the grabbed point stays under the pointer, both ways.
    void theContentFollowsThePointerBothWays() {
        Content content({1000, 1200});
        Scroller s(content.widget, {400, 300}, true);
        QWindow* window = s.window.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, {300, 250});
        for (const QPoint at : {QPoint(290, 240), QPoint(250, 200), QPoint(200, 120)}) {
            QTest::mouseMove(window, at);
            QCOMPARE(QPoint(int(s.horizontal.offset()), int(s.vertical.offset())),
                     QPoint(300, 250) - at);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        }
        QTest::mouseMove(window, {280, 230});
        QCOMPARE(QPoint(int(s.horizontal.offset()), int(s.vertical.offset())), QPoint(20, 20));
        QTest::mouseRelease(window, Qt::LeftButton, {}, {280, 230});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void clicksStayClicks() {
        Content content({400, 1200});
        Scroller s(content.widget, {400, 300});
        QSignalSpy clicked(content.button, &QPushButton::clicked);
        drag(content.button, {60, 15}, {});
        QCOMPARE(clicked.size(), 1);

        // A drag that starts on the button is the button's: the content stays, and the button
        // is not clicked once the pointer has left it.
        drag(content.button, {60, 15}, {0, 120});
        QCOMPARE(s.vertical.offset(), 0.0);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!content.button->isDown());
        // A press that wobbles on it is still a click.
        drag(content.button, {60, 15}, {2, 1});
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(s.vertical.offset(), 0.0);

        // A widget that acts on the release alone leaves the press to the scroller: a click
        // stays its click, a drag from it is a drag and clicks nothing.
        drag(content.clicker, {60, 15}, {});
        drag(content.clicker, {60, 15}, {2, -1});
        QCOMPARE(content.clicker->clicks, 2);
        drag(content.clicker, {60, 15}, {0, -60});
        QCOMPARE(content.clicker->clicks, 2);
        QCOMPARE(s.vertical.offset(), 60.0);
    }

    void aFieldKeepsItsTextSelection() {
        Content content({400, 1200});
        Scroller s(content.widget, {400, 300});
        drag(content.field, {4, 15}, {120, 40});
        QVERIFY(content.field->hasSelectedText());
        QVERIFY(content.field->selectedText().startsWith(QStringLiteral("select")));
        QCOMPARE(s.vertical.offset(), 0.0);
    }

    void anAxisThatNeverScrollsStays() {
        Content content({1000, 1200});
        Scroller s(content.widget, {400, 300}, true, ScrollPhysics::neverScrollable);
        drag(s.viewport(), {300, 250}, {-100, -100});
        QCOMPARE(s.horizontal.offset(), 0.0);
        QCOMPARE(s.vertical.offset(), 100.0);
    }

    // An inner area takes the drag while it can scroll; one whose content fits leaves it to the
    // area around it.
    void theInnermostAreaThatScrollsTakesTheDrag_data() {
        QTest::addColumn<int>("innerHeight");
        QTest::addColumn<double>("inner");
        QTest::addColumn<double>("outer");
        QTest::newRow("inner scrolls") << 900 << 80.0 << 0.0;
        QTest::newRow("inner fits") << 100 << 0.0 << 80.0;
    }

    void theInnermostAreaThatScrollsTakesTheDrag() {
        QFETCH(int, innerHeight);
        QFETCH(double, inner);
        QFETCH(double, outer);
        ScrollController innerHorizontal;
        ScrollController innerVertical;
        auto* page = new QWidget;
        page->setFixedSize(400, 1200);
        auto* innerScroll = new CrossScroll(
            Content({380, innerHeight}).widget,
            {.horizontalController = &innerHorizontal, .verticalController = &innerVertical}, page);
        innerScroll->setGeometry(0, 0, 400, 200);
        Scroller s(page, {400, 300});
        drag(innerScroll->scrollView()->viewport(), {300, 150}, {0, -80});
        QCOMPARE(innerVertical.offset(), inner);
        QCOMPARE(s.vertical.offset(), outer);
    }

    void anyAreaCanHaveTheBehaviourOnce() {
        QScrollArea area;
        OrvCustomScrollBehavior::enableDragScrolling(&area);
        DragScroller* first = DragScroller::of(&area);
        QVERIFY(first != nullptr);
        OrvCustomScrollBehavior::enableDragScrolling(&area);
        QCOMPARE(area.findChildren<DragScroller*>().size(), 1);
        OrvCustomScrollBehavior::enableDragScrolling(nullptr);
    }
};

QTEST_MAIN(TestDragScroller)
#include "tst_drag_scroller.moc"
