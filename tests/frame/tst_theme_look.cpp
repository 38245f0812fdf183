/*
 * Tests that OrvTheme::apply turns theme data into the palette, style sheet and fonts of the
 * widgets below a theme-holder provider. ThemedWindow builds a shown window whose content mixes
 * several widget kinds, and each test applies a theme to its provider scope and reads the results
 * back from the widgets. The checks are that no style-sheet parse warning is logged, that colour
 * roles and fonts match the scheme, that change events arrive only once the new theme is readable,
 * and that there is no effect without a holder.
 */
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::LogCapture;
using tallyscope::testing::settle;

namespace {

// Remembers what it saw when Qt told it about a new palette or style.
class CachingWidget : public QWidget {
public:
    // Filled inside changeEvent(), so the values show what a widget reading the theme while
    // handling the event would get.
    int paletteChanges = 0;
    int styleChanges = 0;
    QColor themeBackground;
    QColor paletteWindow;

protected:
    // Both the theme and the palette are read during the event, which proves each is already
    // updated by the time Qt delivers it.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
            // The conditional picks which counter the single increment goes to.
            ++(event->type() == QEvent::PaletteChange ? paletteChanges : styleChanges);
            themeBackground = OrvTheme::of(this).colorScheme->background();
            paletteWindow = palette().color(QPalette::Window);
        }
        QWidget::changeEvent(event);
    }
};

// A shown window whose content sits below a provided theme holder.
struct ThemedWindow {
    // A stack member, so all its child widgets are deleted with it.
    QWidget window;
    // Set in the constructor. It is the scope that every apply in the tests targets.
    OrvProvider<OrvThemeHolder>* scope = nullptr;
    QLabel* label = new QLabel(QStringLiteral("label"));
    QLineEdit* edit = new QLineEdit;
    QListView* list = new QListView;
    QPushButton* button = new QPushButton(QStringLiteral("button"));
    CachingWidget* caching = new CachingWidget;

    // The tool button and the scroll area with its text edit have no colour checks of their own;
    // they are there so the style sheet also meets those widget kinds. The list gets a two-item
    // model, parented to the list, so it has rows that can be highlighted. The window is shown and
    // settled before any theme is applied.
    ThemedWindow() {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* scrolled = new QScrollArea;
        scrolled->setWidget(new QTextEdit);
        for (QWidget* w : std::initializer_list<QWidget*>{label, edit, list, button, caching,
                                                          new QToolButton, scrolled}) {
            layout->addWidget(w);
        }
        list->setModel(new QStringListModel({"a", "b"}, list));
        scope = new OrvProvider<OrvThemeHolder>(
            {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}, content);
        (new QVBoxLayout(&window))->addWidget(scope);
        window.show();
        settle();
    }
};

// Theme data of the Tolvane customer scheme with its light or dark colour scheme.
OrvThemeData tolvane(bool dark) {
    return OrvCustomerSchemes::schemeTolvane().themeData(dark ? OrvColorSchemes::darkTolvane()
                                                              : OrvColorSchemes::lightTolvane());
}

} // namespace

// Needed so OrvThemeData can be a QFETCH column.
Q_DECLARE_METATYPE(OrvThemeData)

class TestThemeLook : public QObject {
    Q_OBJECT

private slots:
    void widgetsTakeTheLookOfTheTheme_data() {
        QTest::addColumn<OrvThemeData>("theme");
        QTest::newRow("Tolvane light") << tolvane(false);
        QTest::newRow("Tolvane dark") << tolvane(true);
        // The neutral customer scheme combined with the light Tolvane colours.
        QTest::newRow("neutral") << OrvCustomerSchemes::schemeNeutral().themeData(
            OrvColorSchemes::lightTolvane());
    }

    void widgetsTakeTheLookOfTheTheme() {
        QFETCH(OrvThemeData, theme);
        ThemedWindow w;
        {
            // Scoped so that only messages logged during apply() and the following settle() are
            // inspected.
            LogCapture capture;
            OrvTheme::apply(w.scope, theme);
            settle();
            // Qt drops a style sheet it cannot parse with a warning and nothing else.
            const QStringList parseFailures =
                LogCapture::messages().filter(QStringLiteral("parse"), Qt::CaseInsensitive);
            QCOMPARE(parseFailures, QStringList());
        }
        const ToolkitColorScheme& scheme = *theme.colorScheme;
        QCOMPARE(OrvTheme::of(w.label).colorScheme->background(), scheme.background());

        // From the palette, through widgets that the style sheet says nothing about.
        QCOMPARE(w.label->palette().color(QPalette::WindowText), scheme.foreground());
        QCOMPARE(w.edit->palette().color(QPalette::PlaceholderText), scheme.mutedForeground());
        QCOMPARE(w.caching->palette().color(QPalette::Window), scheme.background());
        QCOMPARE(w.label->palette().color(QPalette::Disabled, QPalette::WindowText),
                 scheme.mutedForeground());
        // From the style sheet.
        QCOMPARE(w.edit->palette().color(QPalette::Text), scheme.foreground());
        QCOMPARE(w.edit->palette().color(QPalette::Base), scheme.background());
        QCOMPARE(w.list->palette().color(QPalette::Highlight), scheme.primary());
        QCOMPARE(w.list->palette().color(QPalette::HighlightedText), scheme.primaryForeground());
        QCOMPARE(w.button->palette().color(QPalette::Button), scheme.primary());
        QCOMPARE(w.button->palette().color(QPalette::ButtonText), scheme.primaryForeground());
        // The typography size is in pixels and the widget font is in points: points = px * 72 /
        // dpi. For example, 16 px at 96 dpi gives 12 pt. The comparison allows 0.01 pt of
        // rounding.
        const double basePoints = *theme.typography.base().fontSize * 72.0 / w.scope->logicalDpiY();
        QVERIFY(qAbs(w.label->font().pointSizeF() - basePoints) < 0.01);
        QCOMPARE(w.edit->font().family(), *theme.typography.sans().fontFamily);
    }

    // The counters are zeroed after the first apply so that only the switch to dark counts. No
    // settle() follows that apply, so both events must have been delivered inside apply() itself,
    // each already showing the dark background.
    void widgetsReadTheNewThemeWhenQtTellsThem() {
        ThemedWindow w;
        OrvTheme::apply(w.scope, tolvane(false));
        settle();
        w.caching->paletteChanges = 0;
        w.caching->styleChanges = 0;

        OrvTheme::apply(w.scope, tolvane(true));
        const QColor dark = OrvColorSchemes::darkTolvane().background();
        QVERIFY(w.caching->paletteChanges > 0);
        QVERIFY(w.caching->styleChanges > 0);
        QCOMPARE(w.caching->themeBackground, dark);
        QCOMPARE(w.caching->paletteWindow, dark);

        // The same theme again: nothing to re-polish.
        w.caching->styleChanges = 0;
        // Applying an equal theme must not send another StyleChange.
        OrvTheme::apply(w.scope, tolvane(true));
        QCOMPARE(w.caching->styleChanges, 0);
    }

    // Without a theme holder above it, apply() throws OrvProviderNotFoundException, and the
    // widget's style sheet and palette must be untouched.
    void applyingWithoutAHolderChangesNothing() {
        QWidget lonely;
        const QPalette before = lonely.palette();
        QVERIFY_THROWS_EXCEPTION(OrvProviderNotFoundException,
                                 OrvTheme::apply(&lonely, tolvane(true)));
        QCOMPARE(lonely.styleSheet(), QString());
        QCOMPARE(lonely.palette(), before);
    }
};

QTEST_MAIN(TestThemeLook)
#include "tst_theme_look.moc"
