/*
 * Tests the tooltip and toast overlays by building a small themed window through ControlRoot,
 * driving it with simulated pointer moves and clicks, and checking what appears. A tooltip wraps a
 * child widget: hovering the child starts a wait timer, and only when it runs out does a pop-up
 * appear above the child, and leaving or blanking the text removes it. A toast is shown against an
 * anchor widget and becomes an entry in an overlay that stacks entries, takes its fill from the
 * theme's status colour for the severity, and closes on a click or when its duration ends. Each
 * test resets the locale setting first and settles queued work afterwards.
 */
#include "colors/color_extension.h"
#include "control_root.h"
#include "frame/components/common/orv_clickable.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "frame/components/overlay/orv_toast_overlay.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "frame/components/overlay/orv_tooltip_popup.h"
#include "frame/themes/orv_status_colors.h"
#include "frame/themes/orv_theme.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;
using namespace std::chrono_literals;

// Lets ErrorSeverity be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(ErrorSeverity)

namespace {

// Moves the pointer onto widget, or off it to the window's corner. Leaving is also told to the
// widget directly: once a second top-level window (the tooltip) was shown, the offscreen platform
// no longer reports the pointer leaving.
void hover(QWidget* widget, bool over) {
    if (over) {
        QTest::mouseMove(widget, widget->rect().center());
        // The move is delivered through the event loop, so QTRY_VERIFY polls until the child
        // reports the pointer over it.
        QTRY_VERIFY(widget->underMouse());
    } else {
        QTest::mouseMove(widget->window(), QPoint(1, 1));
        // Walks from the widget up to, but not including, its window, so the wrapping tooltip and
        // any other hover-tracking ancestor also receive the Leave.
        for (QWidget* left = widget; left != nullptr && !left->isWindow();
             left = left->parentWidget()) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(left, &leave);
        }
    }
}

} // namespace

class TestOrvOverlays : public QObject {
    Q_OBJECT

private slots:
    // Registers the embedded fonts once, before the first test, so text metrics are the same in
    // every test.
    void initTestCase() { OrvFonts::registerEmbedded(); }
    // Clears any stored locale choice so each test starts from the default locale rather than one
    // picked earlier.
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    // Lets deferred deletions and posted events from the test finish before the next test builds
    // its window.
    void cleanup() { settle(); }

