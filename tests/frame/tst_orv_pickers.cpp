/*
 * Tests the dark-mode toggle button and the locale picker, each placed in a ControlRoot window and
 * driven by mouse clicks. The toggle flips the theme mode, swaps its icon and stores the mode. The
 * locale picker is a select field whose pop-up lists the languages. The choose helper opens that
 * pop-up and clicks an entry by its display name, after which the tests check the active locale,
 * the shown value, what the fake application stored or logged, focus, and the pop-up's colours
 * inside an app bar. A fixture puts the picker below the application service so stored picks can
 * be read back by a fresh locale model.
 */
#include "control_root.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"
#include "support/log_capture.h"
#include "support/task_waiting.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// Reads the text of the field's value view, or an empty string when that view is not an OrvText.
QString shownValue(const OrvLocalePicker* picker) {
    const auto* text = qobject_cast<const OrvText*>(picker->select()->field()->valueView());
    return text != nullptr ? text->text() : QString();
}

// Opens the picker's pop-up and clicks the entry shown as displayName.
void choose(OrvLocalePicker* picker, const QString& displayName) {
    // Clicking the field opens the select's pop-up, which must exist before its items can be
    // searched.
    QTest::mouseClick(picker->select()->field(), Qt::LeftButton);
    OrvSelectPopup* popup = picker->select()->popup();
    QVERIFY(popup != nullptr);
    for (OrvSelectItemButtonBase* item : popup->items()) {
        // The cast assumes every pop-up item holds an OrvLocaleInfo, as the locale picker's items
        // do.
        if (static_cast<OrvSelectItemButton<OrvLocaleInfo>*>(item)->value().displayName() ==
            displayName) {
            QTest::mouseClick(item, Qt::LeftButton);
            return;
        }
    }
    // Fails the test with the name that matched no entry.
    QFAIL(qPrintable(QStringLiteral("No entry ") + displayName));
}

// A locale picker below the application service, as in the application's app bar.
struct PickerWithApplication {
    QPointer<OrvLocalePicker> picker;
    // picker is declared before root, so it is already constructed when root's constructor runs
    // this callback and assigns it.
    ControlRoot root{[this](QVBoxLayout* page) {
                         picker = new OrvLocalePicker;
                         page->addWidget(picker, 0, Qt::AlignLeft | Qt::AlignTop);
                     },
                     OrvCustomerSchemes::schemeTolvane(),
                     {480, 360},
                     true};
};

