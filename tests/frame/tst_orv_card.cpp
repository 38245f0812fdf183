/*
 * Tests OrvCard: its title label shows only while there is a title, new content replaces and
 * removes the old, and content placed in a card mounts only once the card is in the tree. Most of
 * the file is one data-driven case on a Screen fixture. Screen builds an application root:
 * providers of shared models above an OrvConsumer2, which applies theme and locale through an
 * OrvRootBinding. Below that sit a card and a dark-mode consumer, each holding an editor and a
 * long list. Each row applies a Switch to the Screen, then checks that the new colours and texts
 * arrived. It also checks that the builders ran only once and that text, cursor, focus, scroll and
 * selection are as they were before the switch.
 */
#include "frame/components/display/orv_card.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_ui_text.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/root/orv_root_binding.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"
#include "recording_key_value_store.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"
#include "themed_test_root.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;

namespace {

// Two hundred rows make the list tall enough to scroll to rows 120 and 150; the model is parented
// to the list, so it goes away with it.
QListView* longList() {
    QStringList rows;
    for (int i = 0; i < 200; ++i) {
        rows << QStringLiteral("user %1").arg(i);
    }
    auto* list = new QListView;
    list->setModel(new QStringListModel(rows, list));
    list->setMinimumHeight(120);
    return list;
}

// What a screen holds that a rebuild must not lose.
struct Held {
    // Both widgets are made when the struct is built, before any page exists, and the QPointers
    // become null if a rebuild ever deletes them.
    QPointer<QLineEdit> edit = new QLineEdit;
    QPointer<QListView> list = longList();
};

// An application root as the root frame builds it: the models at the top, a provided theme and
// text sets, and a consumer of dark mode and locale that applies both through OrvRootBinding.
// Below it a screen: a card with a title from the frame texts around an editor and a long list,
// and a consumer of dark mode with its own editor and list.
struct Screen {
    // The three models are owned by the Screen; their provider entries below set autoDispose to
    // false, while the theme holder and localizations are made fresh by their providers as
    // unique_ptrs.
    OrvCustomerSchemeModel customerSchemeModel;
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    QWidget window;

    QPointer<QWidget> page;
    QPointer<OrvCard> card;
    Held inCard;
    QPointer<OrvConsumer<OrvDarkModeModel>> consumer;
    QPointer<QLabel> modeLabel;
    Held inConsumer;
    // Builder call counts; after any switch both must still be 1, which shows that nothing was
    // rebuilt.
    int pageCreates = 0;
    int consumerCreates = 0;

    Screen() {
        // The locale is set before the tree is built, so the first title reads "About" and the
        // label reads "light".
        locale.setLocale(QStringLiteral("en_US"));
        auto* root = new OrvConsumer2<OrvDarkModeModel, OrvLocaleModel>(
            [this](QWidget* context) {
                ++pageCreates;
                // The binding is created as a child of the consumer's context, before the page, so
                // the update callback can find it.
                new OrvRootBinding(context);
                page = makePage();
                return page.data();
            },
            [](QWidget& made, OrvDarkModeModel& mode, OrvLocaleModel& language) {
                // The made page's parent is searched for the binding created in the builder; the
                // update then applies both the current mode and the current locale each time
                // either model changes.
                OrvRootBinding* binding = made.parentWidget()->findChild<OrvRootBinding*>();
                binding->applyTheme(mode, customerScheme(&made));
                binding->applyLocale(language, {std::make_shared<OrvUiTextDelegate>(),
                                                std::make_shared<OrvKitLocalizationsDelegate>()});
            });
        // The providers wrap the root consumer, so the models, theme holder and localizations are
        // all above anything the page looks up.
        auto* providers = new OrvMultiProvider(
            {OrvProvider<OrvCustomerSchemeModel>::entry(
                 {.create = [this](QWidget*) { return &customerSchemeModel; },
                  .autoDispose = false}),
             OrvProvider<OrvDarkModeModel>::entry(
                 {.create = [this](QWidget*) { return &darkMode; }, .autoDispose = false}),
             OrvProvider<OrvLocaleModel>::entry(
                 {.create = [this](QWidget*) { return &locale; }, .autoDispose = false}),
             OrvProvider<OrvThemeHolder>::entry(
                 {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}),
             OrvProvider<OrvLocalizations>::entry(
                 {.create =
                      [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }})},
            root);
        (new QVBoxLayout(&window))->addWidget(providers);
        window.resize(400, 600);
        window.show();
        // Lets the tree mount and run its first update before the test reads the title and mode
        // label.
        settle();
    }

