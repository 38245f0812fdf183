/*
 * Tests the theme colour schemes: the fixed light and dark Tolvane tables, the choice between them
 * by theme mode, the popup tint that derives card, popover and border colours from primary,
 * background and foreground, the text colour picked for a surface by luminance, conversion from a
 * plain toolkit scheme, copyWith and the text dump. Most tests build schemes from numberedColors,
 * so every role carries its own colour and a role read from the wrong field shows as a wrong
 * value. Each data-driven test pairs a _data slot that fills rows with a slot that fetches them.
 */
#include "colors/color_extension.h"
#include "frame/themes/orv_color_scheme.h"
#include "frame/themes/orv_color_schemes.h"

#include <QtTest>

#include <stdexcept>

using namespace tallyscope;

// Registered so QTest data columns can carry these enums.
Q_DECLARE_METATYPE(tallyscope::ColorRole)
Q_DECLARE_METATYPE(tallyscope::OrvThemeMode)

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// A complete set of roles with a distinct colour each: 0xFF0000nn for role nn.
ColorSchemeColors numberedColors(Brightness brightness) {
    ColorSchemeColors colors{.brightness = brightness};
    const QList<ColorRole> roles = colorRoles();
    for (int i = 0; i < roles.size(); ++i) {
        // Counting from i + 1 keeps every colour non-zero, the first role getting 0xFF000001; all
        // are opaque, which copyWithReplacesOnlyWhatAFunctionYields checks for
        // destructiveForeground.
        const QColor color = argb(0xFF000000u + static_cast<QRgb>(i + 1));
        switch (roles[i]) {
        case ColorRole::background:
            colors.background = color;
            break;
        case ColorRole::foreground:
            colors.foreground = color;
            break;
        case ColorRole::card:
            colors.card = color;
            break;
        case ColorRole::cardForeground:
            colors.cardForeground = color;
            break;
        case ColorRole::popover:
            colors.popover = color;
            break;
        case ColorRole::popoverForeground:
            colors.popoverForeground = color;
            break;
        case ColorRole::primary:
            colors.primary = color;
            break;
        case ColorRole::primaryForeground:
            colors.primaryForeground = color;
            break;
        case ColorRole::secondary:
            colors.secondary = color;
            break;
        case ColorRole::secondaryForeground:
            colors.secondaryForeground = color;
            break;
        case ColorRole::muted:
            colors.muted = color;
            break;
        case ColorRole::mutedForeground:
            colors.mutedForeground = color;
            break;
        case ColorRole::accent:
            colors.accent = color;
            break;
        case ColorRole::accentForeground:
            colors.accentForeground = color;
            break;
        case ColorRole::destructive:
            colors.destructive = color;
            break;
        case ColorRole::destructiveForeground:
            colors.destructiveForeground = color;
            break;
        case ColorRole::border:
            colors.border = color;
            break;
        case ColorRole::input:
            colors.input = color;
            break;
        case ColorRole::ring:
            colors.ring = color;
            break;
        case ColorRole::chart1:
            colors.chart1 = color;
            break;
        case ColorRole::chart2:
            colors.chart2 = color;
            break;
        case ColorRole::chart3:
            colors.chart3 = color;
            break;
        case ColorRole::chart4:
            colors.chart4 = color;
            break;
        case ColorRole::chart5:
            colors.chart5 = color;
            break;
        }
    }
    return colors;
}

} // namespace

