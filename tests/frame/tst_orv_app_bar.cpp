/*
 * Qt Test cases for OrvAppBar, each building a page through ControlRoot and, in most cases, the
 * Bar fixture. They check that the bar is coloured by the customer scheme in light and dark mode,
 * that its items keep their order and spacing, that widgets inside it report the appbar context
 * while a sibling reports app, that an OrvAppBarThemeModifier outside a bar changes nothing, and
 * that pop-ups opened from the bar use the application's colours, not the bar's. init resets the
 * locale before each case and cleanup calls settle after it.
 */
#include "control_root.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_item_button.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_app_bar_theme_modifier.h"
#include "frame/context/orv_build_context_extension.h"

#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

using TextSelect = OrvSelect<QString>;

// Builds a select over two fixed strings with the last one chosen. The chosen value is shown as a
// text, and each item is a button holding a non-wrapping text. The widget has no parent until a
// layout adopts it.
TextSelect* makeSelect() {
    const QStringList items{QStringLiteral("Nederlands"), QStringLiteral("English")};
    return new TextSelect({
        .value = items.last(),
        .items = items,
        .valueBuilder = [](QWidget*, const QString& item) -> QWidget* { return new OrvText(item); },
        .itemBuilder =
            [](const QString& item) {
                return new OrvSelectItemButton<QString>(item, OrvText::nowrap(item));
            },
    });
}

// An app bar as the dashboard has it: a back button, the title, two icon actions and a select.
struct Bar {
    // QPointer fields read as null, rather than dangling, once the page deletes the widget they
    // point to.
    QPointer<OrvAppBar> appBar;
    QPointer<OrvButton> back;
    QList<QPointer<OrvButton>> actions;
    QPointer<TextSelect> select;

    // Creates the items first, then the bar around them, and adds the bar to the page with zero
    // margins so it sits flush against the page edges.
    void fill(QVBoxLayout* page) {
        back = OrvButton::icon(OrvIcons::navigateBack, [] {});
        actions = {OrvButton::icon(OrvIcons::refresh, [] {}),
                   OrvButton::icon(OrvIcons::clear, [] {})};
        select = makeSelect();
        // The trailing list is refresh, clear, select in that order; theBarLaysOutItsItems
        // measures the gaps in exactly this sequence.
        appBar = new OrvAppBar(new OrvText(QStringLiteral("Usage")), {back},
                               {actions.at(0), actions.at(1), select});
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(appBar);
    }
};

} // namespace

class TestOrvAppBar : public QObject {
    Q_OBJECT

private slots:
    // Fonts are registered once for the whole run. The locale setting is reset before every case
    // so one case's locale cannot carry into the next.
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    // Four rows: each customer scheme crossed with light and dark mode.
    void theBarIsColouredByTheCustomerScheme_data() {
        QTest::addColumn<bool>("tolvane");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Tolvane, light") << true << false;
        QTest::newRow("Tolvane, dark") << true << true;
        QTest::newRow("neutral, light") << false << false;
        QTest::newRow("neutral, dark") << false << true;
    }

