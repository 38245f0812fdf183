/*
 * Tests OrvRootBinding, which applies a theme and a locale to the content widget of an application
 * root. Root builds the nesting: the label inside the content, the content inside a theme-holder
 * provider, and that inside the localizations provider. The localizations provider sits inside a
 * shown window, is itself a shown window, or is a hidden window. beginRootCase() and endRootCase()
 * bracket each case. The checks are that the theme follows the dark-mode model, that every
 * language switch reaches a widget exactly once, that Qt's own translations go away with the
 * binding, and that a failing loader aborts the switch.
 */
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_ui_text.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/l10n/unsupported_locale_error.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/root/orv_root_binding.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"
#include "recording_key_value_store.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"
#include "support/provider_root.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;

namespace {

// Shows a frame text and re-reads it when the language changes, as every component does.
class AboutLabel : public QLabel {
public:
    // Counts LanguageChange events; the tests expect exactly one per real language switch.
    int languageChanges = 0;

protected:
    // Re-reads its text through OrvUiText::of(this), so the label shows the text of whatever
    // locale is current when the event arrives. The event still goes to QLabel afterwards.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
            setText(OrvUiText::of(this).about());
        }
        QLabel::changeEvent(event);
    }
};

// Where the localizations provider sits relative to the top-level window.
enum class Placement { insideAShownWindow, shownWindow, hiddenWindow };

// The providers of an application root around the content the binding serves. The text-set
// holder's provider is the window itself, or sits inside one.
struct Root {
    // The top-level widget. In the shownWindow and hiddenWindow cases it is the localizations
    // provider itself.
    std::unique_ptr<QWidget> window;
    // Becomes a child of the theme provider once that provider is built on it.
    QWidget* content = new QWidget;
    AboutLabel* label = new AboutLabel;
    // Created last in the constructor, on the content. One test deletes it itself to see what it
    // undoes.
    OrvRootBinding* binding = nullptr;

    // The layout puts the label under the content before the providers wrap it. The tree is
    // mounted only after it is complete and shown or hidden, and the binding is created after
    // mounting. settle() lets the mount's queued work finish before any test step.
    explicit Root(Placement placement) {
        (new QVBoxLayout(content))->addWidget(label);
        auto* theme = new OrvProvider<OrvThemeHolder>(
            {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}, content);
        auto* texts = new OrvProvider<OrvLocalizations>(
            {.create = [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }},
            theme);
        if (placement == Placement::insideAShownWindow) {
            window = std::make_unique<QWidget>();
            (new QVBoxLayout(window.get()))->addWidget(texts);
        } else {
            window.reset(texts);
        }
        if (placement != Placement::hiddenWindow) {
            window->show();
        }
        OrvComponent::mountTree(window.get());
        binding = new OrvRootBinding(content);
        settle();
    }
};

// The two delegates passed on every switch. Besides OrvUiText, the tests expect Qt's own texts, as
// read by qtCancel(), to follow the locale.
OrvLocalizations::Delegates frameDelegates() {
    return {std::make_shared<OrvUiTextDelegate>(), std::make_shared<OrvKitLocalizationsDelegate>()};
}

// Qt's own translation of "Cancel" in the QPlatformTheme context. It reads "Cancel" whenever no
// translator for that context is installed.
QString qtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

// Needed so Placement can be a QFETCH column.
Q_DECLARE_METATYPE(Placement)