class TestColorScheme : public QObject {
    Q_OBJECT

private slots:
    void tolvaneSchemesHoldTheTintedTable_data() {
        QTest::addColumn<ColorRole>("role");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        // Each row gives the light and the dark colour of one role as AARRGGBB text.
        const QList<std::tuple<ColorRole, const char*, const char*>> rows = {
            {ColorRole::background, "FFFFFFFF", "FF282B3A"},
            {ColorRole::foreground, "DD000000", "FFF8FAFC"},
            {ColorRole::card, "FFF7FAFD", "FF222635"},
            {ColorRole::cardForeground, "FF0F1729", "FFF8FAFC"},
            {ColorRole::popover, "FFF7FAFD", "FF222635"},
            {ColorRole::popoverForeground, "FF0F1729", "FFF8FAFC"},
            {ColorRole::primary, "FF005CB2", "FF020817"},
            {ColorRole::primaryForeground, "FFF8FAFC", "FFF8FAFC"},
            {ColorRole::secondary, "FFF1F5F9", "FF1F2A3D"},
            {ColorRole::secondaryForeground, "FF0F1729", "FFF8FAFC"},
            {ColorRole::muted, "FFDCDCDC", "FF1F2A3D"},
            {ColorRole::mutedForeground, "FF65748B", "FF94A3B8"},
            {ColorRole::accent, "FFED2E1C", "FF914137"},
            {ColorRole::accentForeground, "FF0F1729", "FFF8FAFC"},
            {ColorRole::destructive, "FFDC3545", "FF811D1D"},
            {ColorRole::destructiveForeground, "transparent", "transparent"},
            {ColorRole::border, "FFE1E7EF", "FF40495A"},
            {ColorRole::input, "FFE1E7EF", "FF40495A"},
            {ColorRole::ring, "FF2462EB", "FF1D4ED7"},
            {ColorRole::chart1, "FFE76E50", "FF2662D9"},
            {ColorRole::chart2, "FF2A9D90", "FF2EB88A"},
            {ColorRole::chart3, "FF274754", "FFE88C30"},
            {ColorRole::chart4, "FFE8C468", "FFAF57DB"},
            {ColorRole::chart5, "FFF4A462", "FFE23670"},
        };
        // Checks, inside the data slot, that the table has exactly colorRoleCount rows, so a role
        // added later cannot go untested.
        QCOMPARE(rows.size(), colorRoleCount);
        for (const auto& [role, light, dark] : rows) {
            // Rows are named after their role, so a failure names the role whose colour differs.
            QTest::newRow(qPrintable(colorRoleName(role)))
                << role << QString::fromLatin1(light) << QString::fromLatin1(dark);
        }
    }
    void tolvaneSchemesHoldTheTintedTable() {
        QFETCH(ColorRole, role);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        const OrvColorScheme lightScheme = OrvColorSchemes::lightTolvane();
        const OrvColorScheme darkScheme = OrvColorSchemes::darkTolvane();
        // toHex gives AARRGGBB text, or transparent, as the destructiveForeground rows expect for
        // both schemes.
        QCOMPARE(toHex(lightScheme.color(role)), light);
        QCOMPARE(toHex(darkScheme.color(role)), dark);
        // Compared as strings, a mismatch prints the enum names.
        QCOMPARE(toString(lightScheme.brightness()), toString(Brightness::light));
        QCOMPARE(toString(darkScheme.brightness()), toString(Brightness::dark));
        QCOMPARE(toString(lightScheme.customerTheme()), toString(OrvCustomerTheme::tolvane));
        QCOMPARE(toString(darkScheme.customerTheme()), toString(OrvCustomerTheme::tolvane));
    }

    void schemeTolvaneFollowsTheMode_data() {
        QTest::addColumn<OrvThemeMode>("mode");
        QTest::addColumn<Brightness>("brightness");
        QTest::newRow("light") << OrvThemeMode::light << Brightness::light;
        QTest::newRow("dark") << OrvThemeMode::dark << Brightness::dark;
        // With mode system the test expects the same scheme as dark.
        QTest::newRow("system is dark") << OrvThemeMode::system << Brightness::dark;
    }
    void schemeTolvaneFollowsTheMode() {
        QFETCH(OrvThemeMode, mode);
        QFETCH(Brightness, brightness);
        const OrvColorScheme scheme = OrvColorSchemes::schemeTolvane(mode);
        const OrvColorScheme expected = brightness == Brightness::light
                                            ? OrvColorSchemes::lightTolvane()
                                            : OrvColorSchemes::darkTolvane();
        // Schemes are compared by their full text dump, which lists theme, brightness and the role
        // colours.
        QCOMPARE(scheme.toString(), expected.toString());
    }

