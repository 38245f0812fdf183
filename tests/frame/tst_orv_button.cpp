/*
 * Qt Test cases for OrvButton covering mode colours in light and dark, icon buttons, the filled
 * button's orvKind property, pressing while enabled and disabled, dimming when disabled both alone
 * and inside OrvDisabled, and the disabled opacity set by the customer scheme. expectedLook
 * describes each mode's look in scheme terms. The colour test composites that look over the page
 * background and compares it with pixels at fillPoint. It checks before and after hover moves the
 * pointer onto the control and off it again.
 */
#include "colors/color_extension.h"
#include "control_root.h"
#include "frame/components/common/orv_disabled.h"
#include "frame/components/common/orv_inherited_opacity.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"

#include <QGraphicsOpacityEffect>
#include <QtTest>

#include <optional>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// A mode's expected look: its resting fill, its fill while hovered and its label colour.
struct Look {
    QColor background;
    QColor hovered;
    QColor foreground;
};

// What each mode is drawn with, in the terms of the scheme: a fill (possibly translucent,
// transparent for none), the fill while hovered, and the colour of the label.
Look expectedLook(OrvButtonMode mode, std::optional<QColor> color, const OrvColorScheme& s,
                  const OrvCustomerScheme& c) {
    const QColor none(Qt::transparent);
    // Modes with a colour of their own hover at the fill passed through scaleAlpha with 0.8.
    const auto custom = [](const QColor& fill, const QColor& text) {
        return Look{fill, scaleAlpha(fill, 0.8), text};
    };
    // Each enumerator has a case. The return after the switch is reached only for a value outside
    // the enumeration, and gives a Look of invalid colours.
    switch (mode) {
    case OrvButtonMode::warning:
        return custom(c.warningColor(), s.foreground());
    case OrvButtonMode::card:
        return {s.card(), s.secondary(), s.cardForeground()};
    case OrvButtonMode::destructive:
        // The Tolvane schemes went through a copy: their destructiveForeground is transparent.
        return {s.destructive(), scaleAlpha(s.destructive(), 0.9), s.primaryForeground()};
    case OrvButtonMode::circle:
        // A given colour replaces primary. The row with its own colour expects that colour as the
        // fill and the same colour at 0.8 when hovered.
        return custom(color.value_or(s.primary()), s.primaryForeground());
    case OrvButtonMode::filled:
        // With a colour, filled behaves like the custom modes and hovers at 0.8. Without one, it
        // matches primary, which hovers at 0.9.
        if (color) {
            return custom(*color, s.primaryForeground());
        }
        return {s.primary(), scaleAlpha(s.primary(), 0.9), s.primaryForeground()};
    case OrvButtonMode::text:
    case OrvButtonMode::flat:
        // Text and flat share one look: no fill at rest and a faint ring tint when hovered.
        return {none, scaleAlpha(s.ring(), 0.1), s.ring()};
    case OrvButtonMode::ghost:
        return {none, scaleAlpha(s.muted(), 0.8), s.foreground()};
    case OrvButtonMode::icon:
    case OrvButtonMode::outline:
    case OrvButtonMode::outlineCircle:
        return {none, scaleAlpha(s.foreground(), 0.1), s.foreground()};
    case OrvButtonMode::link:
        // Link has no fill even when hovered, so both probes expect the bare page background.
        return {none, none, s.ring()};
    case OrvButtonMode::danger:
        return custom(c.dangerColor(), s.primaryForeground());
    case OrvButtonMode::success:
        return custom(c.successColor(), s.primaryForeground());
    case OrvButtonMode::primary:
        return {s.primary(), scaleAlpha(s.primary(), 0.9), s.primaryForeground()};
    case OrvButtonMode::secondary:
        return {s.secondary(), scaleAlpha(s.secondary(), 0.8), s.secondaryForeground()};
    case OrvButtonMode::confirm:
        return custom(c.confirmColor(), s.primaryForeground());
    }
    return {};
}

// A point of the button's fill: inside the border and the rounded corners, above the label.
QPoint fillPoint(const OrvButtonControl* control) {
    // Horizontally centred and three pixels down, which keeps the probe off the label in the
    // middle.
    return {control->width() / 2, 3};
}

// Moves the pointer onto the control, or off it to the window's corner.
void hover(OrvButtonControl* control, bool over) {
    if (over) {
        QTest::mouseMove(control, fillPoint(control));
    } else {
        QTest::mouseMove(control->window(), QPoint(1, 1));
    }
    // Hover state arrives through events, so QTRY_COMPARE retries until underMouse matches instead
    // of checking once.
    QTRY_COMPARE(control->underMouse(), over);
}

} // namespace

// Lets OrvButtonMode be stored in test data columns and read back with QFETCH.
Q_DECLARE_METATYPE(OrvButtonMode)