    // Under Tolvane the bar is filled with primary and its text uses primaryForeground. Under the
    // neutral scheme it takes card and foreground. Only Tolvane in light mode also pins the exact
    // values.
    void theBarIsColouredByTheCustomerScheme() {
        QFETCH(bool, tolvane);
        QFETCH(bool, dark);
        Bar bar;
        ControlRoot root([&](QVBoxLayout* page) { bar.fill(page); },
                         tolvane ? OrvCustomerSchemes::schemeTolvane()
                                 : OrvCustomerSchemes::schemeNeutral());
        // Switched after the bar was built: its look is derived again.
        if (dark) {
            // settle runs before any pixel is read, so the probe sees the dark look rather than
            // the light one.
            root.darkMode.toggleMode();
            settle();
        }
        const OrvColorScheme scheme = root.scheme();
        const QColor background = tolvane ? scheme.primary() : scheme.card();
        const QColor text = tolvane ? scheme.primaryForeground() : scheme.foreground();
        if (tolvane && !dark) {
            QCOMPARE(background, QColor::fromRgba(0xFF005CB2));
            QCOMPARE(text, QColor::fromRgba(0xFFF8FAFC));
        }
        QWidget* surface = bar.appBar->bar();
        // Samples a pixel near the surface's top-left corner, and prints its name if the match
        // fails.
        QVERIFY2(near(root.pixel(surface, QPoint(2, 2)), background),
                 qPrintable(root.pixel(surface, QPoint(2, 2)).name()));
        QCOMPARE(bar.appBar->title()->palette().color(QPalette::WindowText), text);
        // Both the leading back button and the first action carry the bar's text colour in their
        // child's palette.
        for (const QPointer<OrvButton>& button : QList{bar.back, bar.actions.at(0)}) {
            QCOMPARE(button->child()->palette().color(QPalette::WindowText), text);
        }
        // Below the bar, the modifier hands down the bar's scheme.
        const OrvColorScheme inside = colorScheme(bar.appBar->title());
        // Within the bar, card and foreground in the handed-down scheme are the bar's own fill and
        // text. Components inside that paint with card and foreground therefore blend into the
        // bar.
        QCOMPARE(inside.card(), background);
        QCOMPARE(inside.foreground(), text);
        if (tolvane) {
            // Muted text is the bar's text colour at alpha 200; an opaque text colour drops from
            // 255 to 200 while its RGB stays the same.
            QCOMPARE(inside.mutedForeground(), QColor(text.red(), text.green(), text.blue(), 200));
        }
    }

    void theBarLaysOutItsItems() {
        Bar bar;
        ControlRoot root([&](QVBoxLayout* page) { bar.fill(page); },
                         OrvCustomerSchemes::schemeTolvane(), {900, 300});
        QWidget* surface = bar.appBar->bar();
        QVERIFY(surface->height() >= 60);
        QCOMPARE(surface->objectName(), QStringLiteral("orvAppBar"));
        // Maps each widget's origin into surface coordinates, so widgets nested at different
        // depths can be compared directly.
        const auto left = [surface](const QWidget* w) {
            return w->mapTo(surface, QPoint(0, 0)).x();
        };
        const auto centreY = [surface](const QWidget* w) {
            return w->mapTo(surface, QPoint(0, w->height() / 2)).y();
        };
        // Leading, title, then the actions at the trailing end, 10 apart.
        OrvText* title = bar.appBar->title();
        QVERIFY(left(bar.back) < left(title));
        // Measures where the title's text ends, not the label's full width, against the first
        // action's left edge.
        QVERIFY(left(title) + title->fontMetrics().horizontalAdvance(title->text()) <
                left(bar.actions.at(0)));
        // Gap is the next item's left edge minus the previous item's right edge. For example, an
        // action at x 800 that is 32 wide places the next item at 842 when the spacing is 10.
        QCOMPARE(left(bar.actions.at(1)) - (left(bar.actions.at(0)) + bar.actions.at(0)->width()),
                 OrvAppBar::actionSpacing);
        QCOMPARE(left(bar.select) - (left(bar.actions.at(1)) + bar.actions.at(1)->width()),
                 OrvAppBar::actionSpacing);
        // The select's right edge ends within 40 pixels of the surface's right edge, so the
        // actions sit at the trailing end.
        QVERIFY(left(bar.select) + bar.select->width() > surface->width() - 40);
        // Title centre-left: vertically centred, text at its left.
        QVERIFY(std::abs(centreY(title) - surface->height() / 2) <= 1);
        // Passes when AlignLeft is set, or when horizontal centring is absent.
        QVERIFY(title->alignment() & Qt::AlignLeft || !(title->alignment() & Qt::AlignHCenter));
        // Medium icons.
        QCOMPARE(static_cast<OrvIcon*>(bar.actions.at(0)->child())->iconSize(), 16);
    }