// Returns a system-locale source whose coroutine yields the given name, standing for the system on
// a later start.
OrvLocaleModel::SystemLocaleSource systemLocale(QString name) {
    return [name]() -> QCoro::Task<QString> { co_return name; };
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
        // The icon is read again on each call, from the button's child, which is cast to OrvIcon.
        const auto icon = [&] { return static_cast<OrvIcon*>(toggle->button()->child())->icon(); };
        QVERIFY(root.darkMode.mode() == OrvThemeMode::light);
        // In light mode the button shows the dark-mode icon, the mode a click switches to.
        QVERIFY(icon() == OrvIcons::darkMode);

        QTest::mouseClick(toggle->button()->control(), Qt::LeftButton);
        settle();
        QVERIFY(root.darkMode.mode() == OrvThemeMode::dark);
        QVERIFY(icon() == OrvIcons::lightMode);
        // The new mode is written to the store under "theme.mode".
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
        // Exactly two locales are offered, Dutch first, then English.
        QCOMPARE(select->items().size(), 2);
        QCOMPARE(select->items().at(0).displayName(), QStringLiteral("Nederlands"));
        QCOMPARE(select->items().at(0).localeName(), QStringLiteral("nl_NL"));
        QCOMPARE(select->items().at(1).displayName(), QStringLiteral("English"));
        QCOMPARE(select->items().at(1).localeName(), QStringLiteral("en_US"));
        // After init() cleared the stored choice, English is the active locale shown.
        QCOMPARE(shownValue(picker), QStringLiteral("English"));
        // The field is at least 125 px wide.
        QVERIFY(select->field()->width() >= 125);

        choose(picker, QStringLiteral("Nederlands"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("nl_NL"));
        QCOMPARE(shownValue(picker), QStringLiteral("Nederlands"));
        QCOMPARE(picker->select(), select);
        // The page widget's QLocale follows the chosen locale.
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

    void aPickedLocaleIsRememberedForTheNextStart_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("stored");
        // Each row gives the system locale, the display name picked, and the locale name expected
        // in the store.
        QTest::newRow("English on a Dutch system") << "nl_NL"
                                                   << "English"
                                                   << "en_US";
        QTest::newRow("Dutch on an English system") << "en_US"
                                                    << "Nederlands"
                                                    << "nl_NL";
    }

    void aPickedLocaleIsRememberedForTheNextStart() {
        QFETCH(QString, system);
        QFETCH(QString, picked);
        QFETCH(QString, stored);
        PickerWithApplication fixture;
        ControlRoot& root = fixture.root;
        FakeApplication& application = root.application;
        // The start on this system, with nothing stored yet.
        wait(root.locale.ON_LocaleFound(system));
        settle();
        QCOMPARE(root.locale.locale(), system);
        // Finding the system locale writes nothing to the application.
        QCOMPARE(application.writes, QStringList());

        choose(fixture.picker, picked);
        settle();
        QCOMPARE(root.locale.locale(), stored);
        // The pick is written once, as userlocale=<locale name>.
        QCOMPARE(application.writes, QStringList{"userlocale=" + stored});

        // The next start, over the same store and on the same system.
        OrvLocaleModel::resetLocaleSetting();
        OrvLocaleModel next(systemLocale(system));
        wait(next.initLocale());
        // The stored pick wins over the system locale the new model's source reports.
        QCOMPARE(next.locale(), stored);
    }

    void aFailingStoreDoesNotBreakThePick() {
        PickerWithApplication fixture;
        ControlRoot& root = fixture.root;
        FakeApplication& application = root.application;
        // Makes the fake application's writes fail, to check the pick still takes effect.
        application.failWrites = true;
        // Captures messages of the OrvLocalePicker category for the checks below.
        const LogCapture log("OrvLocalePicker");

        choose(fixture.picker, QStringLiteral("Nederlands"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("nl_NL"));
        QCOMPARE(shownValue(fixture.picker), QStringLiteral("Nederlands"));
        // The failed write leaves no recorded write.
        QCOMPARE(application.writes, QStringList());
        // Exactly one critical message names the locale and the reason.
        QCOMPARE(LogCapture::lines().size(), 1);
        QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
        QCOMPARE(LogCapture::lines().first().message,
                 QStringLiteral("Storing the locale \"nl_NL\" failed: the preferences store is "
                                "not available"));

        // The store is back: the next pick is kept.
        application.failWrites = false;
        choose(fixture.picker, QStringLiteral("English"));
        settle();
        QCOMPARE(root.locale.locale(), QStringLiteral("en_US"));
        QCOMPARE(application.writes, QStringList{"userlocale=en_US"});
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
        // The window must be active for widgets in it to take keyboard focus.
        root.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root.window));
        picker->select()->field()->setFocus();
        QVERIFY(picker->select()->field()->hasFocus());
        choose(picker, QStringLiteral("Nederlands"));
        // Polls because focus is cleared once the choice has been handled, not during the click.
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
            // The picker is passed as the app bar's third argument, beside a title.
            page->addWidget(new OrvAppBar(new OrvText(QStringLiteral("Title")), {}, {picker}));
            page->addStretch();
        });
        // Compared as strings so a failure prints readable context names.
        QCOMPARE(toString(picker->select()->widgetContext()), toString(OrvWidgetContext::appbar));
        // Opens the pop-up directly instead of clicking, then settles so its palette is applied.
        picker->select()->openPopup();
        OrvSelectPopup* popup = picker->select()->popup();
        settle();
        const QColor text =
            popup->items().first()->content()->palette().color(QPalette::WindowText);
        // Inside the app bar the pop-up items use the scheme's popover foreground.
        QCOMPARE(text, root.scheme().popoverForeground());
        // Compared as RGBA values so any alpha difference also fails.
        QCOMPARE(popup->surface()->palette().color(QPalette::Window).rgba(),
                 root.scheme().popover().rgba());
    }
};

// Generates main() for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestOrvPickers)
#include "tst_orv_pickers.moc"
