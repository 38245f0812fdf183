/*
 * Tests how widgets find theme and scheme data through providers above them in the QWidget tree.
 * Theme holders give OrvTheme a lookup of the nearest enclosing holder, with defaults when none is
 * found, and apply writes to that nearest holder. ProvidedTree stacks the customer scheme, dark
 * mode and widget context providers the way a screen sees them, with an appbar context nested
 * inside. colorScheme, customerScheme, paddingScheme and widgetContext read from these providers,
 * and lookups with no provider above throw OrvProviderNotFoundException.
 */
#include "colors/color_extension.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/schemes/orv_sidebar_scheme.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"
#include "recording_key_value_store.h"
#include "state/orv_provider.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace tallyscope;

namespace {

// Default theme data with only scaling changed, so the scaling read back tells which holder
// answered.
OrvThemeData themeScaled(double scaling) {
    OrvThemeData data;
    data.scaling = scaling;
    return data;
}

// Gives parent a vertical layout on first use and appends the child to it; the parent owns the
// child.
QWidget* childOf(QWidget* parent) {
    auto* child = new QWidget(parent);
    if (parent->layout() == nullptr) {
        new QVBoxLayout(parent);
    }
    parent->layout()->addWidget(child);
    return child;
}

// A provider of a theme holder around content.
OrvProvider<OrvThemeHolder>* themeAround(QWidget* content, OrvThemeData data) {
    // data is captured by value, so each holder is created from its own copy.
    return new OrvProvider<OrvThemeHolder>(
        {.create = [data](QWidget*) { return std::make_unique<OrvThemeHolder>(data); }}, content);
}

// The root providers a screen sees: customer scheme, dark mode and the component context
// (app), with an inner provider of appbar around part of the tree.
struct ProvidedTree {
    std::unique_ptr<QWidget> root;
    QWidget* inApp = nullptr;
    QWidget* inAppBar = nullptr;
    OrvDarkModeModel* darkMode = nullptr;

    // Widgets are built inside out: each provider wraps the widget made before it, and the
    // customer scheme provider ends up as the root that owns all the others.
    explicit ProvidedTree(OrvCustomerScheme scheme) {
        auto* content = new QWidget;
        inApp = childOf(content);
        auto* barContent = new QWidget;
        inAppBar = childOf(barContent);
        // The appbar provider is placed inside content, so inAppBar sees appbar while inApp sees
        // app from the outer provider.
        auto* appBar = new OrvProvider<OrvWidgetContext>(
            {.create = [](QWidget*) { return OrvWidgetContext::appbar; }}, barContent);
        content->layout()->addWidget(appBar);
        auto* context = new OrvProvider<OrvWidgetContext>(
            {.create = [](QWidget*) { return OrvWidgetContext::app; }}, content);
        auto* dark =
            new OrvProvider<OrvDarkModeModel>({.create =
                                                   [this](QWidget*) {
                                                       auto model =
                                                           std::make_unique<OrvDarkModeModel>();
                                                       darkMode = model.get();
                                                       return model;
                                                   }},
                                              context);
        root.reset(new OrvProvider<OrvCustomerSchemeModel>(
            {.create =
                 [scheme](QWidget*) { return std::make_unique<OrvCustomerSchemeModel>(scheme); }},
            dark));
    }
};

} // namespace

class TestColorSchemeContext : public QObject {
    Q_OBJECT

private slots:
    // Installs the in-memory recording store once, before any test builds providers.
    void initTestCase() { testing::RecordingKeyValueStore::install(); }

