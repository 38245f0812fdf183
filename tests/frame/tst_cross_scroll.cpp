/*
 * Tests the cross scroll in two layers. The first layer checks the pure measure functions (thumb
 * size, ratio, thumb end, track-click target and drag step) against tables of worked numbers. The
 * second drives a CrossScroll in a real window with synthetic press, move, wheel, enter and leave
 * events. Scroller owns the two ScrollControllers, the window and the CrossScroll, and frame()
 * runs after each change because thumb geometry, visibility and colours are checked only after
 * painting and post-frame work. Offsets are read from the controllers and thumb positions from the
 * CrossScroll; most window tests put 1200 of content in a 300 high viewport, giving a thumb of 75
 * and a ratio of 4.
 */
#include "frame/cross_scroll/cross_scroll.h"
#include "frame/cross_scroll/cross_scroll_metrics.h"
#include "frame/cross_scroll/cross_scroll_thumb_widget.h"
#include "frame/cross_scroll/cross_scroll_track_widget.h"
#include "frame/cross_scroll/cross_scroll_view.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <optional>

using namespace tallyscope;
using tallyscope::testing::settle;

// Registered so QTest::addColumn and QFETCH can carry these types in the data-driven rows.
Q_DECLARE_METATYPE(tallyscope::ScrollThumb)
Q_DECLARE_METATYPE(tallyscope::ScrollTrackBehaviour)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Three distinct colours for the hovered, full and dimmed thumb, so the colours test can tell
// which one a state chose.
const QColor hoverColor(0xFF00FF00);
const QColor fullColor(0xFF0000FF);
const QColor dimColor(0x40FF0000);

// A plain widget of fixed size, standing for content of known extent.
QWidget* fixedContent(QSize size) {
    auto* content = new QWidget;
    content->setFixedSize(size);
    return content;
}

// A CrossScroll filling a window; the vertical track 6 thick unless told otherwise.
struct Scroller {
    // Declared before window so they are destroyed after it: members go in reverse order, and the
    // window takes the CrossScroll attached to these controllers down with it first.
    ScrollController horizontal;
    ScrollController vertical;
    QWidget window;
    // Owned by the window through its layout, not by Scroller.
    CrossScroll* scroll;

    // Default track: thumb shown on hover, track hidden, 6 thick whether hovered or not, radius 3;
    // the same track settings go to both axes.
    Scroller(QWidget* content, QSize windowSize, bool horizontalScroll = false,
             CrossScrollTrack track = {.thumb = ScrollThumb::hoverShow,
                                       .behaviour = ScrollTrackBehaviour::hidden,
                                       .hoverThickness = 6,
                                       .thickness = 6,
                                       .radius = 3}) {
        scroll = new CrossScroll(content, {.horizontalController = &horizontal,
                                           .verticalController = &vertical,
                                           .verticalTrack = track,
                                           .horizontalTrack = track,
                                           .hoverThumbColor = hoverColor,
                                           .thumbColor = fullColor,
                                           .dimThumbColor = dimColor,
                                           .horizontalScroll = horizontalScroll});
        // No margins, so the CrossScroll fills the window exactly and geometry checks can use
        // window sizes directly, e.g. a vertical thumb at x = 400 - 1 - 6.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        window.resize(windowSize);
        window.show();
        // QVERIFY returns from the constructor on failure, so the following frame() only runs once
        // the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        frame();
    }

    // Lets the window paint and the post-frame maintenance run until nothing changes.
    void frame() {
        // A fixed four rounds of settle, repaint, settle, not a check that nothing changed any
        // more.
        for (int i = 0; i < 4; ++i) {
            settle();
            window.repaint();
            settle();
        }
    }