    void popupTintOfOtherSchemes_data() {
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("popupForeground");
        QTest::addColumn<QString>("border");
        // Light: primary towards white by 0.97; border untouched.
        QTest::newRow("light black primary") << Brightness::light << argb(0xFF000000) << "FFF7F7F7"
                                             << "FF0F1729"
                                             << "FF102030";
        // Alpha is mixed like the colour channels: 0x00 moved towards 0xFF by 0.97 gives 247.35,
        // 0xF7, so a fully transparent black primary yields F7F7F7F7.
        QTest::newRow("light mixes alpha too")
            << Brightness::light << argb(0x00000000) << "F7F7F7F7"
            << "FF0F1729"
            << "FF102030";
        // Red stays at 0xFF, while green and blue move from 0 to 0.97 × 255 = 247.35, which rounds
        // to 0xF7.
        QTest::newRow("light red primary") << Brightness::light << argb(0xFFFF0000) << "FFFFF7F7"
                                           << "FF0F1729"
                                           << "FF102030";
        // Dark: primary towards the background (white here) by 0.85; border towards the
        // foreground (black here) by 0.15.
        QTest::newRow("dark") << Brightness::dark << argb(0xFF000000) << "FFD9D9D9"
                              << "FF0F1729"
                              << "FF0E1B29";
        // Green goes from 0 towards 255 by 0.85, giving 216.75, 0xD9, and blue stays 0xFF. Border
        // channels 0x10, 0x20 and 0x30 moved towards black by 0.15 keep 85 percent, 13.6, 27.2 and
        // 40.8, which round to 0x0E, 0x1B and 0x29.
        QTest::newRow("dark deep primary") << Brightness::dark << argb(0xFF0000FF) << "FFD9D9FF"
                                           << "FF0F1729"
                                           << "FF0E1B29";
    }
    void popupTintOfOtherSchemes() {
        QFETCH(Brightness, brightness);
        QFETCH(QColor, primary);
        QFETCH(QString, popup);
        QFETCH(QString, popupForeground);
        QFETCH(QString, border);
        // Starts from distinct colours, then pins background, foreground, border and input so the
        // expected mixes are easy to work out; input gets the border colour because both must come
        // out equal.
        ColorSchemeColors colors = numberedColors(brightness);
        colors.primary = primary;
        colors.background = argb(0xFFFFFFFF);
        colors.foreground = argb(0xFF000000);
        colors.border = argb(0xFF102030);
        colors.input = argb(0xFF102030);
        // The scheme is built as neutral, so the check below shows the tint keeps the customer
        // theme.
        const OrvColorScheme tinted = OrvColorSchemes::withPopupBackgroundTint(
            OrvColorScheme(colors, OrvCustomerTheme::neutral));
        QCOMPARE(toHex(tinted.card()), popup);
        QCOMPARE(toHex(tinted.popover()), popup);
        // Every row expects FF0F1729, the same dark text foregroundForSurface returns above half
        // luminance, and each tinted card here is light.
        QCOMPARE(toHex(tinted.cardForeground()), popupForeground);
        QCOMPARE(toHex(tinted.popoverForeground()), popupForeground);
        QCOMPARE(toHex(tinted.border()), border);
        QCOMPARE(toHex(tinted.input()), border);
        QCOMPARE(toString(tinted.customerTheme()), toString(OrvCustomerTheme::neutral));
        // Muted is compared as a colour to show that roles outside the tint come through
        // unchanged.
        QCOMPARE(tinted.muted(), colors.muted);
    }

