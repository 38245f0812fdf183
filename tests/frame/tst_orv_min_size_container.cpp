/*
 * Tests OrvMinSizeContainer and OrvScrollContainerV2. The min-size container gives its child the
 * window size on each axis, but never less than the minimum. Where the window is smaller, the
 * child scrolls through a CrossScroll whose thumbs show only on the axes that overflow. The window
 * size reaches the container through a debouncer, so cases wait for windowSize and then call frame
 * to paint and settle before measuring. dragThumb sends press, move and release directly to a
 * thumb to scroll it. Further cases check thumb colours, that theme and language switches keep the
 * scroll, child, text and focus, and that consumers inside both containers find their providers.
 */
#include "colors/color_extension.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/cross_scroll/cross_scroll.h"
#include "frame/cross_scroll/cross_scroll_thumb_widget.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "recording_key_value_store.h"
#include "state/orv_debouncer.h"
#include "support/event_loop.h"
#include "themed_test_root.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;
using tallyscope::testing::ThemedTestRoot;

namespace {

// Thumbs are found by object name, one per axis.
CrossScrollThumbWidget* thumbOf(const QWidget* scope, ScrollAxis axis) {
    return scope->findChild<CrossScrollThumbWidget*>(
        axis == ScrollAxis::vertical ? QStringLiteral("cross.scroll.vertical.scroll.thumb")
                                     : QStringLiteral("cross.scroll.horizontal.scroll.thumb"));
}

// Paints the window and lets the post-frame maintenance run.
void frame(QWidget& window) {
    // Three rounds of settle, repaint, settle.
    for (int i = 0; i < 3; ++i) {
        settle();
        window.repaint();
        settle();
    }
}

void dragThumb(CrossScrollThumbWidget* thumb, QPointF by) {
    // The press lands at the thumb's centre; move and release are shifted by the same amount in
    // local and global coordinates.
    const QPointF start = QRectF(thumb->rect()).center();
    const QPointF global = thumb->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(thumb, &press);
    // During the move no button changes, but the left one is held.
    QMouseEvent move(QEvent::MouseMove, start + by, global + by, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start + by, global + by, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &release);
}

// A screen as the dashboard makes it: an editor in a container of at least 1280 × 960.
struct MinSizeScreen {
    QPointer<OrvMinSizeContainer> container;
    QPointer<QLineEdit> edit;

    QWidget* make() {
        auto* screen = new QWidget;
        (new QVBoxLayout(screen))->addWidget(edit = new QLineEdit);
        // A minimum of 1280 × 960 around the editor; the container itself is what the root shows.
        container = new OrvMinSizeContainer(screen, 1280, 960);
        return container.data();
    }
};

} // namespace