    void innerThemesShadowOuterOnes() {
        auto* rootContent = new QWidget;
        auto* innerContent = new QWidget;
        QWidget* innerLeaf = childOf(childOf(innerContent));
        auto* inner = themeAround(innerContent, themeScaled(3));
        rootContent->setLayout(new QVBoxLayout);
        rootContent->layout()->addWidget(inner);
        QWidget* sibling = childOf(rootContent);
        // root owns the whole tree; outside is destroyed first and takes innerLeaf with it after
        // the reparenting below.
        std::unique_ptr<QWidget> root(themeAround(rootContent, themeScaled(2)));
        QWidget outside;

        QCOMPARE(OrvTheme::of(innerLeaf).scaling, 3.0);
        QCOMPARE(OrvTheme::of(innerContent).scaling, 3.0);
        // A provider's own place sees what encloses it.
        QCOMPARE(OrvTheme::of(inner).scaling, 2.0);
        QCOMPARE(OrvTheme::of(sibling).scaling, 2.0);
        QCOMPARE(OrvTheme::of(rootContent).scaling, 2.0);
        // A widget with no holder above it gets null from maybeOf, where of falls back to the
        // defaults.
        QVERIFY(OrvTheme::maybeOf(&outside) == nullptr);

        // Applied at the provider or anywhere below it, a theme goes to that provider's holder.
        OrvTheme::apply(inner, themeScaled(4));
        QCOMPARE(OrvTheme::of(innerLeaf).scaling, 4.0);
        OrvTheme::apply(innerLeaf, themeScaled(5));
        QCOMPARE(OrvTheme::of(innerContent).scaling, 5.0);
        QCOMPARE(OrvTheme::of(sibling).scaling, 2.0);

        // Once reparented outside every holder the leaf finds none, so each lookup follows the
        // current parent chain.
        innerLeaf->setParent(&outside);
        QVERIFY(OrvTheme::maybeOf(innerLeaf) == nullptr);
    }

    void defaultThemeWithoutHolder() {
        QWidget lonely;
        const OrvThemeData theme = OrvTheme::of(&lonely);
        QCOMPARE(theme.scaling, 1.0);
        QCOMPARE(theme.radius, 0.5);
        QVERIFY(theme.typography == OrvTypography::geist());
        // Without any holder the colour scheme falls back to light Tolvane.
        QCOMPARE(colorScheme(&lonely).toString(), OrvColorSchemes::lightTolvane().toString());

        OrvThemeData withoutScheme;
        // A holder whose theme has no colour scheme also falls back to light Tolvane.
        withoutScheme.colorScheme = nullptr;
        auto* content = new QWidget;
        std::unique_ptr<QWidget> root(themeAround(content, withoutScheme));
        QCOMPARE(colorScheme(content).toString(), OrvColorSchemes::lightTolvane().toString());
    }

    void themeOfTheRootFrame() {
        const OrvThemeData theme =
            OrvCustomerSchemes::schemeTolvane().themeData(OrvColorSchemes::darkTolvane());
        // The Tolvane customer scheme scales by 0.8 and scales its typography by the same factor.
        QCOMPARE(theme.scaling, 0.8);
        QCOMPARE(theme.radius, 0.5);
        QVERIFY(theme.typography == OrvTypography::geist().scale(0.8));
        QCOMPARE(theme.iconTheme.medium, 16.0);
        QCOMPARE(theme.containerPadding, 16.0);
        QCOMPARE(theme.gap, 8.0);
        QCOMPARE(theme.contentPadding, 16.0);
        QCOMPARE(toHex(theme.colorScheme->card()), QStringLiteral("FF222635"));
        QCOMPARE(toHex(theme.effectiveTextColor()), QStringLiteral("FFF8FAFC"));

        // withColorScheme swaps only the colours: scaling stays 0.8, and the iconColor set
        // afterwards is what effectiveIconColor returns.
        OrvThemeData bar = theme.withColorScheme(OrvColorSchemes::darkTolvane().copyWith(
            {.card = [] { return std::optional<QColor>(QColor::fromRgba(0xFF005CB2)); }}));
        bar.iconColor = QColor(Qt::white);
        QCOMPARE(toHex(bar.colorScheme->card()), QStringLiteral("FF005CB2"));
        QCOMPARE(toHex(bar.effectiveIconColor()), QStringLiteral("FFFFFFFF"));
        QCOMPARE(bar.scaling, 0.8);
    }

