#include "control_root.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

QString shownValue(const OrvLocalePicker* picker) {
    const auto* text = qobject_cast<const OrvText*>(picker->select()->field()->valueView());
    return text != nullptr ? text->text() : QString();
}

// Opens the picker's pop-up and clicks the entry shown as displayName.
void choose(OrvLocalePicker* picker, const QString& displayName) {
    QTest::mouseClick(picker->select()->field(), Qt::LeftButton);
    OrvSelectPopup* popup = picker->select()->popup();
    QVERIFY(popup != nullptr);
    for (OrvSelectItemButtonBase* item : popup->items()) {
        if (static_cast<OrvSelectItemButton<OrvLocaleInfo>*>(item)->value().displayName() ==
            displayName) {
            QTest::mouseClick(item, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("No entry ") + displayName));
}

} // namespace

class TestOrvPickers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    void theToggleShowsTheOtherModeAndSwitches() {
        QPointer<OrvDarkModeToggleButton> toggle;
        ControlRoot root([&](QVBoxLayout* page) {
            toggle = new OrvDarkModeToggleButton;
            page->addWidget(toggle, 0, Qt::AlignCenter);
        });
        const OrvButton* button = toggle->button();
        QCOMPARE(button->mode(), OrvButtonMode::icon);
        QVERIFY(!button->isDisabled());
        const auto icon = [&] { return static_cast<OrvIcon*>(toggle->button()->child())->icon(); };
        QVERIFY(root.darkMode.mode() == OrvThemeMode::light);
        QVERIFY(icon() == OrvIcons::darkMode);

        QTest::mouseClick(toggle->button()->control(), Qt::LeftButton);
        settle();
        QVERIFY(root.darkMode.mode() == OrvThemeMode::dark);
        QVERIFY(icon() == OrvIcons::lightMode);
        QCOMPARE(root.store->values.value(QStringLiteral("theme.mode")).toString(),
                 QStringLiteral("dark"));
        // The same button, only its icon changed.
        QCOMPARE(toggle->button(), button);

        QTest::mouseClick(toggle->button()->control(), Qt::LeftButton);
        settle();
        QVERIFY(root.darkMode.mode() == OrvThemeMode::light);
        QVERIFY(icon() == OrvIcons::darkMode);
        QCOMPARE(root.store->values.value(QStringLiteral("theme.mode")).toString(),
                 QStringLiteral("light"));
    }

    void theLocalePickerOffersBothLanguagesAndSwitches() {
        QPointer<OrvLocalePicker> picker;
        ControlRoot root([&](QVBoxLayout* page) {
            picker = new OrvLocalePicker;
            page->addWidget(picker, 0, Qt::AlignLeft | Qt::AlignTop);
        });
        const auto* select = picker->select();
        QCOMPARE(select->items().size(), 2);
        QCOMPARE(select->items().at(0).displayName(), QStringLiteral("Nederlands"));
        QCOMPARE(select->items().at(0).localeName(), QStringLiteral("nl_NL"));
        QCOMPARE(select->items().at(1).displayName(), QStringLiteral("English"));
        QCOMPARE(select->items().at(1).localeName(), QStringLiteral("en_US"));
        QCOMPARE(shownValue(picker), QStringLiteral("English"));
        QVERIFY(select->field()->width() >= 125);

        choose(picker, QStringLiteral("Nederlands"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("nl_NL"));
        QCOMPARE(shownValue(picker), QStringLiteral("Nederlands"));
        QCOMPARE(picker->select(), select);
        QCOMPARE(root.page->locale().name(), QStringLiteral("nl_NL"));

        // The language already active: nothing changes.
        choose(picker, QStringLiteral("Nederlands"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("nl_NL"));
        QCOMPARE(shownValue(picker), QStringLiteral("Nederlands"));

        choose(picker, QStringLiteral("English"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("en_US"));
        QCOMPARE(shownValue(picker), QStringLiteral("English"));
    }

    void noWidgetKeepsTheFocusAfterAChoice() {
        QPointer<OrvLocalePicker> picker;
        QPointer<QLineEdit> edit;
        ControlRoot root([&](QVBoxLayout* page) {
            edit = new QLineEdit;
            picker = new OrvLocalePicker;
            page->addWidget(edit);
            page->addWidget(picker, 0, Qt::AlignLeft | Qt::AlignTop);
        });
        root.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root.window));
        picker->select()->field()->setFocus();
        QVERIFY(picker->select()->field()->hasFocus());
        choose(picker, QStringLiteral("Nederlands"));
        QTRY_COMPARE(root.window.focusWidget(), nullptr);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QVERIFY(!picker->select()->field()->hasFocus());
        QVERIFY(!picker->select()->isPopupOpen());
        QCOMPARE(root.locale.locale(), QStringLiteral("nl_NL"));
    }

    void thePickerInTheAppBarKnowsItAndKeepsTheApplicationsPopup() {
        QPointer<OrvLocalePicker> picker;
        ControlRoot root([&](QVBoxLayout* page) {
            picker = new OrvLocalePicker;
            page->addWidget(new OrvAppBar(new OrvText(QStringLiteral("Title")), {}, {picker}));
            page->addStretch();
        });
        QCOMPARE(toString(picker->select()->widgetContext()), toString(OrvWidgetContext::appbar));
        picker->select()->openPopup();
        OrvSelectPopup* popup = picker->select()->popup();
        settle();
        const QColor text =
            popup->items().first()->content()->palette().color(QPalette::WindowText);
        QCOMPARE(text, root.scheme().popoverForeground());
        QCOMPARE(popup->surface()->palette().color(QPalette::Window).rgba(),
                 root.scheme().popover().rgba());
    }
};

QTEST_MAIN(TestOrvPickers)
#include "tst_orv_pickers.moc"
