/*
 * Builds each card of the gallery page as a plain widget tree, with small row and column helpers
 * for layout and galleryText picking English or Dutch from the locale of the widget a text is
 * shown in. Each builder returns a new widget without a parent; the caller places it in a layout,
 * which then owns it. Interactive samples hold QPointer handles to the widgets their callbacks
 * touch, so a callback running after its widget is gone does nothing. Object names such as
 * "gallery.button.<mode>.disabled" give the controls fixed names to be found by.
 */
#include "gallery_sections.h"

#include "core/error_severity.h"
#include "frame/components/common/orv_clickable.h"
#include "frame/components/common/orv_disabled.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "frame/l10n/orv_ui_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

using Style = OrvTypography::Style;

// Items sit vertically centred in a zero-margin row, 12 px apart by default; the trailing stretch
// keeps them packed to the left.
QWidget* row(const QList<QWidget*>& items, int spacing = 12) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return box;
}

// Unlike row, no stretch is added, so the column is only as tall as its items.
QWidget* column(const QList<QWidget*>& items, int spacing = 8) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
    return box;
}

OrvText* caption(const QString& text) {
    return new OrvText(text, {.style = {Style::textSmall, Style::textMuted}});
}

// The text is a function of the widget it sits in, so it follows the locale rather than being
// fixed at construction; only the two pointers are captured, so they must stay valid as long as
// the text, as string literals do.
OrvText* translated(const char* english, const char* dutch, OrvText::Settings settings = {}) {
    return new OrvText(
        [english, dutch](const QWidget* context) { return galleryText(context, english, dutch); },
        std::move(settings));
}

// Plain icon mode and the circle modes show a check icon; every other mode shows its own name as
// text.
bool usesIcon(OrvButtonMode mode) {
    return mode == OrvButtonMode::icon || OrvButton::isCircle(mode);
}

OrvButton* modeButton(OrvButtonMode mode, bool disabled) {
    QWidget* child = usesIcon(mode) ? static_cast<QWidget*>(new OrvIcon(OrvIcons::check))
                                    : new OrvText(orvButtonModeName(mode), {});
    auto* button = new OrvButton(child, {.mode = mode, .onPressed = [] {}, .disabled = disabled});
    button->setObjectName(QStringLiteral("gallery.button.%1.%2")
                              .arg(orvButtonModeName(mode), disabled ? QStringLiteral("disabled")
                                                                     : QStringLiteral("enabled")));
    return button;
}

} // namespace

QString galleryText(const QWidget* context, const char* english, const char* dutch) {
    try {
        // Only the locale name "nl" selects Dutch; any other locale gives English.
        if (OrvUiText::of(context).localeName() == QLatin1String("nl")) {
            return QString::fromUtf8(dutch);
        }
    } catch (const std::exception&) {
        // Outside a tree with text sets: English.
    }
    return QString::fromUtf8(english);
}

// The card title is looked up from the context too, with the same lifetime rule for the two
// pointers.
OrvCard* gallerySection(const char* english, const char* dutch, QWidget* content) {
    auto* card = new OrvCard;
    card->setTitle(
        [english, dutch](const QWidget* context) { return galleryText(context, english, dutch); });
    card->setContent(content);
    return card;
}

QWidget* buttonSection() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(8);
    // Each mode takes one grid column and three rows: caption, enabled button, disabled button.
    // With six per row, mode 7 lands at top 6 and left 1, its caption on grid row 6 and its
    // buttons on rows 7 and 8.
    constexpr int perRow = 6;
    for (int i = 0; i < orvButtonModeCount; ++i) {
        const auto mode = static_cast<OrvButtonMode>(i);
        const int top = (i / perRow) * 3;
        const int left = i % perRow;
        layout->addWidget(caption(orvButtonModeName(mode)), top, left);
        layout->addWidget(modeButton(mode, false), top + 1, left, Qt::AlignLeft);
        layout->addWidget(modeButton(mode, true), top + 2, left, Qt::AlignLeft);
    }
    // Stretch goes to column 6, one past the last mode column, so the buttons keep their width and
    // pack to the left.
    layout->setColumnStretch(perRow, 1);
    auto* shortcuts = row({OrvButton::icon(OrvIcons::refresh, [] {}),
                           OrvButton::filled(QStringLiteral("OrvButton.filled"), [] {})});
    return column({translated("Each mode, enabled and disabled below it.",
                              "Elke modus, eronder ingeschakeld en uitgeschakeld.",
                              {.style = {Style::textMuted}}),
                   grid, caption(QStringLiteral("OrvButton.icon, OrvButton.filled")), shortcuts},
                  12);
}

QWidget* iconSection() {
    QList<QWidget*> icons;
    for (const OrvIcons icon :
         {OrvIcons::alert, OrvIcons::chevronsRight, OrvIcons::navigateBack, OrvIcons::check,
          OrvIcons::info, OrvIcons::inbox, OrvIcons::box, OrvIcons::refresh, OrvIcons::refreshCcw,
          OrvIcons::sunrise, OrvIcons::sunset, OrvIcons::darkMode, OrvIcons::lightMode}) {
        icons.append(new OrvIcon(icon));
    }
    // The alert icon appears again at 32 px, to show setIconSize next to the default size.
    auto* large = new OrvIcon(OrvIcons::alert);
    large->setIconSize(32);
    icons.append(large);
    return row(icons, 16);
}