    void colorSchemeOfTheContext() {
        auto* content = new QWidget;
        QWidget* leaf = childOf(content);
        std::unique_ptr<QWidget> root(themeAround(content, {}));
        // The neutral customer scheme's theme carrying dark Tolvane colours still reports tolvane,
        // so the customer theme that colorScheme gives comes from the colour scheme.
        OrvTheme::apply(root.get(), OrvCustomerSchemes::schemeNeutral().themeData(
                                        OrvColorSchemes::darkTolvane()));
        QCOMPARE(colorScheme(leaf).toString(), OrvColorSchemes::darkTolvane().toString());
        QCOMPARE(toString(colorScheme(leaf).customerTheme()), toString(OrvCustomerTheme::tolvane));

        OrvThemeData plain;
        ColorSchemeColors colors = OrvColorSchemes::lightTolvane().colors();
        colors.destructiveForeground = Qt::white;
        // A plain ToolkitColorScheme is converted on lookup: theme neutral, destructiveForeground
        // transparent despite the white set above, and primary kept at the light Tolvane value
        // FF005CB2.
        plain.colorScheme = std::make_shared<ToolkitColorScheme>(colors);
        OrvTheme::apply(root.get(), plain);
        const OrvColorScheme converted = colorScheme(leaf);
        QCOMPARE(toString(converted.customerTheme()), toString(OrvCustomerTheme::neutral));
        QCOMPARE(toHex(converted.destructiveForeground()), QStringLiteral("transparent"));
        QCOMPARE(toHex(converted.primary()), QStringLiteral("FF005CB2"));
    }

    void customerAndPaddingSchemeOfTheContext_data() {
        QTest::addColumn<bool>("tolvane");
        QTest::newRow("Tolvane") << true;
        QTest::newRow("neutral") << false;
    }
    void customerAndPaddingSchemeOfTheContext() {
        QFETCH(bool, tolvane);
        ProvidedTree tree(tolvane ? OrvCustomerSchemes::schemeTolvane()
                                  : OrvCustomerSchemes::schemeNeutral());
        // Both places resolve the same root customer scheme, so the appbar nesting changes only
        // the widget context.
        for (QWidget* context : {tree.inApp, tree.inAppBar}) {
            QCOMPARE(customerScheme(context).appBarColoredTextOnly(), !tolvane);
            QCOMPARE(paddingScheme(context)->padding(), 20.0);
        }
        QCOMPARE(toString(widgetContext(tree.inApp)), toString(OrvWidgetContext::app));
        QCOMPARE(toString(widgetContext(tree.inAppBar)), toString(OrvWidgetContext::appbar));
    }

    void extFollowsTheDarkModeModel() {
        ProvidedTree tree(
            OrvCustomerScheme(OrvTypography::geist(), false,
                              {std::make_shared<OrvPaddingScheme>(10, OrvThemeMode::dark),
                               std::make_shared<OrvPaddingScheme>(20, OrvThemeMode::light)}));
        // The dark mode model starts in light mode here, so the light padding of 20 is chosen, and
        // after the toggle the dark one of 10.
        QCOMPARE(paddingScheme(tree.inApp)->padding(), 20.0);
        QVERIFY(tree.darkMode != nullptr);
        tree.darkMode->toggleMode();
        QCOMPARE(paddingScheme(tree.inApp)->padding(), 10.0);
        // ext throws out_of_range for an extension type the customer scheme was not given.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 ext<OrvSidebarScheme>(customerScheme(tree.inApp), tree.inApp));
    }

    void missingProvidersAreNamed() {
        QWidget lonely;
        try {
            customerScheme(&lonely);
            QFAIL("found a customer scheme without a provider");
        } catch (const OrvProviderNotFoundException& error) {
            // The message names the model type whose provider is missing.
            QCOMPARE(error.message(), QStringLiteral("Provider OrvCustomerSchemeModel not found."));
        }
        QVERIFY_THROWS_EXCEPTION(OrvProviderNotFoundException, widgetContext(&lonely));
        QVERIFY_THROWS_EXCEPTION(OrvProviderNotFoundException, paddingScheme(&lonely));
    }
};

// Generates main, which makes the application object and runs each private slot as a test.
QTEST_MAIN(TestColorSchemeContext)
#include "tst_color_scheme_context.moc"