    // Looks the layer up by object name among all descendants of the CrossScroll; null if no such
    // child exists.
    CrossScrollTrackWidget* track(const char* name) const {
        return scroll->findChild<CrossScrollTrackWidget*>(QLatin1String(name));
    }
    CrossScrollThumbWidget* thumb(const char* name) const {
        return scroll->findChild<CrossScrollThumbWidget*>(QLatin1String(name));
    }
    CrossScrollTrackWidget* verticalTrack() const {
        return track("cross.scroll.vertical.scroll.track");
    }
    CrossScrollThumbWidget* verticalThumb() const {
        return thumb("cross.scroll.vertical.scroll.thumb");
    }
    CrossScrollTrackWidget* horizontalTrack() const {
        return track("cross.scroll.horizontal.scroll.track");
    }
    CrossScrollThumbWidget* horizontalThumb() const {
        return thumb("cross.scroll.horizontal.scroll.thumb");
    }
};

// Sends a mouse event straight to the widget, with the global position derived from the local one,
// so no real pointer or window hit-testing is involved.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the thumb in its middle, moves it by `by` along its axis in steps of at most 10,
// and lets go.
void dragThumb(CrossScrollThumbWidget* thumb, double by) {
    // Start point in local and global coordinates; the global one stays fixed while the thumb
    // moves.
    const QPointF start = QRectF(thumb->rect()).center();
    const QPointF global = thumb->mapToGlobal(start);
    sendMouse(thumb, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const bool vertical = thumb->axis() == ScrollAxis::vertical;
    double moved = 0;
    // Each step adds 10 but is clamped to by, so the last step lands exactly on by and the != test
    // ends the loop; e.g. by 25 moves to 10, 20, 25. A by of 0 sends no move at all.
    while (moved != by) {
        moved = by > 0 ? std::min(by, moved + 10) : std::max(by, moved - 10);
        const QPointF at = global + (vertical ? QPointF(0, moved) : QPointF(moved, 0));
        // The thumb moves under the pointer; only the screen position counts.
        QMouseEvent event(QEvent::MouseMove, thumb->mapFromGlobal(at), at, Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &event);
    }
    // Released at the starting screen point mapped into the thumb's current place.
    sendMouse(thumb, QEvent::MouseButtonRelease, thumb->mapFromGlobal(global), Qt::LeftButton,
              Qt::NoButton);
}

// Enters at local (1,1) or leaves, sent directly so only that widget's hover handling is
// exercised.
void hover(QWidget* widget, bool over) {
    if (over) {
        const QPointF at(1, 1);
        QEnterEvent event(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

class TestCrossScroll : public QObject {
    Q_OBJECT

private slots:
    // Runs settle after each test so work posted by its widgets is done before the next test.
    void cleanup() { settle(); }

    // The measures of an axis.
    void measures_data() {
        // Each row gives the viewport, the smallest and largest offset, and the expected thumb
        // size and ratio; the thumb end is checked as viewport minus thumb size.
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("minExtent");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("thumbSize");
        QTest::addColumn<double>("ratio");

        // Viewport 400, largest offset 400: content 800, thumb 400 * 400 / 800 = 200, ratio 400 /
        // (400 - 200) = 2.
        QTest::newRow("content twice the viewport") << 400.0 << 0.0 << 400.0 << 200.0 << 2.0;
        // 400 * 400 / 10400 is about 15.4, below the least thumb of 55, so 55 holds; the ratio
        // becomes 10000 / (400 - 55).
        QTest::newRow("long content keeps the thumb at 55")
            << 400.0 << 0.0 << 10000.0 << 55.0 << 10000.0 / 345;
        // Offsets 100 to 400 span 300, so content counts as 600 and the thumb is 300 * 300 / 600 =
        // 150, while the ratio takes the largest offset: 400 / (300 - 150).
        QTest::newRow("a smallest offset above 0 counts")
            << 300.0 << 100.0 << 400.0 << 150.0 << 400.0 / 150;
        // No offset to scroll: the thumb fills the viewport and the ratio is 0.
        QTest::newRow("content as large as the viewport") << 400.0 << 0.0 << 0.0 << 400.0 << 0.0;
        // No viewport: the least thumb of 55 still holds, and the thumb end comes out as 0 - 55.
        QTest::newRow("no viewport yet") << 0.0 << 0.0 << 0.0 << 55.0 << 0.0;
        // A thumb as long as the viewport cannot travel: no ratio, rather than a negative one.
        QTest::newRow("viewport shorter than a thumb") << 40.0 << 0.0 << 500.0 << 55.0 << 0.0;
    }
    void measures() {
        QFETCH(double, viewport);
        QFETCH(double, minExtent);
        QFETCH(double, maxExtent);
        QFETCH(double, thumbSize);
        QFETCH(double, ratio);
        const ScrollMetrics metrics{viewport, minExtent, maxExtent};
        QCOMPARE(thumbSizeFor(metrics), thumbSize);
        QCOMPARE(ratioFor(metrics), ratio);
        // The thumb end is where the thumb sits at the last offset; in the short-viewport row it
        // comes out as 40 - 55 = -15.
        QCOMPARE(thumbEndFor(metrics), viewport - thumbSize);
    }

    void trackClick_data() {
        QTest::addColumn<double>("thumbPosition");
        QTest::addColumn<double>("thumbSize");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("tap");
        QTest::addColumn<double>("expected");

        // A tap after the thumb moves it on by one thumb size, from 0 to 100.
        QTest::newRow("after the thumb: one thumb on") << 0.0 << 100.0 << 500.0 << 300.0 << 100.0;
        // 350 + 100 would pass 400, the last place a 100 thumb fits in 500, so it stops at 400.
        QTest::newRow("after the thumb: not past the end")
            << 350.0 << 100.0 << 500.0 << 480.0 << 400.0;
        // 300 - 100 = 200.
        QTest::newRow("before the thumb: one thumb back")
            << 300.0 << 100.0 << 500.0 << 50.0 << 200.0;
        QTest::newRow("before the thumb: exactly one thumb from the start")
            << 100.0 << 100.0 << 500.0 << 10.0 << 0.0;
        // 60 - 100 would be -40, held at 0.
        QTest::newRow("before the thumb: less than one thumb from the start")
            << 60.0 << 100.0 << 500.0 << 10.0 << 0.0;
        // A tap on the thumb's own start counts as neither side and leaves it at 200.
        QTest::newRow("at the thumb's start") << 200.0 << 100.0 << 500.0 << 200.0 << 200.0;
    }
    void trackClick() {
        QFETCH(double, thumbPosition);
        QFETCH(double, thumbSize);
        QFETCH(double, viewport);
        QFETCH(double, tap);
        QFETCH(double, expected);
        QCOMPARE(trackClickThumbPosition(thumbPosition, thumbSize, viewport, tap), expected);
    }

    void drag_data() {
        QTest::addColumn<double>("thumbPosition");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("expectedThumb");
        // An empty optional means no scroll jump is asked for.
        QTest::addColumn<std::optional<double>>("expectedJump");

        // End 400, ratio 2, largest offset 800 unless the ratio says otherwise.
        QTest::newRow("forward") << 100.0 << 10.0 << 2.0 << 110.0 << std::optional(220.0);
        // Thumb 100 - 30 = 70, offset 70 * 2 = 140.
        QTest::newRow("backward") << 100.0 << -30.0 << 2.0 << 70.0 << std::optional(140.0);
        // 390 + 50 passes the end 400, so the thumb stops there and the jump goes to the largest
        // offset, 800.
        QTest::newRow("past the end stops at the last offset")
            << 390.0 << 50.0 << 2.0 << 400.0 << std::optional(800.0);
        QTest::newRow("past the start stops at 0")
            << 5.0 << -20.0 << 2.0 << 0.0 << std::optional(0.0);
        QTest::newRow("exactly to the end scrolls to the end")
            << 390.0 << 10.0 << 2.0 << 400.0 << std::optional(800.0);
        QTest::newRow("exactly to the start scrolls to the start")
            << 10.0 << -10.0 << 2.0 << 0.0 << std::optional(0.0);
        // A thumb already out of range is only put back inside; no jump is asked for even though
        // delta is not 0.
        QTest::newRow("a thumb found past the end is put back")
            << 450.0 << 5.0 << 2.0 << 400.0 << std::optional<double>();
        QTest::newRow("a thumb found before the start is put back")
            << -3.0 << 5.0 << 2.0 << 0.0 << std::optional<double>();
        // Ratio 0: the thumb stays at 0 and nothing scrolls.
        QTest::newRow("a thumb that cannot travel scrolls nothing")
            << 0.0 << 20.0 << 0.0 << 0.0 << std::optional<double>();
    }
    void drag() {
        QFETCH(double, thumbPosition);
        QFETCH(double, delta);
        QFETCH(double, ratio);
        QFETCH(double, expectedThumb);
        QFETCH(std::optional<double>, expectedJump);
        // Thumb end 400 and largest offset 800 are the same for every row.
        const DragStep step = dragStep(thumbPosition, delta, 400, ratio, 800);
        QCOMPARE(step.thumbPosition, expectedThumb);
        QCOMPARE(step.jumpTo, expectedJump);
    }

    void aControllerServesOneViewAtATime() {
        ScrollController controller;
        QVERIFY(!controller.hasClients());
        QCOMPARE(controller.offset(), 0.0);
        auto first = std::make_unique<QScrollBar>(Qt::Vertical);
        first->setRange(0, 500);
        first->setPageStep(100);
        controller.attach(first.get());
        QVERIFY(controller.hasClients());
        // The viewport dimension is the scroll bar's page step, 100 here.
        QCOMPARE(controller.viewportDimension(), 100.0);
        QScrollBar second(Qt::Vertical);
        // A second view while one is attached is expected to be refused with std::logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, controller.attach(&second));

        int notifications = 0;
        controller.addListener([&notifications] { ++notifications; });
        // 800 is past the range 0 to 500, so the offset is held at 500.
        controller.jumpTo(800);
        QCOMPARE(controller.offset(), 500.0);
        first->setValue(20);
        // One notification for the jump and one for the scroll bar's own value change.
        QCOMPARE(notifications, 2);

        // The view going away leaves the controller without clients, not dangling.
        first.reset();
        QVERIFY(!controller.hasClients());
        controller.attach(&second);
        QVERIFY(controller.hasClients());
    }

    void thumbFollowsTheContent() {
        // Viewport 300 over 1200: thumb 75, ratio 900 / 225 = 4.
        Scroller s(fixedContent({400, 1200}), {400, 300});
        QVERIFY(s.verticalThumb()->isVisible());
        QVERIFY(s.verticalTrack()->isVisible());
        QVERIFY(!s.horizontalThumb()->isVisible());
        QVERIFY(!s.horizontal.hasClients());
        QCOMPARE(s.scroll->storedThumbSize(ScrollAxis::vertical), 75.0);
        QCOMPARE(s.scroll->ratio(ScrollAxis::vertical), 4.0);

        // Offset 400 over ratio 4 places the thumb at 100.
        s.vertical.jumpTo(400);
        s.frame();
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), 100.0);
        // Along the right edge, 1 pixel in, 6 thick.
        QCOMPARE(s.verticalThumb()->geometry(), QRect(400 - 1 - 6, 100, 6, 75));
        // The track ends at the right edge of the 400 wide window and spans its full height.
        QCOMPARE(s.verticalTrack()->geometry().right(), 399);
        QCOMPARE(s.verticalTrack()->height(), 300);

        // Scrolling with the wheel moves it too.
        QWheelEvent wheel(QPointF(50, 50), s.scroll->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the scroll view's viewport; a negative vertical angle delta scrolls down, so the
        // offset grows past 400.
        QApplication::sendEvent(s.scroll->scrollView()->viewport(), &wheel);
        s.frame();
        QVERIFY(s.vertical.offset() > 400);
        // The thumb stays at offset / ratio after a wheel scroll too.
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), s.vertical.offset() / 4);
    }

    void trackClickPages_data() {
        QTest::addColumn<double>("startOffset");
        QTest::addColumn<int>("tap");
        QTest::addColumn<double>("expectedOffset");

        // Thumb 75, ratio 4, last offset 900 (thumb at 225).
        QTest::newRow("after the thumb") << 0.0 << 250 << 300.0;
        // Thumb at 800 / 4 = 200 ends at 275, so tap 290 is after it; 275 is past the end 225 and
        // is held there, giving offset 900.
        QTest::newRow("after the thumb, held at the end") << 800.0 << 290 << 900.0;
        // Thumb at 200, tap 10 before it: 200 - 75 = 125, offset 500.
        QTest::newRow("before the thumb") << 800.0 << 10 << 500.0;
        // Thumb at 50: 50 - 75 is below 0, so the offset goes to 0.
        QTest::newRow("before the thumb, near the start") << 200.0 << 10 << 0.0;
    }
    void trackClickPages() {
        QFETCH(double, startOffset);
        QFETCH(int, tap);
        QFETCH(double, expectedOffset);
        Scroller s(fixedContent({400, 1200}), {400, 300});
        s.vertical.jumpTo(startOffset);
        s.frame();

        CrossScrollTrackWidget* track = s.verticalTrack();
        // Press inside the track at the row's tap height.
        sendMouse(track, QEvent::MouseButtonPress, QPointF(3, tap), Qt::LeftButton, Qt::LeftButton);
        // The content moves there over 300 ms, not at once.
        QVERIFY(s.vertical.isAnimating());
        // Right after the press the offset has not moved yet; QTRY_COMPARE then waits for the
        // animation to reach the target.
        QCOMPARE(s.vertical.offset(), startOffset);
        QTRY_COMPARE(s.vertical.offset(), expectedOffset);
        QTRY_VERIFY(!s.vertical.isAnimating());
        s.frame();
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), expectedOffset / 4);
        // The thumb widget sits at the rounded thumb position.
        QCOMPARE(s.verticalThumb()->y(), qRound(expectedOffset / 4));
    }

    void draggingTheThumbScrolls_data() {
        QTest::addColumn<double>("startOffset");
        QTest::addColumn<double>("by");
        QTest::addColumn<double>("expectedOffset");

        // Thumb moved 50 at ratio 4 gives offset 200.
        QTest::newRow("down") << 0.0 << 50.0 << 200.0;
        // Thumb from 100 to 60, offset 240.
        QTest::newRow("up") << 400.0 << -40.0 << 240.0;
        // Dragged far past the end, held at the last offset 900.
        QTest::newRow("past the end") << 0.0 << 1000.0 << 900.0;
        QTest::newRow("past the start") << 400.0 << -500.0 << 0.0;
    }
    void draggingTheThumbScrolls() {
        QFETCH(double, startOffset);
        QFETCH(double, by);
        QFETCH(double, expectedOffset);
        Scroller s(fixedContent({400, 1200}), {400, 300});
        s.vertical.jumpTo(startOffset);
        s.frame();

        dragThumb(s.verticalThumb(), by);
        // Checked before any frame runs: the drag events alone set the offset.
        QCOMPARE(s.vertical.offset(), expectedOffset);
        s.frame();
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), expectedOffset / 4);
    }

    void resizeKeepsTheThumbInRange_data() {
        QTest::addColumn<double>("startOffset");
        QTest::addColumn<int>("newHeight");
        QTest::addColumn<double>("expectedOffset");
        QTest::addColumn<double>("expectedThumb");

        // Window 600 over 1200: thumb 300, ratio 2.
        // 400 high: thumb 133.3, end 266.7, ratio 3, last offset 800.
        QTest::newRow("at the end, smaller: still at the end")
            << 600.0 << 400 << 800.0 << 800.0 / 3;
        // Offset 200 is inside the new range and stays; the thumb moves to 200 / 3 because the
        // ratio changed.
        QTest::newRow("in the middle, smaller: stays, thumb placed again")
            << 200.0 << 400 << 200.0 << 200.0 / 3;
        // 900 high: thumb 675, end 225, ratio 4/3, last offset 300.
        QTest::newRow("at the end, larger: at the new end") << 600.0 << 900 << 300.0 << 225.0;
    }
    void resizeKeepsTheThumbInRange() {
        QFETCH(double, startOffset);
        QFETCH(int, newHeight);
        QFETCH(double, expectedOffset);
        QFETCH(double, expectedThumb);
        Scroller s(fixedContent({400, 1200}), {400, 600});
        s.vertical.jumpTo(startOffset);
        s.frame();
        // At ratio 2 the thumb starts at half the offset.
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), startOffset / 2);

        s.window.resize(400, newHeight);
        s.frame();
        // The offset may be corrected some time after the resize, so the test waits for it.
        QTRY_COMPARE(s.vertical.offset(), expectedOffset);
        s.frame();
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), expectedThumb);
        const QRect thumb = s.verticalThumb()->geometry();
        QVERIFY2(thumb.bottom() < newHeight, "the thumb lies inside the track");
        // Thumb widget top at the rounded thumb position, e.g. 800 / 3 ≈ 266.7 gives 267.
        QCOMPARE(thumb.y(), qRound(expectedThumb));
    }

    // Built in one window and shown in another: the maintenance follows it there.
    void movedToAnotherWindowKeepsTheThumbInRange() {
        ScrollController horizontal;
        ScrollController vertical;
        QWidget first;
        auto* scroll = new CrossScroll(
            fixedContent({400, 1200}),
            {.horizontalController = &horizontal, .verticalController = &vertical}, &first);
        // The tree is mounted while the CrossScroll is still in the first window, before the
        // second window's layout takes it.
        OrvComponent::mountTree(&first);
        settle();

        QWidget second;
        auto* layout = new QVBoxLayout(&second);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding to the layout reparents the CrossScroll into the second window.
        layout->addWidget(scroll);
        second.resize(400, 600);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // The same rounds as Scroller::frame, for this window.
        const auto frame = [&second] {
            for (int i = 0; i < 4; ++i) {
                settle();
                second.repaint();
                settle();
            }
        };
        frame();
        // 600 is the last offset for 1200 of content in 600; shrinking to 400 moves the last
        // offset to 800, and the offset should follow it there.
        vertical.jumpTo(600);
        frame();
        second.resize(400, 400);
        frame();
        QTRY_COMPARE(vertical.offset(), 800.0);
    }

    void noThumbWhileTheContentFits() {
        auto* content = fixedContent({400, 300});
        // Horizontal scrolling on, with content exactly the window's size, so no layer should show
        // on either axis.
        Scroller s(content, {400, 300}, true);
        QCOMPARE(s.scroll->storedViewport(ScrollAxis::vertical), 300.0);
        QCOMPARE(s.scroll->contentExtent(ScrollAxis::vertical), 300.0);
        const QList<QWidget*> layers = {s.verticalTrack(), s.verticalThumb(), s.horizontalTrack(),
                                        s.horizontalThumb()};
        for (QWidget* layer : layers) {
            QVERIFY2(!layer->isVisible(), qPrintable(layer->objectName()));
        }

        // Taller content brings up the vertical thumb; the wider content of 900 in the next step
        // swaps it for the horizontal one.
        content->setFixedSize(400, 700);
        s.frame();
        QVERIFY(s.verticalThumb()->isVisible());
        QVERIFY(!s.horizontalThumb()->isVisible());
        content->setFixedSize(900, 300);
        s.frame();
        QVERIFY(!s.verticalThumb()->isVisible());
        QVERIFY(s.horizontalThumb()->isVisible());
        // The horizontal thumb runs along the bottom, 1 pixel in, 6 thick, and is 400 / 900 * 400
        // ≈ 177.8 long, rounded to 178.
        QCOMPARE(s.horizontalThumb()->geometry(),
                 QRect(0, 300 - 1 - 6, qRound(400.0 / 900 * 400), 6));
    }

    // A hidden view leaves its content unpolished through changes of style and size (a page made
    // ready in parts polishes it a part at a time), and measures it when shown.
    void aHiddenViewMeasuresItsContentWhenShown() {
        auto* content = fixedContent({400, 300});
        Scroller s(content, {400, 300}, true);
        // Hidden before the content changes, so the changes below happen while the view is not
        // shown.
        s.scroll->hide();
        s.frame();
        // Measuring content with a layout polishes it and all it holds.
        auto* late = new QLabel(QStringLiteral("late"));
        (new QVBoxLayout(content))->addWidget(late);
        // Qt's own request to polish a new widget, which the navigator drops.
        QCoreApplication::removePostedEvents(late, QEvent::PolishRequest);
        content->setFixedSize(400, 700);
        s.window.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        s.frame();
        // Still unpolished: the hidden view has not measured its content.
        QVERIFY(!late->testAttribute(Qt::WA_WState_Polished));

        s.scroll->show();
        s.frame();
        QVERIFY(late->testAttribute(Qt::WA_WState_Polished));
        // 700 of content in a 300 viewport leaves a largest offset of 400 on the scroll bar.
        QCOMPARE(s.scroll->contentExtent(ScrollAxis::vertical), 700.0);
        QCOMPARE(s.scroll->scrollView()->verticalScrollBar()->maximum(), 400);
        QVERIFY(s.verticalThumb()->isVisible());
    }

    void withoutAHorizontalAxisTheContentFollowsTheWidth() {
        auto* label = new QLabel(QString(QStringLiteral("word ")).repeated(400));
        label->setWordWrap(true);
        Scroller s(label, {300, 200});
        // With no horizontal axis the label is given the viewport's width and wraps to it, so its
        // height exceeds 200 and only vertical scrolling remains.
        QCOMPARE(label->width(), 300);
        QVERIFY(s.scroll->contentExtent(ScrollAxis::vertical) > 200);
        QVERIFY(s.verticalThumb()->isVisible());
        QCOMPARE(s.scroll->scrollView()->horizontalScrollBar()->maximum(), 0);
    }

    void colours_data() {
        // Columns: thumb mode, track behaviour, the thumb colour when not hovered and when
        // hovered, and whether the track shows in each case.
        QTest::addColumn<ScrollThumb>("thumb");
        QTest::addColumn<ScrollTrackBehaviour>("behaviour");
        QTest::addColumn<QColor>("thumbColor");
        QTest::addColumn<QColor>("hoveredThumbColor");
        QTest::addColumn<bool>("trackShown");
        QTest::addColumn<bool>("hoveredTrackShown");

        // Hover show dims the thumb until hovered, then uses the hover colour; the hidden track
        // never shows.
        QTest::newRow("hover show, hidden track")
            << ScrollThumb::hoverShow << ScrollTrackBehaviour::hidden << dimColor << hoverColor
            << false << false;
        // Always show keeps the full colour either way, and a visible track always shows.
        QTest::newRow("always show, visible track")
            << ScrollThumb::alwaysShow << ScrollTrackBehaviour::visible << fullColor << fullColor
            << true << true;
        // A track on hover shows only while hovered, and the dim thumb takes the hover colour
        // then.
        QTest::newRow("always dim, track on hover")
            << ScrollThumb::alwaysDim << ScrollTrackBehaviour::onHover << dimColor << hoverColor
            << false << true;
        // With a visible track the dim thumb keeps its dim colour even when hovered.
        QTest::newRow("always dim, visible track")
            << ScrollThumb::alwaysDim << ScrollTrackBehaviour::visible << dimColor << dimColor
            << true << true;
    }
    void colours() {
        QFETCH(ScrollThumb, thumb);
        QFETCH(ScrollTrackBehaviour, behaviour);
        QFETCH(QColor, thumbColor);
        QFETCH(QColor, hoveredThumbColor);
        QFETCH(bool, trackShown);
        QFETCH(bool, hoveredTrackShown);
        // Hover thickness 10 differs from 6, so the thumb's width shows whether hover is applied.
        Scroller s(fixedContent({400, 1200}), {400, 300}, false,
                   {.thumb = thumb,
                    .behaviour = behaviour,
                    .hoverThickness = 10,
                    .thickness = 6,
                    .radius = 3});
        const auto trackColors = [&s] {
            return std::pair(s.verticalTrack()->color(), s.verticalTrack()->borderColor());
        };
        // The shown track colours come from CrossScroll's static accessors; a hidden track uses
        // transparent for both.
        const auto shown = std::pair(CrossScroll::trackColor(), CrossScroll::trackBorderColor());
        const auto none = std::pair(QColor(Qt::transparent), QColor(Qt::transparent));

        QCOMPARE(s.verticalThumb()->color(), thumbColor);
        QCOMPARE(trackColors(), trackShown ? shown : none);
        QCOMPARE(s.verticalThumb()->width(), 6);

        hover(s.verticalTrack(), true);
        s.frame();
        QVERIFY(s.scroll->isHovered(ScrollAxis::vertical));
        QCOMPARE(s.verticalThumb()->color(), hoveredThumbColor);
        QCOMPARE(trackColors(), hoveredTrackShown ? shown : none);
        QCOMPARE(s.verticalThumb()->width(), 10);

        // From the track onto the thumb: still hovered.
        hover(s.verticalTrack(), false);
        // Leaving the track and entering the thumb before the next frame keeps the axis hovered.
        hover(s.verticalThumb(), true);
        s.frame();
        QCOMPARE(s.verticalThumb()->color(), hoveredThumbColor);
        hover(s.verticalThumb(), false);
        s.frame();
        // Leaving the thumb ends the hover and brings back the unhovered colour.
        QVERIFY(!s.scroll->isHovered(ScrollAxis::vertical));
        QCOMPARE(s.verticalThumb()->color(), thumbColor);
    }

    void neverScrollableAxisIgnoresTheWheel() {
        Scroller s(fixedContent({400, 1200}), {400, 300});
        CrossScrollSettings settings = s.scroll->settings();
        // Only the vertical design's physics change; controllers and tracks stay as they were.
        settings.verticalDesign.physics = ScrollPhysics::neverScrollable;
        s.scroll->setSettings(settings);
        QWheelEvent wheel(QPointF(50, 50), s.scroll->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.scroll->scrollView()->viewport(), &wheel);
        // Checked at once, with no frame, so only the wheel event could have moved it.
        QCOMPARE(s.vertical.offset(), 0.0);
        // The thumb still works: the physics only concern the user's own scrolling.
        s.frame();
        dragThumb(s.verticalThumb(), 25);
        // A drag of 25 at ratio 4 gives offset 100.
        QCOMPARE(s.vertical.offset(), 100.0);
    }

    void newControllersTakeOver() {
        Scroller s(fixedContent({400, 1200}), {400, 300});
        ScrollController other;
        CrossScrollSettings settings = s.scroll->settings();
        // Swapping the controller through setSettings detaches the old one and attaches the new
        // one.
        settings.verticalController = &other;
        s.scroll->setSettings(settings);
        QVERIFY(!s.vertical.hasClients());
        QVERIFY(other.hasClients());
        other.jumpTo(400);
        s.frame();
        // Offset 400 over ratio 4 puts the thumb at 100.
        QCOMPARE(s.scroll->thumbPosition(ScrollAxis::vertical), 100.0);
        // The old controller moves nothing any more.
        s.vertical.jumpTo(0);
        QCOMPARE(other.offset(), 400.0);
    }

    void missingControllerIsRefused() {
        ScrollController one;
        // Only a vertical controller is given, with null content; construction is expected to
        // throw std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 CrossScroll(nullptr, {.verticalController = &one}));
    }
};

// Creates the QApplication the widget tests need and runs the slots; the moc include serves the
// Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestCrossScroll)
#include "tst_cross_scroll.moc"