    void foregroundForSurfaceSplitsAtHalfLuminance_data() {
        QTest::addColumn<QColor>("surface");
        QTest::addColumn<QString>("foreground");
        // Grey 188 has a relative luminance of 0.503, grey 187 of 0.497.
        QTest::newRow("just above half") << QColor(188, 188, 188) << "FF0F1729";
        QTest::newRow("just below half") << QColor(187, 187, 187) << "FFF8FAFC";
        // Under the same luminance measure pure green comes to about 0.72, above half, so it gets
        // the dark text.
        QTest::newRow("green weighs most") << QColor(0, 255, 0) << "FF0F1729";
        // Pure red comes to about 0.21, below half, so it gets the light text FFF8FAFC.
        QTest::newRow("red alone is dark") << QColor(255, 0, 0) << "FFF8FAFC";
    }
    void foregroundForSurfaceSplitsAtHalfLuminance() {
        QFETCH(QColor, surface);
        QFETCH(QString, foreground);
        QCOMPARE(toHex(OrvColorSchemes::foregroundForSurface(surface)), foreground);
    }

    void fromColorSchemeOfAToolkitScheme() {
        // A plain ToolkitColorScheme has no customer theme, so conversion sets neutral;
        // destructiveForeground becomes transparent even though numberedColors gave it an opaque
        // colour, while every other role is copied.
        const ToolkitColorScheme plain(numberedColors(Brightness::dark));
        const OrvColorScheme converted = OrvColorScheme::fromColorScheme(plain);
        QCOMPARE(toString(converted.customerTheme()), toString(OrvCustomerTheme::neutral));
        QCOMPARE(toString(converted.brightness()), toString(Brightness::dark));
        QCOMPARE(toHex(converted.destructiveForeground()), QStringLiteral("transparent"));
        for (ColorRole role : colorRoles()) {
            if (role != ColorRole::destructiveForeground) {
                QCOMPARE(converted.color(role), plain.color(role));
            }
        }
    }

    void fromColorSchemeKeepsAnOrvSchemesTheme() {
        // Binding a ToolkitColorScheme reference to an OrvColorScheme temporary keeps it alive to
        // the end of the test and hands fromColorScheme an Orv scheme behind the base type, whose
        // tolvane theme it keeps.
        const ToolkitColorScheme& base =
            OrvColorScheme(numberedColors(Brightness::light), OrvCustomerTheme::tolvane);
        QCOMPARE(toString(OrvColorScheme::fromColorScheme(base).customerTheme()),
                 toString(OrvCustomerTheme::tolvane));
    }

    void copyWithReplacesOnlyWhatAFunctionYields() {
        const OrvColorScheme source(numberedColors(Brightness::dark), OrvCustomerTheme::tolvane);
        int calls = 0;
        // Each function counts its call; nothing yields no colour, which must leave that role as
        // it was in the source.
        auto nothing = [&calls] {
            ++calls;
            return std::optional<QColor>();
        };
        // Builds a function that yields the given colour, capturing value by copy and the counter
        // by reference.
        auto colour = [&calls](QRgb value) {
            return [&calls, value] {
                ++calls;
                return std::optional<QColor>(argb(value));
            };
        };
        const OrvColorScheme copy = source.copyWith({
            .background = colour(0xFFAA0001),
            .border = colour(0xFFAA0002),
            .card = nothing,
            .cardForeground = colour(0xFFAA0004),
            .foreground = colour(0xFFAA0005),
            .input = colour(0xFFAA0006),
            .muted = colour(0xFFAA0007),
            .mutedForeground = colour(0xFFAA0008),
            .popover = colour(0xFFAA0009),
            .popoverForeground = nothing,
        });
        // Ten functions were given, so ten calls means each was called exactly once.
        QCOMPARE(calls, 10);
        QCOMPARE(copy.card(), source.card());
        QCOMPARE(copy.popoverForeground(), source.popoverForeground());
        QCOMPARE(copy.background(), argb(0xFFAA0001));
        QCOMPARE(copy.border(), argb(0xFFAA0002));
        QCOMPARE(copy.cardForeground(), argb(0xFFAA0004));
        QCOMPARE(copy.foreground(), argb(0xFFAA0005));
        QCOMPARE(copy.input(), argb(0xFFAA0006));
        QCOMPARE(copy.muted(), argb(0xFFAA0007));
        QCOMPARE(copy.mutedForeground(), argb(0xFFAA0008));
        QCOMPARE(copy.popover(), argb(0xFFAA0009));
        // A sample of roles that copyWith got no function for, which must be copied over.
        for (ColorRole role :
             {ColorRole::primary, ColorRole::secondaryForeground, ColorRole::accent,
              ColorRole::destructive, ColorRole::ring, ColorRole::chart1, ColorRole::chart5}) {
            QCOMPARE(copy.color(role), source.color(role));
        }
        QCOMPARE(toString(copy.brightness()), toString(Brightness::dark));
        QCOMPARE(toString(copy.customerTheme()), toString(OrvCustomerTheme::tolvane));
        // The source holds an opaque numbered colour, yet the copy reports transparent, so
        // copyWith does not carry destructiveForeground over.
        QVERIFY(source.destructiveForeground().alpha() == 255);
        QCOMPARE(toHex(copy.destructiveForeground()), QStringLiteral("transparent"));
    }