class TestOrvButton : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    void modesTakeTheirColoursFromTheSchemes_data() {
        QTest::addColumn<OrvButtonMode>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("color");
        // For each colour mode, one row per enumerator index below orvButtonModeCount, with an
        // invalid QColor meaning no colour. Two more rows give filled and circle their own
        // colours.
        for (const bool dark : {false, true}) {
            for (int i = 0; i < orvButtonModeCount; ++i) {
                const auto mode = static_cast<OrvButtonMode>(i);
                // Converted to Latin-1 because addRow formats printf-style char strings.
                const QByteArray name = orvButtonModeName(mode).toLatin1();
                QTest::addRow("%s, %s", name.constData(), dark ? "dark" : "light")
                    << mode << dark << QColor();
            }
            QTest::addRow("filled with a colour, %s", dark ? "dark" : "light")
                << OrvButtonMode::filled << dark << QColor(0xFF7A3EE8);
            QTest::addRow("circle with a colour, %s", dark ? "dark" : "light")
                << OrvButtonMode::circle << dark << QColor(0xFF0F9D58);
        }
    }

    void modesTakeTheirColoursFromTheSchemes() {
        QFETCH(OrvButtonMode, mode);
        QFETCH(bool, dark);
        QFETCH(QColor, color);
        // An invalid colour becomes nullopt, so the button and expectedLook both see the same
        // absent colour.
        const std::optional<QColor> given = color.isValid() ? std::optional(color) : std::nullopt;
        QPointer<OrvButton> button;
        ControlRoot root([&](QVBoxLayout* page) {
            button =
                new OrvButton(new OrvText(QStringLiteral("Go")), {.mode = mode, .color = given});
            page->addWidget(button, 0, Qt::AlignCenter);
        });
        if (dark) {
            root.darkMode.toggleMode();
            settle();
        }
        const OrvColorScheme scheme = root.scheme();
        const Look look = expectedLook(mode, given, scheme, root.customerSchemeModel.scheme());
        OrvButtonControl* control = button->control();

        const QColor page = scheme.background();
        // Expected colours are composited over the page background because transparent and
        // translucent fills let the page show through. A transparent fill therefore expects the
        // background itself.
        QVERIFY2(near(root.pixel(control, fillPoint(control)), composite(look.background, page)),
                 qPrintable(root.pixel(control, fillPoint(control)).name()));
        hover(control, true);
        QVERIFY2(near(root.pixel(control, fillPoint(control)), composite(look.hovered, page)),
                 qPrintable(root.pixel(control, fillPoint(control)).name()));
        // The pointer is moved off first, so the palette checks below read the resting state.
        hover(control, false);
        QCOMPARE(button->child()->palette().color(QPalette::WindowText), look.foreground);
        // The same on focus, and while disabled (the dimming alone marks it).
        control->setFocus();
        QCOMPARE(button->child()->palette().color(QPalette::WindowText), look.foreground);
        QCOMPARE(button->child()->palette().color(QPalette::Disabled, QPalette::WindowText),
                 look.foreground);
        QCOMPARE(control->isCircle(), OrvButton::isCircle(mode));
    }

    // Skipped when the icon font is absent.
    void iconButtonsDrawTheirIconInTheForeground() {
        if (!OrvFonts::hasIconFont()) {
            QSKIP("Built without the Lucide font");
        }
        QPointer<OrvButton> button;
        ControlRoot root([&](QVBoxLayout* page) {
            button = OrvButton::icon(OrvIcons::refresh, [] {});
            page->addWidget(button, 0, Qt::AlignCenter);
        });
        auto* icon = qobject_cast<OrvIcon*>(button->child());
        QVERIFY(icon != nullptr);
        QCOMPARE(button->mode(), OrvButtonMode::icon);
        QCOMPARE(icon->iconSize(), 16);
        // A square button around the icon, as high as the normal button (40 at scaling 0.8).
        QCOMPARE(button->control()->height(), 32);
        QCOMPARE(button->control()->width(), 32);
        const QImage drawn = icon->grab().toImage();
        int foregroundPixels = 0;
        const QColor foreground = root.scheme().foreground();
        // Counts pixels close to the foreground drawn over the background. More than ten such
        // pixels means a glyph was actually painted.
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (near(QColor(drawn.pixel(x, y)),
                         composite(foreground, root.scheme().background()), 40)) {
                    ++foregroundPixels;
                }
            }
        }
        QVERIFY2(foregroundPixels > 10, qPrintable(QString::number(foregroundPixels)));
    }

    // Built without a ControlRoot and without a parent, so it is deleted by hand. orvKind moves
    // from primary to custom as soon as a colour is set.
    void filledWithoutAColourIsThePlainPrimaryButton() {
        auto* button = OrvButton::filled(QStringLiteral("Retry"), [] {});
        QCOMPARE(button->mode(), OrvButtonMode::filled);
        QCOMPARE(button->control()->property("orvKind").toString(), QStringLiteral("primary"));
        QCOMPARE(qobject_cast<OrvText*>(button->child())->text(), QStringLiteral("Retry"));
        button->setColor(QColor(Qt::red));
        QCOMPARE(button->control()->property("orvKind").toString(), QStringLiteral("custom"));
        delete button;
    }

    // While disabled, a mouse click, a direct click() and the space key all leave the count at
    // one. Re-enabling the button restores pressing.
    void pressingCallsTheActionUnlessDisabled() {
        int presses = 0;
        QPointer<OrvButton> button;
        ControlRoot root([&](QVBoxLayout* page) {
            button = OrvButton::filled(QStringLiteral("Go"), [&presses] { ++presses; });
            page->addWidget(button);
        });
        QTest::mouseClick(button->control(), Qt::LeftButton);
        QCOMPARE(presses, 1);
        QVERIFY(button->control()->cursor().shape() == Qt::PointingHandCursor);

        button->setDisabled(true);
        QTest::mouseClick(button->control(), Qt::LeftButton);
        button->control()->click();
        QTest::keyClick(button->control(), Qt::Key_Space);
        QCOMPARE(presses, 1);
        QVERIFY(!button->control()->isEnabled());

        button->setDisabled(false);
        QTest::mouseClick(button->control(), Qt::LeftButton);
        QCOMPARE(presses, 2);
    }

    // If dimming were applied twice, the nested button would show at 0.6 times 0.6, which is 0.36.
    // Its pixel matching the single 0.6 composite proves only the outer marker dims.
    void aDisabledButtonIsDimmedOnce() {
        QPointer<OrvButton> alone;
        QPointer<OrvButton> nested;
        QPointer<OrvDisabled> outer;
        ControlRoot root([&](QVBoxLayout* page) {
            alone = new OrvButton(new OrvText(QStringLiteral("Alone")),
                                  {.mode = OrvButtonMode::primary, .disabled = true});
            nested = new OrvButton(new OrvText(QStringLiteral("Nested")),
                                   {.mode = OrvButtonMode::primary, .disabled = true});
            outer = new OrvDisabled(true, nested);
            page->addWidget(alone);
            page->addWidget(outer);
        });
        const auto opacityOf = [](const OrvButton* button) -> std::optional<double> {
            return button->disabledArea()->marker()->opacity();
        };
        QCOMPARE(opacityOf(alone), std::optional(0.6));
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(
            alone->disabledArea()->marker()->graphicsEffect());
        QVERIFY(effect != nullptr);
        QCOMPARE(effect->opacity(), 0.6);
        // Drawn at 0.6 over the page.
        const QColor page = root.scheme().background();
        OrvButtonControl* control = alone->control();
        QVERIFY(near(root.pixel(control, fillPoint(control)),
                     composite(scaleAlpha(root.scheme().primary(), 0.6), page), 3));

        // Inside a dimming OrvDisabled: dimmed by the outer one only.
        QCOMPARE(outer->marker()->opacity(), std::optional(0.6));
        QCOMPARE(opacityOf(nested), std::nullopt);
        QVERIFY(nested->disabledArea()->marker()->graphicsEffect() == nullptr);
        QVERIFY(near(root.pixel(nested->control(), fillPoint(nested->control())),
                     composite(scaleAlpha(root.scheme().primary(), 0.6), page), 3));

        // The outer one enabled: the button dims itself.
        outer->setDisabled(false);
        QCOMPARE(outer->marker()->opacity(), std::nullopt);
        QCOMPARE(opacityOf(nested), std::optional(0.6));
        // Both enabled: nothing dims.
        nested->setDisabled(false);
        QCOMPARE(opacityOf(nested), std::nullopt);
        QVERIFY(near(root.pixel(nested->control(), fillPoint(nested->control())),
                     root.scheme().primary(), 2));
    }

    // The customer scheme keeps Tolvane's typography and extensions, but its settings lower the
    // disabled opacity to 0.3. The button's marker must pick up 0.3 in place of the 0.6 seen
    // elsewhere.
    void theDisabledOpacityIsTheCustomerSchemes() {
        OrvCustomerScheme::Settings settings;
        settings.disabledOpacity = 0.3;
        const OrvCustomerScheme tolvane = OrvCustomerSchemes::schemeTolvane();
        QPointer<OrvButton> button;
        ControlRoot root(
            [&](QVBoxLayout* page) {
                button = new OrvButton(new OrvText(QStringLiteral("Go")), {.disabled = true});
                page->addWidget(button);
            },
            OrvCustomerScheme(tolvane.typography(), false, tolvane.extensions(), settings));
        QCOMPARE(button->disabledArea()->marker()->opacity(), std::optional(0.3));
    }
};

// Generates main for this class. The .moc include that follows is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestOrvButton)
#include "tst_orv_button.moc"