    // The widget added to the page after the bar is a sibling of the bar, not a child. It shows
    // that the appbar context reaches only the bar's own subtree.
    void itemsInTheBarFindTheAppBarContext() {
        Bar bar;
        QPointer<QWidget> outside;
        ControlRoot root([&](QVBoxLayout* page) {
            bar.fill(page);
            outside = new QWidget;
            page->addWidget(outside);
        });
        QCOMPARE(toString(widgetContext(bar.appBar->title())), toString(OrvWidgetContext::appbar));
        QCOMPARE(toString(bar.select->widgetContext()), toString(OrvWidgetContext::appbar));
        QCOMPARE(toString(widgetContext(outside)), toString(OrvWidgetContext::app));
        QVERIFY(bar.appBar->modifier()->modifies());
    }

    // A modifier that is not inside a bar reports that it does not modify. Its child keeps the app
    // context and the application scheme's foreground.
    void aModifierOutsideTheBarChangesNothing() {
        QPointer<OrvAppBarThemeModifier> modifier;
        QPointer<QLabel> child;
        ControlRoot root([&](QVBoxLayout* page) {
            child = new QLabel(QStringLiteral("plain"));
            modifier = new OrvAppBarThemeModifier(child);
            page->addWidget(modifier);
        });
        QVERIFY(!modifier->modifies());
        QCOMPARE(toString(modifier->effectiveContext()), toString(OrvWidgetContext::app));
        QCOMPARE(child->palette().color(QPalette::WindowText), root.scheme().foreground());
    }

    void aPopupFromTheBarHasTheApplicationsColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The plain select is left-aligned above a stretch, so it keeps its natural size outside any
    // bar.
    void aPopupFromTheBarHasTheApplicationsColours() {
        QFETCH(bool, dark);
        Bar bar;
        QPointer<TextSelect> plain;
        ControlRoot root([&](QVBoxLayout* page) {
            bar.fill(page);
            plain = makeSelect();
            page->addWidget(plain, 0, Qt::AlignLeft);
            page->addStretch();
        });
        if (dark) {
            root.darkMode.toggleMode();
            settle();
        }
        struct Look {
            QColor fill;
            QColor text;
            // The scheme components inside the pop-up find.
            QColor card;
            QColor foreground;
        };
        // Opens the pop-up and reads a pixel three in from its surface's top-right corner. It also
        // reads the first item's text colour and the scheme that item finds. It then closes the
        // pop-up and settles, so the next call starts with no pop-up open.
        const auto look = [](TextSelect* select) {
            select->openPopup();
            OrvSelectPopup* popup = select->popup();
            settle();
            QFrame* surface = popup->surface();
            const QImage drawn = popup->grab().toImage();
            const QPoint at = surface->mapTo(popup, QPoint(surface->width() - 3, 3));
            QWidget* item = popup->items().first()->content();
            const OrvColorScheme inside = colorScheme(item);
            const Look seen{QColor(drawn.pixel(at)), item->palette().color(QPalette::WindowText),
                            inside.card(), inside.foreground()};
            select->closePopup();
            settle();
            return seen;
        };
        const Look fromBar = look(bar.select);
        const Look fromPage = look(plain);
        const OrvColorScheme scheme = root.scheme();
        // Both pop-ups show popover colours. The scheme inside the bar's pop-up holds the
        // application's card and foreground, not the bar-modified ones that the bar itself hands
        // down.
        QVERIFY2(near(fromBar.fill, scheme.popover()), qPrintable(fromBar.fill.name()));
        QCOMPARE(fromBar.fill, fromPage.fill);
        QCOMPARE(fromBar.text, fromPage.text);
        QCOMPARE(fromBar.text, scheme.popoverForeground());
        QCOMPARE(fromBar.card.rgba(), scheme.card().rgba());
        QCOMPARE(fromBar.foreground.rgba(), scheme.foreground().rgba());
        QCOMPARE(fromPage.card.rgba(), scheme.card().rgba());
        // Not the bar's.
        QVERIFY(!near(fromBar.fill, scheme.primary(), 10));
    }
};

// Generates main for this class. The .moc include that follows is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestOrvAppBar)
#include "tst_orv_app_bar.moc"