class TestRootBinding : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    // The light result uses the Tolvane light background, a scaling of 0.8 and the customer's
    // typography, and it also reaches the label's palette. After toggleMode() and a second apply,
    // both the theme and the label's Window and WindowText roles carry the dark Tolvane colours.
    void themeFollowsTheDarkModeModel() {
        Root root(Placement::insideAShownWindow);
        OrvDarkModeModel darkMode;
        const OrvCustomerScheme customer = OrvCustomerSchemes::schemeTolvane();
        root.binding->applyTheme(darkMode, customer);
        const OrvThemeData light = OrvTheme::of(root.label);
        QCOMPARE(light.colorScheme->background(), OrvColorSchemes::lightTolvane().background());
        QCOMPARE(light.scaling, 0.8);
        QVERIFY(light.typography == customer.typography());
        QCOMPARE(root.label->palette().color(QPalette::Window),
                 OrvColorSchemes::lightTolvane().background());

        darkMode.toggleMode();
        root.binding->applyTheme(darkMode, customer);
        const QColor dark = OrvColorSchemes::darkTolvane().background();
        QCOMPARE(OrvTheme::of(root.label).colorScheme->background(), dark);
        QCOMPARE(root.label->palette().color(QPalette::Window), dark);
        QCOMPARE(root.label->palette().color(QPalette::WindowText),
                 OrvColorSchemes::darkTolvane().foreground());
    }

    void eachLanguageSwitchReachesWidgetsOnce_data() {
        QTest::addColumn<Placement>("placement");
        QTest::newRow("holder inside a shown window") << Placement::insideAShownWindow;
        QTest::newRow("holder is a shown window") << Placement::shownWindow;
        QTest::newRow("holder is a hidden window") << Placement::hiddenWindow;
    }

    // Applying each locale twice must still produce one LanguageChange per switch: the count goes
    // 1, 2, 3 over en_US, nl_NL, en_US. The same holds in all three placements, including a hidden
    // window.
    void eachLanguageSwitchReachesWidgetsOnce() {
        QFETCH(Placement, placement);
        Root root(placement);
        OrvLocaleModel locale;
        // The model notifies twice per switch, so the root frame applies every locale twice.
        const auto apply = [&](const QString& name) {
            locale.setLocale(name);
            root.binding->applyLocale(locale, frameDelegates());
            root.binding->applyLocale(locale, frameDelegates());
            settle();
        };

        apply(QStringLiteral("en_US"));
        QCOMPARE(root.label->languageChanges, 1);
        QCOMPARE(root.label->text(), QStringLiteral("About"));
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));

        apply(QStringLiteral("nl_NL"));
        QCOMPARE(root.label->languageChanges, 2);
        QCOMPARE(root.label->text(), QStringLiteral("Over"));
        QCOMPARE(qtCancel(), QStringLiteral("Annuleren"));
        // The widget locale follows the language too, not only the texts.
        QCOMPARE(root.label->locale(), QLocale(QLocale::Dutch, QLocale::Netherlands));

        apply(QStringLiteral("en_US"));
        QCOMPARE(root.label->languageChanges, 3);
        QCOMPARE(root.label->text(), QStringLiteral("About"));
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        QCOMPARE(root.label->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Once the Dutch Qt translation is active, deleting the binding must restore the untranslated
    // Qt text immediately, without an event-loop pass.
    void qtTranslationsLeaveWithTheBinding() {
        Root root(Placement::insideAShownWindow);
        OrvLocaleModel locale;
        locale.setLocale(QStringLiteral("nl_NL"));
        root.binding->applyLocale(locale, frameDelegates());
        QCOMPARE(qtCancel(), QStringLiteral("Annuleren"));
        delete root.binding;
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
    }

    // The model already says nl_NL, but the switch must not go through.
    void aLocaleWithoutTextsChangesNothing() {
        Root root(Placement::insideAShownWindow);
        OrvLocaleModel locale;
        locale.setLocale(QStringLiteral("en_US"));
        root.binding->applyLocale(locale, frameDelegates());
        settle();
        QCOMPARE(root.label->languageChanges, 1);

        locale.setLocale(QStringLiteral("nl_NL"));
        // A loader that fails for the locale stops the switch before anything is applied.
        class Failing : public OrvLocalizationsDelegate {
        public:
            std::type_index setType() const override { return typeid(OrvUiText); }
            bool isSupported(const QLocale&) const override { return true; }
            std::shared_ptr<const void> load(const QLocale& locale) const override {
                throw UnsupportedLocaleError(QStringLiteral("OrvUiText"), locale.name());
            }
            bool shouldReload(const OrvLocalizationsDelegate&) const override { return false; }
        };
        // The error from load() comes out of applyLocale(). Afterwards the label has had no new
        // LanguageChange, its English text stays, and Qt's texts stay untranslated.
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError,
                                 root.binding->applyLocale(locale, {std::make_shared<Failing>()}));
        settle();
        QCOMPARE(root.label->languageChanges, 1);
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        QCOMPARE(root.label->text(), QStringLiteral("About"));
    }
};

QTEST_MAIN(TestRootBinding)
#include "tst_root_binding.moc"