    QWidget* makePage() {
        auto* made = new QWidget;
        auto* layout = new QVBoxLayout(made);
        card = new OrvCard;
        // The title is a function of the context, not a fixed string, so a locale switch
        // re-evaluates it: "About" in en_US, "Over" in nl_NL.
        card->setTitle([](const QWidget* context) { return OrvUiText::of(context).about(); });
        auto* cardContent = new QWidget;
        auto* cardLayout = new QVBoxLayout(cardContent);
        cardLayout->addWidget(inCard.edit);
        cardLayout->addWidget(inCard.list);
        card->setContent(cardContent);
        layout->addWidget(card);

        consumer = new OrvConsumer<OrvDarkModeModel>(
            [this](QWidget*) {
                // Counts view builds; the view holds the label that the update callback writes,
                // plus the consumer's own Held editor and list.
                ++consumerCreates;
                auto* view = new QWidget;
                auto* viewLayout = new QVBoxLayout(view);
                modeLabel = new QLabel;
                viewLayout->addWidget(modeLabel);
                viewLayout->addWidget(inConsumer.edit);
                viewLayout->addWidget(inConsumer.list);
                return view;
            },
            [this](QWidget&, OrvDarkModeModel& mode) {
                modeLabel->setText(themeModeName(mode.mode()));
            });
        layout->addWidget(consumer);
        return made;
    }
};

// Everything about a list that a rebuild would reset: scroll bar value, current index and selected
// indexes.
struct ListState {
    int scroll;
    QModelIndex current;
    QModelIndexList selected;
};

ListState stateOf(QListView* list) {
    return {list->verticalScrollBar()->value(), list->currentIndex(),
            list->selectionModel()->selectedIndexes()};
}

// Scrolls far down and selects a row there.
ListState scrollAndSelect(QListView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    // Centring row 150 of 200 forces a non-zero scroll value, which the test checks before
    // switching.
    list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // ClearAndSelect leaves exactly this row selected and current, so the before and after
    // selections are a single index.
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return stateOf(list);
}

// Notes what it finds above itself when it enters the tree.
class ThemeProbe : public OrvComponent {
public:
    bool sawTheme = false;

protected:
    // Records whether a theme was reachable at the moment the component was initialised, which is
    // only true if it mounted under the themed root.
    void initState() override { sawTheme = OrvTheme::maybeOf(this) != nullptr; }
};

} // namespace

using Switch = std::function<void(Screen&)>;
// Declared so a std::function can be a QTest data column.
Q_DECLARE_METATYPE(Switch)

class TestOrvCard : public QObject {
    Q_OBJECT

private slots:
    // Each case runs between beginRootCase and endRootCase.
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    void titleAndContent() {
        OrvCard card;
        // A new card has an empty title.
        QCOMPARE(card.title(), QString());
        card.setTitle(QStringLiteral("Runs"));
        card.show();
        auto* title = card.findChild<QLabel*>(QStringLiteral("orvCardTitle"));
        QVERIFY(title != nullptr && title->isVisible());
        QCOMPARE(card.title(), QStringLiteral("Runs"));
        // An empty title hides the label rather than removing it, so the same pointer is checked
        // again.
        card.setTitle(QString());
        QVERIFY(!title->isVisible());

        auto* first = new QLabel(QStringLiteral("first"));
        card.setContent(first);
        // Setting the same widget twice must keep it, not delete it as old content.
        card.setContent(first);
        QCOMPARE(card.content(), first);
        QPointer<QLabel> old(first);
        card.setContent(new QLabel(QStringLiteral("second")));
        // The replaced content is only gone after the event loop runs.
        settle();
        QVERIFY(old.isNull());
        QCOMPARE(qobject_cast<QLabel*>(card.content())->text(), QStringLiteral("second"));
        QVERIFY(card.content()->isVisible());
    }

    // A page assembles its card before the card hangs in the tree; the content must not enter
    // the tree (and look up its theme) before the card does.
    void contentEntersTheTreeWithTheCard() {
        QPointer<ThemeProbe> probe;
        // Starts true, so the check below passes only if the builder actually ran and recorded a
        // false.
        bool mountedEarly = true;
        tallyscope::testing::ThemedTestRoot root([&] {
            auto* page = new QWidget;
            auto* card = new OrvCard;
            probe = new ThemeProbe;
            card->setContent(probe);
            mountedEarly = probe->isMounted();
            (new QVBoxLayout(page))->addWidget(card);
            return page;
        });
        QVERIFY(probe);
        QVERIFY2(!mountedEarly, "mounted before the card was in the tree");
        QVERIFY(probe->isMounted());
        QVERIFY(probe->sawTheme);
        QVERIFY(probe->isVisible());

        // A hidden card with explicitly hidden content: showing the card must not make the content
        // visible.
        auto* hiddenCard = new OrvCard;
        hiddenCard->hide();
        root.page->layout()->addWidget(hiddenCard);
        auto* hidden = new ThemeProbe;
        hidden->hide();
        hiddenCard->setContent(hidden);
        hiddenCard->show();
        QVERIFY(!hidden->isVisible());
    }

