/*
 * Tests the customer scheme: the fixed settings of the two built-in schemes, and how given
 * Settings replace defaults and feed the status colours of the theme data it builds. It also
 * covers the ordered list of five extensions and how ext picks one by theme mode, throwing
 * std::out_of_range when no extension of the asked type exists. It ends with the name, label,
 * position and text forms of customer themes and theme modes. Two helpers format an optional
 * colour as hex or "none", and build a scheme around a given extension list.
 */
#include "colors/color_extension.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/schemes/orv_drawer_menu_item_scheme.h"
#include "frame/schemes/orv_drawer_scheme.h"
#include "frame/schemes/orv_form_field_scheme.h"
#include "frame/schemes/orv_padding_scheme.h"
#include "frame/schemes/orv_sidebar_scheme.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_customer_theme.h"
#include "frame/themes/orv_status_colors.h"
#include "frame/themes/orv_theme_data.h"

#include <QtTest>

#include <stdexcept>

using namespace tallyscope;

// OrvThemeMode is registered as a metatype so it can be a column type in the data-driven rows.
Q_DECLARE_METATYPE(tallyscope::OrvThemeMode)

namespace {

// An absent colour prints as "none", so a row can expect unset colours in the same string list as
// set ones.
QString hex(const std::optional<QColor>& color) {
    return color ? toHex(*color) : QStringLiteral("none");
}

// Builds a scheme on the Geist typography with the true flag and the given extensions, so the ext
// tests control only the extension list.
OrvCustomerScheme schemeWith(OrvCustomerScheme::Extensions extensions) {
    return OrvCustomerScheme(OrvTypography::geist(), true, std::move(extensions));
}

} // namespace

class TestCustomerScheme : public QObject {
    Q_OBJECT

private slots:
    void settingsOfTheTwoSchemes_data() {
        QTest::addColumn<bool>("tolvane");
        QTest::addColumn<double>("scaling");
        QTest::addColumn<bool>("coloredTextOnly");
        QTest::addColumn<double>("bodySize");
        // The Tolvane body size 12.8 is the neutral 16 scaled by 0.8, the row's scaling.
        QTest::newRow("Tolvane") << true << 0.8 << false << 12.8;
        QTest::newRow("neutral") << false << 1.0 << true << 16.0;
    }
    void settingsOfTheTwoSchemes() {
        QFETCH(bool, tolvane);
        QFETCH(double, scaling);
        QFETCH(bool, coloredTextOnly);
        QFETCH(double, bodySize);
        const OrvCustomerScheme scheme =
            tolvane ? OrvCustomerSchemes::schemeTolvane() : OrvCustomerSchemes::schemeNeutral();
        QCOMPARE(scheme.scaling(), scaling);
        QCOMPARE(scheme.appBarColoredTextOnly(), coloredTextOnly);
        // fontSize is optional here; value() throws if p has no size, which QtTest reports as an
        // error rather than a failed comparison.
        QCOMPARE(scheme.typography().p().fontSize.value(), bodySize);
        // The values from here on are the same for both schemes.
        QCOMPARE(scheme.radius(), 0.5);
        QCOMPARE(scheme.appBarHeight(), 60.0);
        QCOMPARE(scheme.disabledOpacity(), 0.6);
        QCOMPARE(toHex(scheme.successColor()), QStringLiteral("FF198754"));
        QCOMPARE(toHex(scheme.warningColor()), QStringLiteral("FFFFC107"));
        QCOMPARE(toHex(scheme.confirmColor()), QStringLiteral("FF198754"));
        QCOMPARE(toHex(scheme.dangerColor()), QStringLiteral("FFDC3545"));
    }

    // The status colours are roles of the theme: the customer scheme's go into the theme it
    // makes, and the rest keep the one set of defaults.
    void themeCarriesTheStatusColours() {
        const OrvStatusColors defaults;
        QCOMPARE(toHex(defaults.success), QStringLiteral("FF198754"));
        QCOMPARE(toHex(defaults.warning), QStringLiteral("FFFFC107"));
        QCOMPARE(toHex(defaults.danger), QStringLiteral("FFDC3545"));
        QCOMPARE(toHex(defaults.info), QStringLiteral("FF2196F3"));
        QCOMPARE(toHex(defaults.critical), QStringLiteral("FFFF0000"));
        QCOMPARE(toHex(defaults.successMark), QStringLiteral("FF22C55E"));
        QCOMPARE(toHex(defaults.dangerMark), QStringLiteral("FFEF4444"));
        QCOMPARE(OrvThemeData().status, defaults);
        for (const OrvCustomerScheme& scheme :
             {OrvCustomerSchemes::schemeTolvane(), OrvCustomerSchemes::schemeNeutral()}) {
            // Neither built-in scheme overrides a status colour, so the theme each builds from a
            // color scheme holds the defaults unchanged.
            QCOMPARE(scheme.themeData(OrvColorSchemes::darkTolvane()).status, defaults);
        }

        OrvCustomerScheme::Settings settings;
        settings.successColor = Qt::green;
        settings.warningColor = Qt::yellow;
        settings.dangerColor = Qt::red;
        // Only three colours are set, so info and dangerMark must still be the defaults: set
        // fields override and the rest fall back.
        const OrvStatusColors status =
            OrvCustomerScheme(OrvTypography::geist(), false, {}, settings)
                .themeData(OrvColorSchemes::lightTolvane())
                .status;
        QCOMPARE(status.success, QColor(Qt::green));
        QCOMPARE(status.warning, QColor(Qt::yellow));
        QCOMPARE(status.danger, QColor(Qt::red));
        QCOMPARE(status.info, defaults.info);
        QCOMPARE(status.dangerMark, defaults.dangerMark);
    }