QWidget* textSection() {
    // The width cap of 360 px makes the sentence longer than its space, so the nowrap fade at its
    // end shows.
    auto* fading = OrvText::nowrap(QStringLiteral(
        "OrvText.nowrap keeps one line and fades out at its end when the line is longer than "
        "its space allows"));
    fading->setMaximumWidth(360);
    return column(
        {new OrvText(QStringLiteral("Heading h3"), {.style = {Style::h3}}),
         new OrvText(QStringLiteral("Lead text in the type scale"), {.style = {Style::lead}}),
         translated("A paragraph of body text that wraps when its card is narrow.",
                    "Een alinea lopende tekst die afbreekt als de kaart smal is.",
                    {.style = {Style::p}}),
         new OrvText(QStringLiteral("textSmall, textMuted"),
                     {.style = {Style::textSmall, Style::textMuted}}),
         new OrvText(QStringLiteral("inline code"), {.style = {Style::inlineCode}}), fading});
}

QWidget* inputSection() {
    const QStringList fruits{QStringLiteral("Apple"), QStringLiteral("Banana"),
                             QStringLiteral("Cherry")};
    // The select starts on the first fruit; valueBuilder draws the chosen value and itemBuilder
    // draws each entry of the list.
    auto* select = new OrvSelect<QString>({
        .value = fruits.first(),
        .items = fruits,
        .valueBuilder = [](QWidget*, const QString& value) { return new OrvText(value, {}); },
        .itemBuilder =
            [](const QString& item) {
                return new OrvSelectItemButton<QString>(item, new OrvText(item, {}));
            },
    });
    select->setObjectName(QStringLiteral("gallery.select"));
    QPointer<OrvSelect<QString>> held(select);
    // The choice is written back with setValue; an empty optional leaves the current value, and
    // the QPointer check skips the call once the select is gone.
    select->setOnChanged([held](std::optional<QString> chosen) {
        if (held && chosen) {
            held->setValue(chosen);
        }
    });

    auto* hoverLabel = translated("Point at me", "Wijs mij aan");
    QPointer<OrvText> hover(hoverLabel);
    // The label turns semi-bold while hovered, and its style list is cleared when the pointer
    // leaves.
    auto* clickable = OrvClickable::clickable(hoverLabel, [hover](bool hovered) {
        if (hover) {
            hover->setStyle(hovered ? QList<Style>{Style::semiBold} : QList<Style>{});
        }
    });
    auto* tooltip = new OrvTooltip(QStringLiteral("OrvTooltip: shown after 500 ms"),
                                   OrvButton::filled(QStringLiteral("Tooltip"), [] {}));
    auto* dimmed = new OrvDisabled(true, new OrvText(QStringLiteral("OrvDisabled"), {}));
    return row({select, clickable, tooltip, dimmed}, 24);
}

QWidget* toastSection() {
    QList<QWidget*> buttons;
    for (const ErrorSeverity severity :
         {ErrorSeverity::critical, ErrorSeverity::error, ErrorSeverity::warning,
          ErrorSeverity::info, ErrorSeverity::ok, ErrorSeverity::none}) {
        // section(u'.', 1) keeps only the text between the first and second dot, so "x.warning"
        // gives "warning", and a name without a dot gives an empty string.
        const QString name = toString(severity).section(u'.', 1);
        auto* button = new OrvButton(new OrvText(name, {}), {.mode = OrvButtonMode::outline});
        QPointer<OrvButton> anchor(button);
        // name and severity are copied into each lambda, so every button keeps its own severity
        // after the loop moves on; the toast is shown against the pressed button.
        button->setOnPressed([anchor, name, severity] {
            if (anchor) {
                OrvToast(QStringLiteral("A toast of severity %1").arg(name)).show(anchor, severity);
            }
        });
        buttons.append(button);
    }
    return row(buttons, 8);
}

QWidget* progressSection() {
    // One bar gets a value of 0.4 and the other none; the "40 %" caption sits beside the circular
    // indicator.
    auto* determinate = new OrvLinearProgressIndicator(0.4);
    auto* indeterminate = new OrvLinearProgressIndicator();
    return column({row({new OrvCircularProgressIndicator(), caption(QStringLiteral("40 %"))}),
                   determinate, indeterminate});
}

QWidget* scrollSection() {
    auto* lines = new QWidget;
    auto* layout = new QVBoxLayout(lines);
    // Forty lines are far taller than the 200 px fixed height set below, so the inner container
    // has to scroll.
    for (int i = 1; i <= 40; ++i) {
        layout->addWidget(
            new OrvText(QStringLiteral("Line %1 of a long scrolled text").arg(i), {}));
    }
    auto* scroller = new OrvScrollContainerV2(lines);
    scroller->setObjectName(QStringLiteral("gallery.scroller"));
    scroller->setFixedHeight(200);
    return column({translated("OrvScrollContainerV2 with long content; the whole page sits in "
                              "an OrvMinSizeContainer and scrolls when the window is smaller.",
                              "OrvScrollContainerV2 met lange inhoud; de hele pagina staat in "
                              "een OrvMinSizeContainer en schuift als het venster kleiner is.",
                              {.style = {Style::textMuted}}),
                   scroller});
}

// Each button is labelled with the route it opens and runs the callback passed in; in the gallery
// these come from the page's Actions.
QWidget* pageSection(const std::function<void()>& openAbout,
                     const std::function<void()>& openLicense,
                     const std::function<void()>& openFailed) {
    auto* about = OrvButton::filled(QStringLiteral("/about"), openAbout);
    about->setObjectName(QStringLiteral("gallery.open.about"));
    auto* license = OrvButton::filled(QStringLiteral("/license"), openLicense);
    license->setObjectName(QStringLiteral("gallery.open.license"));
    auto* failed = OrvButton::filled(QStringLiteral("/failed"), openFailed);
    failed->setObjectName(QStringLiteral("gallery.open.failed"));
    return row({about, license, failed});
}

} // namespace tallyscope