    void widgetsKeepTheirStateAcrossSwitches_data() {
        QTest::addColumn<Switch>("change");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("theme toggle")
            << Switch([](Screen& s) { s.darkMode.toggleMode(); }) << "dark"
            << "About";
        QTest::newRow("language switch")
            << Switch([](Screen& s) { s.locale.setLocale(QStringLiteral("nl_NL")); }) << "light"
            << "Over";
        // Two rounds back to light and en_US; the settle between them makes the first pair take
        // effect before the second.
        QTest::newRow("both, twice") << Switch([](Screen& s) {
            s.darkMode.toggleMode();
            s.locale.setLocale(QStringLiteral("nl_NL"));
            settle();
            s.darkMode.toggleMode();
            s.locale.setLocale(QStringLiteral("en_US"));
        }) << "light"
                                     << "About";
    }

    void widgetsKeepTheirStateAcrossSwitches() {
        QFETCH(Switch, change);
        QFETCH(QString, mode);
        QFETCH(QString, title);
        Screen s;
        QVERIFY(s.card && s.consumer && s.modeLabel);
        QCOMPARE(s.card->title(), QStringLiteral("About"));
        QCOMPARE(s.modeLabel->text(), QStringLiteral("light"));
        // The window must be active for the focus checks to mean anything.
        QApplication::setActiveWindow(&s.window);
        QVERIFY(QTest::qWaitForWindowActive(&s.window));

        // Kept to prove by identity that the consumer did not build a new view.
        const QPointer<QWidget> consumerView = s.consumer->view();
        QTest::keyClicks(s.inCard.edit, QStringLiteral("typed in the card"));
        // Cursors are placed away from the end of the text, so a rebuilt or reset editor would
        // show a different position.
        s.inCard.edit->setCursorPosition(5);
        QTest::keyClicks(s.inConsumer.edit, QStringLiteral("typed below"));
        s.inConsumer.edit->setCursorPosition(3);
        // Focus ends in the card's editor; it must still be there after the switch.
        s.inCard.edit->setFocus();
        QTRY_VERIFY(s.inCard.edit->hasFocus());
        const ListState cardList = scrollAndSelect(s.inCard.list, 150);
        const ListState consumerList = scrollAndSelect(s.inConsumer.list, 120);
        // Confirms that both lists really scrolled, so comparing scroll values afterwards is
        // meaningful.
        QVERIFY(cardList.scroll > 0);
        QVERIFY(consumerList.scroll > 0);

        change(s);
        settle();

        // The switch arrived ...
        QCOMPARE(s.modeLabel->text(), mode);
        QCOMPARE(s.card->title(), title);
        // The expected scheme is taken from the mode after the switch.
        const OrvColorScheme scheme = OrvColorSchemes::schemeTolvane(s.darkMode.mode());
        // The tinted card colour is computed in floating point; the style sheet holds 8 bits.
        QCOMPARE(s.card->palette().color(QPalette::Window).rgba(), scheme.card().rgba());
        QCOMPARE(s.inConsumer.edit->palette().color(QPalette::Text), scheme.foreground());
        // ... and nothing was made again or lost.
        QCOMPARE(s.pageCreates, 1);
        QCOMPARE(s.consumerCreates, 1);
        QCOMPARE(s.consumer->view(), consumerView.data());
        for (const Held* held : {&s.inCard, &s.inConsumer}) {
            QVERIFY(held->edit && held->list);
        }
        // The content must still hang directly in the card.
        QCOMPARE(s.card->content()->parentWidget(), s.card.data());
        QCOMPARE(s.inCard.edit->text(), QStringLiteral("typed in the card"));
        QCOMPARE(s.inCard.edit->cursorPosition(), 5);
        QCOMPARE(s.inConsumer.edit->text(), QStringLiteral("typed below"));
        QCOMPARE(s.inConsumer.edit->cursorPosition(), 3);
        QVERIFY(s.inCard.edit->hasFocus());
        QCOMPARE(QApplication::focusWidget(), s.inCard.edit.data());
        // Each list is compared with the state it had after scrollAndSelect.
        for (const auto& [list, before] : {std::pair{s.inCard.list.data(), cardList},
                                           std::pair{s.inConsumer.list.data(), consumerList}}) {
            const ListState after = stateOf(list);
            QCOMPARE(after.scroll, before.scroll);
            QCOMPARE(after.current, before.current);
            QCOMPARE(after.selected, before.selected);
        }
    }
};

QTEST_MAIN(TestOrvCard)
#include "tst_orv_card.moc"