    // Each row is text with nothing but whitespace, or nothing at all, and the tooltip must treat
    // all three as having no tooltip.
    void aBlankTooltipShowsTheChildAlone_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("white space") << QStringLiteral(" \t\n ");
    }

    void aBlankTooltipShowsTheChildAlone() {
        QFETCH(QString, text);
        QPointer<OrvTooltip> tooltip;
        QLabel* child = nullptr;
        ControlRoot root([&](QVBoxLayout* page) {
            child = new QLabel(QStringLiteral("Hover me"));
            tooltip = new OrvTooltip(text, child);
            page->addWidget(tooltip, 0, Qt::AlignCenter);
        });
        QVERIFY(!tooltip->hasTooltip());
        QCOMPARE(tooltip->child(), child);
        hover(child, true);
        // With blank text the hover does not even start the wait timer.
        QVERIFY(!tooltip->waitTimer()->isActive());
        // Longer than the wait: still nothing.
        QTest::qWait(static_cast<int>(OrvTooltip::waitDuration.count()) + 100);
        QVERIFY(tooltip->popup() == nullptr);
        QVERIFY(!tooltip->isTooltipShown());
    }

    void aTooltipWaitsThenShowsAboveTheChild() {
        QPointer<OrvTooltip> tooltip;
        QLabel* child = nullptr;
        ControlRoot root([&](QVBoxLayout* page) {
            child = new QLabel(QStringLiteral("Hover me"));
            child->setMinimumSize(120, 40);
            tooltip = new OrvTooltip(QStringLiteral("Reload the data"), child);
            page->addWidget(tooltip, 0, Qt::AlignCenter);
        });
        // The wait timer is set to 500 ms, matching OrvTooltip::waitDuration.
        QCOMPARE(tooltip->waitTimer()->interval(), 500);
        hover(child, true);
        // Waiting: nothing shown until the wait has run out.
        QVERIFY(tooltip->waitTimer()->isActive());
        QVERIFY(!tooltip->isTooltipShown());
        // Polls until the timer fires and the pop-up is shown.
        QTRY_VERIFY(tooltip->isTooltipShown());

        OrvTooltipPopup* popup = tooltip->popup();
        QCOMPARE(popup->label()->text(), QStringLiteral("Reload the data"));
        // Bottom centre at the child's top centre.
        const QRect frame = popup->frameGeometry();
        const QPoint top = tooltip->mapToGlobal(QPoint(tooltip->width() / 2, 0));
        // QRect::bottom() is the last row inside the frame (top + height - 1), so adding 1 gives
        // the first row below it; with top 100 and height 30 that is 130, which must equal the
        // tooltip's top edge in global coordinates.
        QCOMPARE(frame.bottom() + 1, top.y());
        // A one-pixel tolerance covers centre rounding, since QRect::center() rounds down for even
        // widths.
        QVERIFY2(std::abs(frame.center().x() - top.x()) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(frame.center().x()).arg(top.x())));

        // The pointer leaves: the tooltip goes.
        hover(child, false);
        // The Leave sent by hover() hides the pop-up; QTRY_VERIFY allows it to happen on a later
        // event.
        QTRY_VERIFY(!tooltip->isTooltipShown());

        // Back on the child and off again before the wait ran out: it never shows.
        hover(child, true);
        QVERIFY(tooltip->waitTimer()->isActive());
        hover(child, false);
        // Leaving before the wait ran out stops the timer, so the pop-up can never be shown for
        // that hover.
        QVERIFY(!tooltip->waitTimer()->isActive());
        QVERIFY(!tooltip->isTooltipShown());
    }

    void aTooltipMadeBlankGoesAway() {
        QPointer<OrvTooltip> tooltip;
        QLabel* child = nullptr;
        ControlRoot root([&](QVBoxLayout* page) {
            child = new QLabel(QStringLiteral("Hover me"));
            tooltip = new OrvTooltip(QStringLiteral("Something"), child);
            page->addWidget(tooltip, 0, Qt::AlignCenter);
        });
        hover(child, true);
        QTRY_VERIFY(tooltip->isTooltipShown());
        // Blanking the text while the pop-up is shown hides it at once, checked without waiting.
        tooltip->setText(QStringLiteral(" "));
        QVERIFY(!tooltip->isTooltipShown());
        QVERIFY(!tooltip->hasTooltip());
    }

    // Each row pairs a severity with the colour expected from the default status colours and from
    // the theme in both modes.
    void toastsAreFilledBySeverity_data() {
        QTest::addColumn<ErrorSeverity>("severity");
        QTest::addColumn<QColor>("color");
        QTest::newRow("critical") << ErrorSeverity::critical << QColor::fromRgba(0xFFFF0000);
        QTest::newRow("error") << ErrorSeverity::error << QColor::fromRgba(0xFFDC3545);
        QTest::newRow("warning") << ErrorSeverity::warning << QColor::fromRgba(0xFFFFC107);
        QTest::newRow("info") << ErrorSeverity::info << QColor::fromRgba(0xFF2196F3);
        QTest::newRow("ok") << ErrorSeverity::ok << QColor::fromRgba(0xFF198754);
        QTest::newRow("none") << ErrorSeverity::none << QColor::fromRgba(0xDD000000);
    }

    void toastsAreFilledBySeverity() {
        QFETCH(ErrorSeverity, severity);
        QFETCH(QColor, color);
        // A default-constructed OrvStatusColors already gives the expected colour, before any
        // theme is involved.
        QCOMPARE(OrvStatusColors().of(severity), color);
        // Runs the same checks once in light mode and once in dark mode, each in a fresh window.
        for (const bool dark : {false, true}) {
            QPointer<QLabel> anchor;
            ControlRoot root([&](QVBoxLayout* page) {
                anchor = new QLabel(QStringLiteral("Page"));
                page->addWidget(anchor);
            });
            if (dark) {
                root.darkMode.toggleMode();
                // Settles so the mode change reaches the widgets before the toast is created.
                settle();
            }
            QPointer<OrvToastEntry> entry =
                OrvToast(QStringLiteral("Data reloaded")).show(anchor, severity);
            settle();
            // The theme's status colours, the same in both modes.
            const OrvStatusColors status = OrvTheme::of(entry).status;
            QCOMPARE(status.of(severity), color);
            QVERIFY(entry->isVisible());
            QCOMPARE(entry->label()->text(), QStringLiteral("Data reloaded"));
            // Inside the window.
            QVERIFY(root.window.rect().contains(
                QRect(entry->mapTo(&root.window, QPoint(0, 0)), entry->size())));

            // Samples a pixel 4 px below the entry's top edge at its horizontal centre, inside the
            // card.
            const QColor drawn = root.pixel(entry, QPoint(entry->width() / 2, 4));
            if (severity == ErrorSeverity::none) {
                // Not filled: a plain card of the scheme.
                QCOMPARE(OrvToast::fillColor(severity, status), std::nullopt);
                QVERIFY2(near(drawn, root.scheme().card()), qPrintable(drawn.name()));
            } else {
                // The expected fill is the severity colour passed through lighten with 250, the
                // same value fillColor must return.
                const QColor fill = lighten(color, 250);
                QCOMPARE(OrvToast::fillColor(severity, status), std::optional(fill));
                QVERIFY2(near(drawn, fill), qPrintable(drawn.name()));
                // Much lighter than the severity colour.
                QVERIFY(fill.lightness() > color.lightness() + 60);
            }
            // The text reads on it.
            QVERIFY(std::abs(entry->textColor().lightness() - drawn.lightness()) > 100);
            // Dismisses the entry so it does not remain on the page during the dark-mode pass.
            entry->dismiss();
        }
    }

    void anOkToastIsLightGreen() {
        const OrvStatusColors status;
        // Dereferences the optional because ok is a filled severity, as the previous test checks.
        const QColor fill = *OrvToast::fillColor(ErrorSeverity::ok, status);
        const QColor severity = status.of(ErrorSeverity::ok);
        QVERIFY(fill.green() > fill.red() && fill.green() > fill.blue());
        QVERIFY(fill.lightness() > severity.lightness() + 60);
        // Only lightness changes: the fill keeps the HSL hue of the ok colour.
        QCOMPARE(fill.hslHue(), severity.hslHue());
    }

    void clickingAToastClosesItAtOnce() {
        QPointer<QLabel> anchor;
        ControlRoot root([&](QVBoxLayout* page) {
            anchor = new QLabel(QStringLiteral("Page"));
            page->addWidget(anchor);
        });
        QPointer<OrvToastEntry> first =
            OrvToast(QStringLiteral("One")).show(anchor, ErrorSeverity::info);
        QPointer<OrvToastEntry> second =
            OrvToast(QStringLiteral("Two")).show(anchor, ErrorSeverity::ok);
        settle();
        // The overlay is found from the entry's parent, where the toast placed it.
        auto* overlay = OrvToastOverlay::of(first->parentWidget());
        // Entries are listed in the order they were shown.
        QCOMPARE(overlay->entries(), (QList<OrvToastEntry*>{first, second}));
        // Newest lowest.
        QVERIFY(second->y() > first->y());
        // The entry is clickable yet keeps the arrow cursor.
        QCOMPARE(first->clickable()->cursor().shape(), Qt::ArrowCursor);

        // Clicking the label reaches the entry's clickable area and closes it.
        QTest::mouseClick(first->label(), Qt::LeftButton);
        // Gone from the screen with the click, freed right after.
        QVERIFY(!first->isVisible());
        // The entry is hidden and taken out of the overlay's list during the click itself, while
        // deleting it waits for the event loop.
        QCOMPARE(overlay->entries(), QList<OrvToastEntry*>{second});
        settle();
        // After settling, the deferred deletion has run, so the QPointer is null.
        QVERIFY(first.isNull());
        QVERIFY(second->isVisible());
    }

    void aToastClosesAfterItsTime() {
        QPointer<QLabel> anchor;
        ControlRoot root([&](QVBoxLayout* page) {
            anchor = new QLabel(QStringLiteral("Page"));
            page->addWidget(anchor);
        });
        // Without an explicit duration a toast stays for 4000 ms.
        QCOMPARE(OrvToast::defaultDuration, 4000ms);
        QPointer<OrvToastEntry> shortOne =
            OrvToast(QStringLiteral("Short")).show(anchor, ErrorSeverity::warning, 50ms);
        QPointer<OrvToastEntry> longOne =
            OrvToast(QStringLiteral("Long")).show(anchor, ErrorSeverity::warning);
        settle();
        QVERIFY(shortOne->isVisible());
        // Polls until the short toast has closed and been deleted.
        QTRY_VERIFY(shortOne.isNull());
        QVERIFY(longOne->isVisible());
        // The one left moves down into the freed place.
        QCOMPARE(longOne->geometry().bottom() + 1,
                 longOne->parentWidget()->height() - OrvToastOverlay::margin);
    }

    void showingAToastNeedsAContext() {
        // A null anchor leaves the toast no window to find an overlay in, so show() throws
        // std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 OrvToast(QStringLiteral("x")).show(nullptr, ErrorSeverity::ok));
    }
};

// Generates main() for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestOrvOverlays)
#include "tst_orv_overlays.moc"