    void givenSettingsReplaceDefaults() {
        OrvCustomerScheme::Settings settings;
        settings.radius = 0.25;
        settings.dangerColor = Qt::red;
        // Only radius and dangerColor are set, so scaling must keep its 1.0 default and the
        // extension list must be empty.
        const OrvCustomerScheme scheme(OrvTypography::geist(), false, {}, settings);
        QCOMPARE(scheme.radius(), 0.25);
        QCOMPARE(toHex(scheme.dangerColor()), QStringLiteral("FFFF0000"));
        QCOMPARE(scheme.scaling(), 1.0);
        QVERIFY(scheme.extensions().empty());
    }

    void extensionsInOrder_data() {
        QTest::addColumn<bool>("tolvane");
        QTest::addColumn<QStringList>("menuItem");
        QTest::addColumn<QStringList>("sidebar");
        // Menu item colours go through hex(), so the neutral row's two "none" entries mean both
        // selected colours are unset there.
        QTest::newRow("Tolvane") << true << QStringList{"FF005CB2", "FFF8FAFC"}
                                 << QStringList{"FF005CB2", "FFE0E7FF", "FF005CB2", "FFFFFFFF"};
        QTest::newRow("neutral") << false << QStringList{"none", "none"}
                                 << QStringList{"FF1A1A1A", "FFB3B3B3", "FF1A1A1A", "FFFFFFFF"};
    }
    void extensionsInOrder() {
        QFETCH(bool, tolvane);
        QFETCH(QStringList, menuItem);
        QFETCH(QStringList, sidebar);
        const OrvCustomerScheme scheme =
            tolvane ? OrvCustomerSchemes::schemeTolvane() : OrvCustomerSchemes::schemeNeutral();
        const auto& extensions = scheme.extensions();
        // The count is checked before the indexing below; QCOMPARE returns on failure, so an index
        // out of range is never reached.
        QCOMPARE(extensions.size(), size_t(5));
        for (const auto& extension : extensions) {
            // Every extension of both built-in schemes is made for the system mode.
            QCOMPARE(themeModeName(extension->themeMode()), QStringLiteral("system"));
        }
        // Each type sits at a fixed position: padding, form field, drawer, drawer menu item,
        // sidebar. dynamic_cast yields null on a wrong type, which the QVERIFY after it catches
        // before the pointer is used.
        const auto* padding = dynamic_cast<const OrvPaddingScheme*>(extensions[0].get());
        QVERIFY(padding != nullptr);
        QCOMPARE(padding->padding(), 20.0);
        QVERIFY(dynamic_cast<const OrvFormFieldScheme*>(extensions[1].get()) != nullptr);
        QVERIFY(dynamic_cast<const OrvDrawerScheme*>(extensions[2].get()) != nullptr);
        const auto* item = dynamic_cast<const OrvDrawerMenuItemScheme*>(extensions[3].get());
        QVERIFY(item != nullptr);
        QCOMPARE((QStringList{hex(item->selectedBackground()), hex(item->selectedForeground())}),
                 menuItem);
        const auto* bar = dynamic_cast<const OrvSidebarScheme*>(extensions[4].get());
        QVERIFY(bar != nullptr);
        QCOMPARE((QStringList{toHex(bar->foreground()), toHex(bar->hoverBackground()),
                              toHex(bar->selectedBackground()), toHex(bar->selectedForeground())}),
                 sidebar);
    }

    void paddingIsTwentyForEveryMode_data() {
        QTest::addColumn<OrvThemeMode>("mode");
        QTest::newRow("light") << OrvThemeMode::light;
        QTest::newRow("dark") << OrvThemeMode::dark;
        QTest::newRow("system") << OrvThemeMode::system;
    }
    void paddingIsTwentyForEveryMode() {
        QFETCH(OrvThemeMode, mode);
        for (const OrvCustomerScheme& scheme :
             {OrvCustomerSchemes::schemeTolvane(), OrvCustomerSchemes::schemeNeutral()}) {
            // Both built-in schemes give 20 for light and dark as well, although their one padding
            // extension is made for system, which agrees with the fallback to the first entry
            // tested below.
            QCOMPARE(scheme.ext<OrvPaddingScheme>(mode)->padding(), 20.0);
        }
    }