class TestOrvMinSizeContainer : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    void fitsTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<bool>("horizontalThumb");
        QTest::addColumn<bool>("verticalThumb");

        // Each axis of the content is the larger of the window and the minimum, and a thumb shows
        // only where the content is larger; 1000 × 700 gives 1280 × 960 with both thumbs.
        QTest::newRow("large enough: fills it")
            << QSize(1600, 1000) << QSize(1600, 1000) << false << false;
        QTest::newRow("narrow: keeps the width and scrolls sideways")
            << QSize(1000, 1000) << QSize(1280, 1000) << true << false;
        QTest::newRow("low: keeps the height and scrolls down")
            << QSize(1600, 700) << QSize(1600, 960) << false << true;
        QTest::newRow("small: scrolls both ways")
            << QSize(1000, 700) << QSize(1280, 960) << true << true;
        // Equal to the minimum on both axes, so nothing overflows and no thumb shows.
        QTest::newRow("exactly the minimum: nothing to scroll")
            << QSize(1280, 960) << QSize(1280, 960) << false << false;
    }
    void fitsTheWindow() {
        QFETCH(QSize, window);
        QFETCH(QSize, content);
        QFETCH(bool, horizontalThumb);
        QFETCH(bool, verticalThumb);
        MinSizeScreen screen;
        ThemedTestRoot root([&screen] { return screen.make(); }, window);
        // Waits until the debounced window size has arrived before painting and measuring.
        QTRY_COMPARE(screen.container->windowSize(), std::optional<QSize>(window));
        frame(root.window);

        QCOMPARE(screen.container->contentSize(), content);
        QCOMPARE(screen.container->child()->size(), content);
        QCOMPARE(thumbOf(screen.container, ScrollAxis::horizontal)->isVisible(), horizontalThumb);
        QCOMPARE(thumbOf(screen.container, ScrollAxis::vertical)->isVisible(), verticalThumb);
    }

    void aNarrowWindowScrollsByTheThumb() {
        MinSizeScreen screen;
        ThemedTestRoot root([&screen] { return screen.make(); }, {1000, 1000});
        QTRY_VERIFY(screen.container->windowSize().has_value());
        frame(root.window);

        CrossScroll* scroll = screen.container->crossScroll();
        CrossScrollThumbWidget* thumb = thumbOf(screen.container, ScrollAxis::horizontal);
        QVERIFY(thumb->isVisible());
        // 1000 of 1280 visible: a thumb of 781, never below 55; 5.6 thick at the Tolvane scaling.
        QCOMPARE(thumb->width(), qRound(1000.0 / 1280 * 1000));
        QVERIFY(thumb->width() >= 55);
        QCOMPARE(thumb->height(), 6);
        const QColor destructive = colorScheme(screen.container).destructive();
        // The horizontal thumb is the destructive colour at a quarter alpha, with radius 4.
        QCOMPARE(thumb->color(), scaleAlpha(destructive, 0.25));
        QCOMPARE(thumb->radius(), 4.0);

        dragThumb(thumb, {100, 0});
        // The content overflows by 1280 − 1000 = 280, and the thumb can travel 1000 − 781.25 =
        // 218.75 pixels, so each thumb pixel scrolls 1.28: a 100-pixel drag gives offset 128.
        const double ratio = 280 / (1000 - 1000.0 / 1280 * 1000);
        QCOMPARE(scroll->settings().horizontalController->offset(), double(qRound(100 * ratio)));
        // The editor's left edge, mapped into the window, now lies left of it, so the content
        // really moved.
        QVERIFY(screen.edit->mapTo(&root.window, QPoint(0, 0)).x() < 0);
        // A 1000-pixel drag would pass the end, so the offset stops at the 280 maximum.
        dragThumb(thumb, {1000, 0});
        QCOMPARE(scroll->settings().horizontalController->offset(), 280.0);
    }

    void takesTheWindowSizeAfterTheLastResize() {
        MinSizeScreen screen;
        ThemedTestRoot root([&screen] { return screen.make(); }, {1600, 1000});
        QTRY_COMPARE(screen.container->windowSize(), std::optional<QSize>(QSize(1600, 1000)));
        frame(root.window);

        // A window dragged smaller step by step, each step delivered at once and the event loop
        // not run in between, so no wait can end early: the content keeps its size until the
        // steps end, then takes the last one.
        for (int width = 1500; width >= 1000; width -= 100) {
            // Six resizes, from 1500 down to 1000, each delivered at once.
            root.window.resize(width, 1000);
            QCOMPARE(root.window.width(), width);
            // The window-size update stays pending under this key, and the content keeps 1600 ×
            // 1000 throughout.
            QVERIFY(OrvDebouncer::isPending(screen.container, QStringLiteral("_updateWindowSize")));
            QCOMPARE(screen.container->contentSize(), QSize(1600, 1000));
        }
        // After the wait the last width wins: 1000 is below the 1280 minimum and 1000 is above
        // 960, so the content becomes 1280 × 1000.
        QTRY_COMPARE(screen.container->windowSize(), std::optional<QSize>(QSize(1000, 1000)));
        frame(root.window);
        QCOMPARE(screen.container->contentSize(), QSize(1280, 1000));
    }

    void themeAndLanguageSwitchesKeepEverything() {
        MinSizeScreen screen;
        ThemedTestRoot root([&screen] { return screen.make(); }, {1000, 700});
        QTRY_VERIFY(screen.container->windowSize().has_value());
        frame(root.window);
        CrossScroll* scroll = screen.container->crossScroll();
        ScrollController* horizontal = scroll->settings().horizontalController;
        ScrollController* vertical = scroll->settings().verticalController;
        // Within range: at 1000 × 700 the maxima are 280 horizontally and 960 − 700 = 260
        // vertically.
        horizontal->jumpTo(120);
        vertical->jumpTo(200);
        QTest::keyClicks(screen.edit, QStringLiteral("typed"));
        screen.edit->setFocus();
        QTRY_VERIFY(screen.edit->hasFocus());
        // Kept to prove by identity that the switches did not build a new scroll or child.
        QPointer<CrossScroll> sameScroll(scroll);
        QPointer<QWidget> sameChild(screen.container->child());

        root.darkMode.toggleMode();
        settle();
        root.locale.setLocale(QStringLiteral("nl_NL"));
        frame(root.window);

        QVERIFY(sameScroll && sameScroll == screen.container->crossScroll());
        QVERIFY(sameChild && sameChild == screen.container->child());
        QCOMPARE(horizontal->offset(), 120.0);
        QCOMPARE(vertical->offset(), 200.0);
        QCOMPARE(screen.edit->text(), QStringLiteral("typed"));
        QVERIFY(screen.edit->hasFocus());
        // The thumbs take the dark scheme's destructive colour.
        const QColor dark = OrvColorSchemes::darkTolvane().destructive();
        // After the toggle, the vertical thumb takes the dark scheme's destructive colour at a
        // quarter alpha.
        QCOMPARE(thumbOf(screen.container, ScrollAxis::vertical)->color(), scaleAlpha(dark, 0.25));
    }

    // The dashboard puts its scaffold into a container: what the content looks up when it enters
    // the tree must be there, so the content may not enter it before the container does.
    void componentsInsideFindTheirProviders() {
        QPointer<QLabel> minSizeLabel;
        QPointer<QLabel> scrollLabel;
        // Laid out, as a screen is: asking a layout for sizes polishes what it holds.
        const auto modeLabel = [](QPointer<QLabel>& label) {
            auto* screen = new QWidget;
            (new QVBoxLayout(screen))
                ->addWidget(new OrvConsumer<OrvDarkModeModel>(
                    [&label](QWidget*) {
                        // Each container holds a dark-mode consumer whose label shows the mode
                        // name; the texts prove the consumers found the provided model inside both
                        // containers.
                        label = new QLabel;
                        return label.data();
                    },
                    [](QLabel& made, OrvDarkModeModel& mode) {
                        made.setText(themeModeName(mode.mode()));
                    }));
            return screen;
        };
        ThemedTestRoot root(
            [&] {
                auto* page = new QWidget;
                auto* layout = new QVBoxLayout(page);
                // A 100 × 100 minimum is below the 400 × 300 window, so nothing needs to scroll
                // here.
                layout->addWidget(new OrvMinSizeContainer(modeLabel(minSizeLabel), 100, 100));
                layout->addWidget(new OrvScrollContainerV2(modeLabel(scrollLabel)));
                return page;
            },
            {400, 300});
        QVERIFY(minSizeLabel && scrollLabel);
        QCOMPARE(minSizeLabel->text(), QStringLiteral("light"));
        QCOMPARE(scrollLabel->text(), QStringLiteral("light"));
        root.darkMode.toggleMode();
        settle();
        QCOMPARE(minSizeLabel->text(), QStringLiteral("dark"));
        QCOMPARE(scrollLabel->text(), QStringLiteral("dark"));
    }

    void scrollContainerScrollsPageContent() {
        QPointer<OrvScrollContainerV2> container;
        QPointer<QLabel> text;
        ThemedTestRoot root(
            [&] {
                // 600 repetitions of the phrase, word-wrapped, make a text far taller than 300.
                text = new QLabel(QString(QStringLiteral("licence text ")).repeated(600));
                text->setWordWrap(true);
                container = new OrvScrollContainerV2(text);
                return container.data();
            },
            {500, 300});
        frame(root.window);

        // Vertical only: the text wraps to the width and scrolls down.
        QCOMPARE(text->width(), 500);
        // Horizontally nothing is attached to the controller, and only the vertical axis has
        // extent to scroll.
        QVERIFY(!container->horizontalController().hasClients());
        QVERIFY(container->verticalController().maxScrollExtent() > 0);
        CrossScrollThumbWidget* thumb = thumbOf(container, ScrollAxis::vertical);
        QVERIFY(thumb->isVisible());
        QVERIFY(!thumbOf(container, ScrollAxis::horizontal)->isVisible());
        const QColor primary = colorScheme(container).primary();
        // The primary colour sets the thumbs: a quarter alpha while showing, half in the settings'
        // thumb colour, and full on hover.
        QCOMPARE(thumb->color(), scaleAlpha(primary, 0.25));
        QCOMPARE(container->crossScroll()->settings().thumbColor, scaleAlpha(primary, 0.5));
        QCOMPARE(container->crossScroll()->settings().hoverThumbColor, primary);

        // A 40-pixel drag down moves the vertical offset off zero.
        dragThumb(thumb, {0, 40});
        QVERIFY(container->verticalController().offset() > 0);
    }
};

QTEST_MAIN(TestOrvMinSizeContainer)
#include "tst_orv_min_size_container.moc"
