/*
 * Tests the shared controls: a clickable area, a conditional widget and its empty fallback, and
 * the circular and linear progress indicators. Each case builds its widgets in a ControlRoot page
 * from a lambda and keeps QPointers to them. It then drives them with QTest mouse events,
 * condition and value setters, a theme toggle, or by hiding and showing. Data rows cover the
 * linear bar's width cap and how its value is clamped.
 */
#include "control_root.h"
#include "frame/components/common/orv_clickable.h"
#include "frame/components/common/orv_conditional_widget.h"
#include "frame/components/common/orv_nothing.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/components/display/orv_text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <limits>

using namespace tallyscope;
using namespace tallyscope::testing;

class TestOrvCommonControls : public QObject {
    Q_OBJECT

private slots:
    // Fonts are registered once for the whole run; init resets the locale setting before each case
    // so cases do not leak language into each other.
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    void aClickableAreaReportsClicksAndHovering() {
        // Presses are counted, and hovers record enter and leave in order, so the test sees both
        // how many and which way.
        int presses = 0;
        QList<bool> hovers;
        QPointer<OrvClickable> area;
        QPointer<OrvClickable> idle;
        QLabel* child = nullptr;
        ControlRoot root([&](QVBoxLayout* page) {
            child = new QLabel(QStringLiteral("Click me"));
            child->setMinimumSize(100, 30);
            area = new OrvClickable(child, {.onPressed = [&presses] { ++presses; },
                                            .onHover = [&hovers](bool over) { hovers << over; },
                                            .cursor = Qt::PointingHandCursor});
            // Empty options give an area with no actions, checked at the end as inert.
            idle = new OrvClickable(new QLabel(QStringLiteral("Idle")), {});
            page->addWidget(area, 0, Qt::AlignLeft);
            page->addWidget(idle, 0, Qt::AlignLeft);
            page->addStretch();
        });
        QVERIFY(area->isActive());
        QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
        // Pressed on the child, which leaves the press to the area.
        QTest::mouseClick(child, Qt::LeftButton);
        QCOMPARE(presses, 1);
        // The right button, and a press that is released outside, are no clicks.
        QTest::mouseClick(child, Qt::RightButton);
        // Pressed inside at (5, 5) and released 20 pixels past the right edge.
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() + 20, 5));
        QCOMPARE(presses, 1);

        // Moving onto the child counts as hovering the area; moving onto the other area ends it.
        QTest::mouseMove(child, child->rect().center());
        QTRY_VERIFY(area->isHovered());
        QTest::mouseMove(idle, idle->rect().center());
        QTRY_VERIFY(!area->isHovered());
        // Exactly one enter followed by one leave.
        QCOMPARE(hovers, (QList<bool>{true, false}));

        // Without actions the area is inert and keeps the default cursor.
        QVERIFY(!idle->isActive());
        // The attribute is not set, so no cursor was ever set on the idle area.
        QVERIFY(!idle->testAttribute(Qt::WA_SetCursor));
    }

    void theHandCursorAreaOnlyReportsHovering() {
        QList<bool> hovers;
        // With only a hover callback, the factory still gives an active area with a hand cursor;
        // it is never put into a tree, so it is deleted by hand.
        auto* area = OrvClickable::clickable(new QLabel(QStringLiteral("Thumb")),
                                             [&hovers](bool over) { hovers << over; });
        QVERIFY(area->isActive());
        QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
        delete area;
    }

    void aConditionalWidgetShowsItsBranchAndKeepsIt() {
        int trueBuilds = 0;
        int falseBuilds = 0;
        QPointer<OrvConditionalWidget> conditional;
        QPointer<OrvConditionalWidget> withoutFalse;
        ControlRoot root([&](QVBoxLayout* page) {
            conditional = new OrvConditionalWidget(
                true,
                [&trueBuilds](QWidget*) {
                    ++trueBuilds;
                    // A line edit, so typed text shows whether the true branch was built again.
                    return new QLineEdit;
                },
                [&falseBuilds](QWidget*) {
                    ++falseBuilds;
                    return new OrvText(QStringLiteral("No"));
                });
            withoutFalse = new OrvConditionalWidget(
                false, [](QWidget*) { return new QLabel(QStringLiteral("Yes")); }, {});
            page->addWidget(conditional);
            page->addWidget(withoutFalse);
        });
        auto* edit = qobject_cast<QLineEdit*>(conditional->view());
        QVERIFY(edit != nullptr);
        edit->setText(QStringLiteral("typed"));
        // The same condition again, and a theme switch: the branch keeps its content.
        conditional->setCondition(true);
        root.darkMode.toggleMode();
        settle();
        QCOMPARE(conditional->view(), edit);
        QCOMPARE(edit->text(), QStringLiteral("typed"));
        QCOMPARE(trueBuilds, 1);

        conditional->setCondition(false);
        settle();
        QVERIFY(qobject_cast<OrvText*>(conditional->view()) != nullptr);
        QCOMPARE(falseBuilds, 1);
        conditional->setCondition(true);
        settle();
        // Returning to true builds the branch again; the earlier one is not kept while the false
        // branch shows.
        QCOMPARE(trueBuilds, 2);

        // No builder: nothing, of no size.
        auto* nothing = qobject_cast<OrvNothing*>(withoutFalse->view());
        QVERIFY(nothing != nullptr);
        QCOMPARE(nothing->size(), QSize(0, 0));
        QCOMPARE(nothing->sizeHint(), QSize(0, 0));
    }

    void theCircularIndicatorSpinsWhileShown() {
        QPointer<OrvCircularProgressIndicator> spinner;
        ControlRoot root([&](QVBoxLayout* page) {
            spinner = new OrvCircularProgressIndicator;
            page->addWidget(spinner, 0, Qt::AlignCenter);
        });
        // Defaults: stroke width 2.0 and a 40×40 size.
        QCOMPARE(spinner->strokeWidth(), 2.0);
        QCOMPARE(spinner->size(), QSize(40, 40));
        // It spins only while visible; hiding stops it and showing starts it again.
        QVERIFY(spinner->isSpinning());
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
        spinner->show();
        QVERIFY(spinner->isSpinning());
    }

    void theLinearIndicatorIs10HighAndAtMost2000Wide_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expectedWidth");
        // The bar takes the window width up to 2000: 400 stays 400, 2400 gives 2000.
        QTest::newRow("narrow") << 400 << 400;
        QTest::newRow("wide") << 2400 << 2000;
    }

    void theLinearIndicatorIs10HighAndAtMost2000Wide() {
        QFETCH(int, windowWidth);
        QFETCH(int, expectedWidth);
        QPointer<OrvLinearProgressIndicator> bar;
        ControlRoot root(
            [&](QVBoxLayout* page) {
                // No margins, so in the narrow row the bar's width equals the window's.
                page->setContentsMargins(0, 0, 0, 0);
                bar = new OrvLinearProgressIndicator(0.5);
                page->addWidget(bar);
                page->addStretch();
            },
            OrvCustomerSchemes::schemeTolvane(), {windowWidth, 200});
        QCOMPARE(bar->height(), 10);
        QCOMPARE(bar->width(), expectedWidth);
    }

    void theLinearIndicatorMovesOnlyWithoutAValue_data() {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("kept");
        // Values are clamped into 0..1, and NaN is kept as 0: -1 gives 0, 3 gives 1.
        QTest::newRow("a fraction") << 0.25 << 0.25;
        QTest::newRow("below 0") << -1.0 << 0.0;
        QTest::newRow("above 1") << 3.0 << 1.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }

    void theLinearIndicatorMovesOnlyWithoutAValue() {
        QFETCH(double, given);
        QFETCH(double, kept);
        QPointer<OrvLinearProgressIndicator> bar;
        ControlRoot root([&](QVBoxLayout* page) {
            bar = new OrvLinearProgressIndicator;
            page->addWidget(bar);
        });
        // Built without a value, the bar is indeterminate and moves.
        QVERIFY(bar->isIndeterminate());
        QVERIFY(bar->isMoving());
        bar->setValue(given);
        QCOMPARE(bar->value(), std::optional(kept));
        // Any value, even a clamped one, stops the motion; nullopt brings it back.
        QVERIFY(!bar->isMoving());
        bar->setValue(std::nullopt);
        QVERIFY(bar->isMoving());
        bar->hide();
        // Hiding also stops the motion.
        QVERIFY(!bar->isMoving());
    }
};

QTEST_MAIN(TestOrvCommonControls)
#include "tst_orv_common_controls.moc"
