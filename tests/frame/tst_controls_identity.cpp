/*
 * Builds one page holding each frame control inside a ControlRoot, then switches theme, language
 * or both. It checks that no widget was deleted or added, that focus and a shown toast survive,
 * and that the switch still reaches the palette, the locale and the locale picker's shown value.
 * The widget set is compared as an ordered list of pointers taken before and after, with QPointer
 * copies catching deletions. A second test opens a select popup first and checks that the same
 * popup, with the same children, stays open and takes the new scheme's colours.
 */
#include "control_root.h"
#include "frame/components/common/orv_clickable.h"
#include "frame/components/common/orv_conditional_widget.h"
#include "frame/components/common/orv_disabled.h"
#include "frame/components/common/orv_nothing.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"

#include <QApplication>
#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

using TextSelect = OrvSelect<QString>;

// Every control of the frame once, the pickers in an app bar as the dashboard has them.
struct Controls {
    // QPointer fields turn null if their widget is deleted, so a deleted control shows as null
    // rather than as a dangling pointer when read after a switch.
    QPointer<OrvButton> filled;
    QPointer<TextSelect> select;
    QPointer<OrvLocalePicker> picker;
    QPointer<OrvConditionalWidget> conditional;

    void fill(QVBoxLayout* page) {
        // Kept in a field before being handed to the app bar, so pickerValue can reach its select
        // afterwards.
        picker = new OrvLocalePicker;
        page->addWidget(new OrvAppBar(
            new OrvText(QStringLiteral("Usage")), {OrvButton::icon(OrvIcons::navigateBack, [] {})},
            {OrvButton::icon(OrvIcons::refresh, [] {}), new OrvDarkModeToggleButton, picker}));
        filled = OrvButton::filled(QStringLiteral("Retry"), [] {});
        page->addWidget(filled);
        // One button per OrvButtonMode value from 0 below orvButtonModeCount, so every mode is
        // part of the checked widget set.
        for (int i = 0; i < orvButtonModeCount; ++i) {
            page->addWidget(new OrvButton(new OrvText(QStringLiteral("Mode")),
                                          {.mode = static_cast<OrvButtonMode>(i)}));
        }
        page->addWidget(new OrvDisabled(true, OrvButton::icon(
                                                  OrvIcons::user, [] {}, true)));
        // Starts on "B" of the items A and B; valueBuilder makes the shown value and itemBuilder
        // the popup rows that anOpenPopupSurvivesASwitch inspects.
        select = new TextSelect({
            .value = QStringLiteral("B"),
            .items = {QStringLiteral("A"), QStringLiteral("B")},
            .valueBuilder = [](QWidget*, const QString& v) -> QWidget* { return new OrvText(v); },
            .itemBuilder =
                [](const QString& v) {
                    return new OrvSelectItemButton<QString>(v, OrvText::nowrap(v));
                },
        });
        page->addWidget(select);
        page->addWidget(new OrvTooltip(QStringLiteral("Tip"), new OrvIcon(OrvIcons::alert)));
        page->addWidget(
            OrvClickable::clickable(OrvText::nowrap(QStringLiteral("Hover")), [](bool) {}));
        // Condition true, so the first builder's "Yes" text is what is shown; the OrvNothing
        // builder is the false branch.
        conditional = new OrvConditionalWidget(
            true, [](QWidget*) { return new OrvText(QStringLiteral("Yes")); },
            [](QWidget*) { return new OrvNothing; });
        page->addWidget(conditional);
        page->addWidget(new OrvCircularProgressIndicator);
        page->addWidget(new OrvLinearProgressIndicator(0.4));
        // Besides the one built with 0.4, one with no value given.
        page->addWidget(new OrvLinearProgressIndicator);
    }

    // The widgets that show the picker's value: made anew for a new value, as its builder says.
    QWidget* pickerValue() const { return picker->select()->field()->valueView(); }
};

// Collects every descendant of root, recursively and in findChildren's order, leaving out except
// and everything inside it; a null except leaves nothing out. The order matters because the tests
// compare two such lists with QCOMPARE, element by element.
QList<QWidget*> widgetsBelow(QWidget* root, const QWidget* except) {
    QList<QWidget*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget != except && (except == nullptr || !except->isAncestorOf(widget))) {
            found << widget;
        }
    }
    return found;
}

} // namespace

class TestControlsIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OrvFonts::registerEmbedded(); }
    // Resets the stored locale before each test, so a row that does not switch language still
    // finds en_US at the end.
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    // Runs settle after each test so work left pending by one test is handled before the next
    // starts.
    void cleanup() { settle(); }

    // Three rows: theme only, language only, and both at once.
    void switchesKeepEveryControlWithItsFocus_data() {
        QTest::addColumn<bool>("theme");
        QTest::addColumn<bool>("language");
        QTest::newRow("theme") << true << false;
        QTest::newRow("language") << false << true;
        QTest::newRow("both") << true << true;
    }

    void switchesKeepEveryControlWithItsFocus() {
        QFETCH(bool, theme);
        QFETCH(bool, language);
        Controls controls;
        ControlRoot root([&](QVBoxLayout* page) { controls.fill(page); },
                         OrvCustomerSchemes::schemeTolvane(), {900, 1400});
        // A toast anchored to the filled button, held by QPointer to see afterwards whether it was
        // deleted.
        QPointer<OrvToastEntry> toast =
            OrvToast(QStringLiteral("Shown")).show(controls.filled, ErrorSeverity::ok);
        settle();
        // The window must be active before setFocus, otherwise QApplication::focusWidget would not
        // report the button at the end.
        root.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root.window));
        controls.filled->control()->setFocus();

        // Snapshot taken without the picker's value view, which is rebuilt for a new language and
        // so would count both as gone and as new.
        const QList<QWidget*> before = widgetsBelow(&root.window, controls.pickerValue());
        QList<QPointer<QWidget>> watched(before.begin(), before.end());
        // Keeps an empty or near-empty page from making the comparisons pass for nothing.
        QVERIFY(before.size() > 100);
        const QPalette::ColorRole role = QPalette::Window;
        // Window colour before the switch, to tell whether a theme change reached the page.
        const QColor colourBefore = root.page->palette().color(role);

        if (theme) {
            root.darkMode.toggleMode();
        }
        if (language) {
            root.locale.setLocale(QStringLiteral("nl_NL"));
        }
        settle();

        // Reports the index and class of the first widget that was deleted.
        for (int i = 0; i < watched.size(); ++i) {
            QVERIFY2(
                !watched.at(i).isNull(),
                qPrintable(QStringLiteral("Gone: %1 %2")
                               .arg(i)
                               .arg(QString::fromLatin1(before.at(i)->metaObject()->className()))));
        }
        // Nothing made anew either.
        QCOMPARE(widgetsBelow(&root.window, controls.pickerValue()), before);
        QVERIFY(!toast.isNull() && toast->isVisible());
        QCOMPARE(QApplication::focusWidget(), controls.filled->control());
        // The switch did arrive.
        QCOMPARE(root.page->palette().color(role) != colourBefore, theme);
        QCOMPARE(root.page->locale().name(),
                 language ? QStringLiteral("nl_NL") : QStringLiteral("en_US"));
        // The rebuilt value view is an OrvText whose text follows the chosen language.
        QCOMPARE(qobject_cast<OrvText*>(controls.pickerValue())->text(),
                 language ? QStringLiteral("Nederlands") : QStringLiteral("English"));
    }

    void anOpenPopupSurvivesASwitch() {
        Controls controls;
        ControlRoot root([&](QVBoxLayout* page) { controls.fill(page); },
                         OrvCustomerSchemes::schemeTolvane(), {900, 1400});
        controls.select->openPopup();
        QPointer<OrvSelectPopup> popup = controls.select->popup();
        QVERIFY(popup->isVisible());
        // Children of the open popup before the switch, compared afterwards as an ordered list.
        const QList<QWidget*> inside = popup->findChildren<QWidget*>();
        root.darkMode.toggleMode();
        root.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        QVERIFY(!popup.isNull());
        QVERIFY(popup->isVisible());
        // The select still holds this popup, not a new one made on the switch.
        QCOMPARE(controls.select->popup(), popup.data());
        QCOMPARE(popup->findChildren<QWidget*>(), inside);
        // In the new theme's colours.
        QCOMPARE(popup->items().first()->content()->palette().color(QPalette::WindowText),
                 root.scheme().popoverForeground());
    }
};

// Creates the application object and runs the slots; the moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestControlsIdentity)
#include "tst_controls_identity.moc"
