/*
 * Checks that the scroll helper reports touch, mouse and touchpad as its drag devices. It then
 * checks that a left-button mouse drag on a QScrollArea's viewport scrolls the content once drag
 * scrolling is enabled on it. An area left with Qt's own handling must not move under the same
 * drag.
 */
#include "frame/components/common/orv_custom_scroll_behavior.h"
#include "support/event_loop.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace tallyscope;
using tallyscope::testing::settle;

class TestCustomScrollBehavior : public QObject {
    Q_OBJECT

private slots:
    void dragDevicesAreTouchMouseAndTrackpad() {
        // The set is compared as a whole, so an extra device fails the test as surely as a missing
        // one.
        QCOMPARE(OrvCustomScrollBehavior::dragDevices(),
                 QSet<QInputDevice::DeviceType>({QInputDevice::DeviceType::TouchScreen,
                                                 QInputDevice::DeviceType::Mouse,
                                                 QInputDevice::DeviceType::TouchPad}));
    }

    void aMouseDragScrollsTheArea_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("drag scrolling") << true;
        QTest::newRow("Qt's own behaviour") << false;
    }

    void aMouseDragScrollsTheArea() {
        QFETCH(bool, enabled);
        QScrollArea area;
        auto* content = new QWidget;
        content->setFixedSize(180, 3000);
        area.setWidget(content);
        area.resize(200, 300);
        if (enabled) {
            OrvCustomScrollBehavior::enableDragScrolling(&area);
        }
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        // Upwards by 200 pixels, as a hand pulls the content to see what lies below.
        QWidget* viewport = area.viewport();
        // The press starts 250 pixels down in a 300-pixel viewport, so twenty 10-pixel steps
        // upward end at 50, still inside it.
        QPoint at(90, 250);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        for (int step = 0; step < 20; ++step) {
            at.ry() -= 10;
            QTest::mouseMove(viewport, at, 10);
            QTest::qWait(20);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at, 10);

        if (enabled) {
            // This is polled and bounded below rather than exact, so some slack in how far the
            // content follows the pointer does not fail the row.
            QTRY_VERIFY(area.verticalScrollBar()->value() >= 150);
        } else {
            settle();
            // Without drag scrolling, a press and move over bare content leaves the vertical
            // scroll bar at 0.
            QCOMPARE(area.verticalScrollBar()->value(), 0);
        }
        settle();
    }
};

QTEST_MAIN(TestCustomScrollBehavior)
#include "tst_custom_scroll_behavior.moc"