    void copyWithoutFunctionsKeepsEveryOtherRole() {
        const OrvColorScheme source(numberedColors(Brightness::light), OrvCustomerTheme::neutral);
        // With no functions at all every role but destructiveForeground must be copied, so that
        // role is left out of the comparison.
        const OrvColorScheme copy = source.copyWith({});
        for (ColorRole role : colorRoles()) {
            if (role != ColorRole::destructiveForeground) {
                QCOMPARE(copy.color(role), source.color(role));
            }
        }
    }

    void toStringListsThemeBrightnessAndRoles() {
        // Split into lines so the order of entries can be checked by index.
        const QStringList lines =
            OrvColorSchemes::darkTolvane().toString().split(QLatin1Char('\n'));
        const int themeLine = lines.indexOf(QRegularExpression(".*OrvCustomerTheme\\.tolvane.*"));
        const int brightnessLine = lines.indexOf(QRegularExpression(".*Brightness\\.dark.*"));
        QVERIFY(themeLine >= 0);
        QVERIFY(brightnessLine > themeLine);
        int previous = brightnessLine;
        for (ColorRole role : colorRoles()) {
            const QString name = colorRoleName(role);
            // indexOf matches the whole line, and the role name must be followed by a non-word
            // character, so card does not match a cardForeground line; the search starts at the
            // brightness line.
            const int line = lines.indexOf(
                QRegularExpression(QStringLiteral("\\W*%1\\W.*").arg(name)), brightnessLine);
            // destructiveForeground must not appear anywhere after the brightness line.
            if (role == ColorRole::destructiveForeground) {
                QCOMPARE(line, -1);
                continue;
            }
            // Each role must come after the one before it, so the dump lists roles in colorRoles
            // order.
            QVERIFY2(line > previous, qPrintable(name));
            QVERIFY2(lines[line].contains(toHex(OrvColorSchemes::darkTolvane().color(role))),
                     qPrintable(lines[line]));
            previous = line;
        }
        // FF40495A is the dark Tolvane border and input colour from the table.
        QVERIFY(lines.join('\n').contains(QStringLiteral("FF40495A")));
    }

    void requiredRolesMustBeGiven() {
        ColorSchemeColors colors = numberedColors(Brightness::light);
        // An invalid QColor counts as a missing ring, which the Orv constructor rejects with an
        // invalid_argument that names the role.
        colors.ring = QColor();
        try {
            OrvColorScheme scheme(colors, OrvCustomerTheme::tolvane);
            QFAIL("a scheme without ring was made");
        } catch (const std::invalid_argument& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("ring")),
                     error.what());
        }
        colors = numberedColors(Brightness::light);
        // A missing destructiveForeground is accepted and reads back as transparent from a plain
        // ToolkitColorScheme.
        colors.destructiveForeground = QColor();
        QCOMPARE(toHex(ToolkitColorScheme(colors).destructiveForeground()),
                 QStringLiteral("transparent"));
    }
};

// Generates main, which makes the application object and runs each private slot as a test.
QTEST_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