    void extChoosesByThemeMode_data() {
        QTest::addColumn<QList<int>>("modes"); // theme mode of padding 10, 20, 30, ...
        QTest::addColumn<OrvThemeMode>("asked");
        QTest::addColumn<double>("padding");
        const int light = int(OrvThemeMode::light);
        const int dark = int(OrvThemeMode::dark);
        const int system = int(OrvThemeMode::system);
        // Paddings are 10 for system, 20 for light and 30 for dark; asking for dark skips the two
        // earlier entries and returns 30.
        QTest::newRow("matching mode wins over order")
            << QList<int>{system, light, dark} << OrvThemeMode::dark << 30.0;
        // With 10 for system and 20 and 30 for dark, the first dark entry, 20, wins.
        QTest::newRow("first match of several")
            << QList<int>{system, dark, dark} << OrvThemeMode::dark << 20.0;
        // Neither entry is light, so the first padding, 10, is returned.
        QTest::newRow("no match takes the first")
            << QList<int>{system, system} << OrvThemeMode::light << 10.0;
        // Asking for system takes the system entry, 20, not the first entry, which is light.
        QTest::newRow("system asked matches system")
            << QList<int>{light, system} << OrvThemeMode::system << 20.0;
    }
    void extChoosesByThemeMode() {
        QFETCH(QList<int>, modes);
        QFETCH(OrvThemeMode, asked);
        QFETCH(double, padding);
        // A drawer leads the list and a form field precedes each padding, all made for the asked
        // mode, so ext must skip entries of other types even when their mode matches.
        OrvCustomerScheme::Extensions extensions{std::make_shared<OrvDrawerScheme>(asked)};
        for (int i = 0; i < modes.size(); ++i) {
            extensions.push_back(std::make_shared<OrvFormFieldScheme>(asked));
            extensions.push_back(
                std::make_shared<OrvPaddingScheme>(10.0 * (i + 1), OrvThemeMode(modes[i])));
        }
        QCOMPARE(schemeWith(extensions).ext<OrvPaddingScheme>(asked)->padding(), padding);
    }

    void extWithoutExtensionOfTheTypeFails() {
        const OrvCustomerScheme scheme = schemeWith({std::make_shared<OrvPaddingScheme>()});
        QVERIFY(scheme.ext<OrvPaddingScheme>(OrvThemeMode::light) != nullptr);
        try {
            // ext throws std::out_of_range whose message names the missing type; the QFAIL after
            // it runs only if ext returns.
            scheme.ext<OrvSidebarScheme>(OrvThemeMode::light);
            QFAIL("found a side bar scheme in a scheme without one");
        } catch (const std::out_of_range& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("OrvSidebarScheme")),
                     error.what());
        }
        // An empty extension list throws too, rather than returning null.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 schemeWith({}).ext<OrvPaddingScheme>(OrvThemeMode::dark));
    }

    void customerThemeForms() {
        // The positions are 0 and 4, while customerThemes lists just these two, so position is not
        // the index in that list.
        QCOMPARE(position(OrvCustomerTheme::tolvane), 0);
        QCOMPARE(position(OrvCustomerTheme::neutral), 4);
        QCOMPARE(customerThemeLabel(OrvCustomerTheme::tolvane), QStringLiteral("Tolvane"));
        // The neutral theme's label is "Default", unlike its name "neutral", so labels and names
        // are separate forms.
        QCOMPARE(customerThemeLabel(OrvCustomerTheme::neutral), QStringLiteral("Default"));
        QCOMPARE(toString(OrvCustomerTheme::tolvane), QStringLiteral("OrvCustomerTheme.tolvane"));
        QCOMPARE(toString(OrvCustomerTheme::neutral), QStringLiteral("OrvCustomerTheme.neutral"));
        QStringList names;
        for (OrvCustomerTheme theme : tallyscope::customerThemes()) {
            names << customerThemeName(theme);
        }
        QCOMPARE(names, (QStringList{"tolvane", "neutral"}));
    }

    void themeModeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode"); // -1: no mode
        QTest::newRow("light") << "light" << int(OrvThemeMode::light);
        QTest::newRow("dark") << "dark" << int(OrvThemeMode::dark);
        QTest::newRow("system") << "system" << int(OrvThemeMode::system);
        // Parsing is case-sensitive and takes only the bare name, not the toString form; the empty
        // string gives no mode.
        QTest::newRow("case matters") << "Dark" << -1;
        QTest::newRow("text form is not a name") << "OrvThemeMode.dark" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void themeModeNames() {
        QFETCH(QString, name);
        QFETCH(int, mode);
        const std::optional<OrvThemeMode> parsed = themeModeFromName(name);
        // The optional maps to -1 when empty, so parsed and unparsed rows share one int column.
        QCOMPARE(parsed ? int(*parsed) : -1, mode);
        if (parsed) {
            // Each name that parses round-trips: themeModeName gives it back, and toString
            // prefixes it with "OrvThemeMode.".
            QCOMPARE(themeModeName(*parsed), name);
            QCOMPARE(toString(*parsed), QStringLiteral("OrvThemeMode.") + name);
        }
    }
};

QTEST_MAIN(TestCustomerScheme)
#include "tst_customer_scheme.moc"
