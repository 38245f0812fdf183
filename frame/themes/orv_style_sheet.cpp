#include "frame/themes/orv_style_sheet.h"

#include "colors/color_extension.h"
#include "frame/themes/color_role.h"

#include <QHash>

#include <cmath>
#include <stdexcept>

namespace tallyscope {

namespace {

// The style sheet in sections, in cascade order: where rules of equal specificity meet, the later
// section wins. A control gets its look by a section of its own here. Sections name the theme's
// values as @{token} (see tokens()): every colour role by its name, derived colours, font sizes
// and weights of the type scale (size.<style>, weight.<style>) and scaled lengths in pixels.
struct Section {
    const char* name;
    const char* rules;
};

constexpr Section sections[] = {
    {"base", R"(
QWidget {
    font-family: "@{family.sans}";
    font-size: @{size.base};
    selection-background-color: @{primary};
    selection-color: @{primaryForeground};
}
)"},
    {"windows", R"(
QMainWindow, QDialog { background-color: @{background}; color: @{foreground}; }
)"},
    {"scroll areas", R"(
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { width: @{scrollBar}px; background: transparent; margin: 0; }
QScrollBar:horizontal { height: @{scrollBar}px; background: transparent; margin: 0; }
QScrollBar::handle { background: @{border}; border-radius: @{scrollBarRadius}px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @{mutedForeground}; }
QScrollBar::handle:vertical { min-height: @{scrollBarMinimum}px; }
QScrollBar::handle:horizontal { min-width: @{scrollBarMinimum}px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)"},
    // No color here: the text comes from the palette, since a color rule makes Qt 6.4 derive
    // the placeholder colour from it instead of taking the palette's.
    {"line edits", R"(
QLineEdit, QPlainTextEdit, QTextEdit {
    background-color: @{background};
    border: 1px solid @{input};
    border-radius: @{radius}px;
    padding: @{padY}px @{padX}px;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: @{ring}; }
QLineEdit:disabled { background-color: @{muted}; color: @{mutedForeground}; }
)"},
    {"item views", R"(
QListView, QTreeView, QTableView, QAbstractItemView[orvTable="true"] {
    background-color: @{background};
    color: @{foreground};
    border: 1px solid @{border};
    border-radius: @{radius}px;
    outline: none;
}
QAbstractItemView[orvTable="true"] { alternate-background-color: @{secondary}; }
QListView:focus, QTreeView:focus, QTableView:focus, QAbstractItemView[orvTable="true"]:focus {
    border-color: @{ring};
}
QListView[orvSurface="plain"] { border: none; border-radius: 0px; }
QListView::item, QTreeView::item { padding: @{padY}px @{padX}px; }
QListView::item:hover, QTreeView::item:hover { background-color: @{secondary}; color: @{secondaryForeground}; }
QListView::item:selected, QTreeView::item:selected, QTableView::item:selected,
QAbstractItemView[orvTable="true"]::item:selected {
    background-color: @{primary};
    color: @{primaryForeground};
}
)"},
    {"tool tips", R"(
QToolTip {
    background-color: @{popover};
    color: @{popoverForeground};
    border: 1px solid @{border};
    border-radius: @{radius}px;
    padding: @{padY}px @{padX}px;
    font-size: @{size.small};
}
)"},
    // Menus are windows of their own: without a rule they keep the style's light look in
    // dark mode.
    {"menus", R"(
QMenu {
    background-color: @{popover};
    color: @{popoverForeground};
    border: 1px solid @{border};
    padding: @{padY}px 0px;
}
QMenu::item { background: transparent; padding: @{padY}px @{padXWide}px; }
QMenu::item:selected { background-color: @{secondary}; color: @{secondaryForeground}; }
QMenu::item:disabled { color: @{mutedForeground}; }
QMenu::separator { height: 1px; background: @{border}; margin: @{padY}px 0px; }
)"},
    {"buttons", R"(
QPushButton {
    background-color: @{primary};
    color: @{primaryForeground};
    border: none;
    border-radius: @{radius}px;
    padding: @{padY}px @{padXWide}px;
}
QPushButton:hover { background-color: @{primaryHover}; }
QPushButton:pressed { background-color: @{primaryPressed}; }
QPushButton:disabled { background-color: @{muted}; color: @{mutedForeground}; }
QPushButton:focus { outline: none; border: 1px solid @{ring}; }
QToolButton { background: transparent; color: @{foreground}; border: none; border-radius: @{radius}px; padding: @{padY}px; }
QToolButton:hover { background-color: @{secondary}; color: @{secondaryForeground}; }
)"},
    {"cards", R"(
tallyscope--OrvCard {
    background-color: @{card};
    color: @{cardForeground};
    border: 1px solid @{border};
    border-radius: @{radiusLarge}px;
}
tallyscope--OrvCard > QLabel#orvCardTitle { font-size: @{size.h4}; font-weight: @{weight.h4}; }
)"},
    {"scaffold", R"(
tallyscope--OrvScaffold QWidget#orvScaffoldBackground,
tallyscope--OrvScaffold QWidget#slideout { background-color: @{background}; }
tallyscope--Divider { background-color: @{border}; border: none; }
)"},
    // OrvButton: one kind per toolkit button (orvKind); custom kinds paint their own background
    // (a colour of the customer scheme or the caller's) and take only the foreground here. A
    // disabled button keeps its colours: OrvDisabled dims it instead.
    {"buttons of the frame", R"(
tallyscope--OrvButtonControl {
    border: 1px solid transparent;
    border-radius: @{radius}px;
    padding: 0px @{buttonPadX}px;
    min-height: @{buttonInnerHeight}px;
}
tallyscope--OrvButtonControl tallyscope--OrvText { font-size: @{size.small}; font-weight: @{weight.medium}; }
tallyscope--OrvButtonControl[orvContent="icon"] { padding: 0px; min-width: @{buttonInnerHeight}px; }
tallyscope--OrvButtonControl[orvKind="primary"] { background-color: @{primary}; color: @{primaryForeground}; }
tallyscope--OrvButtonControl[orvKind="primary"]:hover { background-color: @{buttonPrimaryHover}; }
tallyscope--OrvButtonControl[orvKind="secondary"] { background-color: @{secondary}; color: @{secondaryForeground}; }
tallyscope--OrvButtonControl[orvKind="secondary"]:hover { background-color: @{buttonSecondaryHover}; }
tallyscope--OrvButtonControl[orvKind="destructive"] { background-color: @{destructive}; color: @{buttonDestructiveText}; }
tallyscope--OrvButtonControl[orvKind="destructive"]:hover { background-color: @{buttonDestructiveHover}; }
tallyscope--OrvButtonControl[orvKind="outline"] { background-color: transparent; border-color: @{input}; color: @{foreground}; }
tallyscope--OrvButtonControl[orvKind="outline"]:hover { background-color: @{hoverOverlay}; }
tallyscope--OrvButtonControl[orvKind="ghost"] { background-color: transparent; color: @{foreground}; }
tallyscope--OrvButtonControl[orvKind="ghost"]:hover { background-color: @{ghostHover}; }
tallyscope--OrvButtonControl[orvKind="text"] { background-color: transparent; color: @{ring}; }
tallyscope--OrvButtonControl[orvKind="text"]:hover { background-color: @{ringOverlay}; }
tallyscope--OrvButtonControl[orvKind="link"] { background-color: transparent; color: @{ring}; }
tallyscope--OrvButtonControl[orvKind="link"]:hover { text-decoration: underline; }
tallyscope--OrvButtonControl[orvKind="card"] { background-color: @{card}; border-color: @{border}; color: @{cardForeground}; }
tallyscope--OrvButtonControl[orvKind="card"]:hover { background-color: @{secondary}; }
tallyscope--OrvButtonControl[orvKind="custom"] { background-color: transparent; color: @{primaryForeground}; }
tallyscope--OrvButtonControl[orvMode="warning"] { color: @{foreground}; }
tallyscope--OrvButtonControl[orvShape="circle"] { border-radius: @{buttonCircleRadius}px; padding: 0px; min-width: @{buttonInnerHeight}px; }
tallyscope--OrvButtonControl:focus { border-color: @{ring}; }
)"},
    {"selects", R"(
tallyscope--OrvSelectField {
    background-color: transparent;
    color: @{foreground};
    border: 1px solid @{input};
    border-radius: @{radius}px;
    padding: 0px;
    min-height: @{buttonInnerHeight}px;
}
tallyscope--OrvSelectField:hover, tallyscope--OrvSelectField:pressed { background-color: @{hoverOverlay}; }
tallyscope--OrvSelectField:disabled { background-color: transparent; color: @{foreground}; }
tallyscope--OrvSelectField:focus { border-color: @{ring}; }
QFrame#orvSelectPopup {
    background-color: @{popover};
    color: @{popoverForeground};
    border: 1px solid @{border};
    border-radius: @{radius}px;
}
QFrame#orvSelectPopup QScrollArea > QWidget, QFrame#orvSelectPopup QScrollArea > QWidget > QWidget { background: transparent; }
tallyscope--OrvSelectItemButtonBase {
    background-color: transparent;
    color: @{popoverForeground};
    border: none;
    border-radius: @{radius}px;
    padding: 0px @{padX}px;
    min-height: @{itemHeight}px;
}
tallyscope--OrvSelectItemButtonBase[orvSelected="true"] { background-color: @{selectItemSelected}; }
tallyscope--OrvSelectItemButtonBase:hover, tallyscope--OrvSelectItemButtonBase:focus,
tallyscope--OrvSelectItemButtonBase:pressed { background-color: @{selectItemHover}; border: none; }
)"},
    {"app bar", R"(
QWidget#orvAppBar { background-color: @{card}; color: @{foreground}; }
)"},
    {"tool tips and toasts of the frame", R"(
tallyscope--OrvTooltipPopup {
    background-color: @{popover};
    color: @{popoverForeground};
    border: 1px solid @{border};
    border-radius: @{radius}px;
}
tallyscope--OrvTooltipPopup tallyscope--OrvText { font-size: @{size.small}; }
tallyscope--OrvToastEntry tallyscope--OrvText { font-size: @{size.small}; font-weight: @{weight.medium}; }
)"},
    {"standard pages", R"(
QWidget#orvFailedBox { background-color: @{destructive}; }
QWidget#orvFailedCard {
    background-color: @{destructiveDark};
    border: 1px solid @{background};
    border-radius: @{radiusLarge}px;
}
QWidget#orvFailedCard QLabel#orvFailedMessage { color: @{background}; }
QListView#orvLicenseList { border: none; background: transparent; }
)"},
};

// One rule per style of the type scale, matched by a word of the widget's text style property.
// In the order of the scale, so a weight (bold) merged after a size keeps both, and a later
// style wins where two set the same thing.
QString textStyleSection(const OrvTypography& type, double logicalDpi) {
    QString rules;
    for (int i = 0; i < OrvTypography::styleCount; ++i) {
        const auto style = static_cast<OrvTypography::Style>(i);
        const OrvTextStyle& text = type.style(style);
        QStringList declarations;
        if (text.fontFamily) {
            declarations << QStringLiteral("font-family: \"%1\";").arg(*text.fontFamily);
        }
        if (text.fontSize) {
            declarations << QStringLiteral("font-size: %1pt;")
                                .arg(QString::number(*text.fontSize * 72.0 / logicalDpi, 'f', 2));
        }
        if (text.fontWeight) {
            declarations << QStringLiteral("font-weight: %1;").arg(*text.fontWeight);
        }
        if (text.italic) {
            declarations << (*text.italic ? QStringLiteral("font-style: italic;")
                                          : QStringLiteral("font-style: normal;"));
        }
        rules += QStringLiteral("*[%1~=\"%2\"] { %3 }\n")
                     .arg(QString::fromLatin1(textStyleProperty), OrvTypography::styleName(style),
                          declarations.join(u' '));
    }
    return rules;
}

QString colorToken(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QString pixels(double logicalPixels) {
    return QString::number(std::lround(logicalPixels));
}

QHash<QString, QString> tokens(const OrvThemeData& theme, double logicalDpi) {
    QHash<QString, QString> values;
    const ToolkitColorScheme& scheme = *theme.colorScheme;
    for (const ColorRole role : colorRoles()) {
        values.insert(colorRoleName(role), colorToken(scheme.color(role)));
    }
    values.insert(QStringLiteral("primaryHover"),
                  colorToken(lerpColor(scheme.primary(), scheme.background(), 0.1)));
    values.insert(QStringLiteral("primaryPressed"),
                  colorToken(lerpColor(scheme.primary(), scheme.foreground(), 0.2)));
    // Buttons of the frame: hovered fills are the fill made translucent, so they read on any
    // surface, the primary app bar included.
    values.insert(QStringLiteral("buttonPrimaryHover"),
                  colorToken(scaleAlpha(scheme.primary(), 0.9)));
    values.insert(QStringLiteral("buttonSecondaryHover"),
                  colorToken(scaleAlpha(scheme.secondary(), 0.8)));
    values.insert(QStringLiteral("buttonDestructiveHover"),
                  colorToken(scaleAlpha(scheme.destructive(), 0.9)));
    // A scheme that went through a copy holds a transparent destructiveForeground, which would
    // leave a destructive button without a visible label.
    values.insert(QStringLiteral("buttonDestructiveText"),
                  colorToken(scheme.destructiveForeground().alpha() > 0
                                 ? scheme.destructiveForeground()
                                 : scheme.primaryForeground()));
    values.insert(QStringLiteral("destructiveDark"), colorToken(darken(scheme.destructive(), 100)));
    values.insert(QStringLiteral("hoverOverlay"), colorToken(scaleAlpha(scheme.foreground(), 0.1)));
    values.insert(QStringLiteral("ghostHover"), colorToken(scaleAlpha(scheme.muted(), 0.8)));
    values.insert(QStringLiteral("ringOverlay"), colorToken(scaleAlpha(scheme.ring(), 0.1)));
    // A select item is a ghost button on a scheme whose muted colour is the primary at 10 %.
    const QColor itemMuted = scaleAlpha(scheme.primary(), 0.1);
    values.insert(QStringLiteral("selectItemSelected"), colorToken(itemMuted));
    values.insert(QStringLiteral("selectItemHover"), colorToken(scaleAlpha(itemMuted, 0.8)));

    const OrvTypography& type = theme.typography;
    values.insert(QStringLiteral("family.sans"), type.sans().fontFamily.value_or(QString()));
    values.insert(QStringLiteral("family.mono"), type.mono().fontFamily.value_or(QString()));
    const double dpi = logicalDpi > 0 ? logicalDpi : 96;
    for (int i = 0; i < OrvTypography::styleCount; ++i) {
        const auto style = static_cast<OrvTypography::Style>(i);
        const OrvTextStyle& text = type.style(style);
        const QString name = OrvTypography::styleName(style);
        if (text.fontSize) {
            values.insert(QStringLiteral("size.") + name,
                          QString::number(*text.fontSize * 72.0 / dpi, 'f', 2) +
                              QStringLiteral("pt"));
        }
        if (text.fontWeight) {
            values.insert(QStringLiteral("weight.") + name, QString::number(*text.fontWeight));
        }
    }

    const double scaling = theme.scaling;
    // The radius factor counts in type sizes of 16 pixels: 0.5 rounds a card's corners by 8
    // pixels, and controls, which are smaller, by 2 pixels less.
    values.insert(QStringLiteral("radiusLarge"), pixels(theme.radius * 16 * scaling));
    values.insert(QStringLiteral("radius"), QString::number(themeControlRadius(theme)));
    // The toolkit's normal button: 40 high with 16 on either side of its content.
    const double buttonHeight = 40 * scaling;
    values.insert(QStringLiteral("buttonInnerHeight"), pixels(buttonHeight - 2));
    values.insert(QStringLiteral("buttonPadX"), pixels(16 * scaling));
    values.insert(QStringLiteral("buttonCircleRadius"), pixels(buttonHeight / 2));
    values.insert(QStringLiteral("itemHeight"), pixels(32 * scaling));
    values.insert(QStringLiteral("padX"), pixels(theme.gap * scaling));
    values.insert(QStringLiteral("padXWide"), pixels(theme.gap * 2 * scaling));
    values.insert(QStringLiteral("padY"), pixels(theme.gap / 2 * scaling));
    values.insert(QStringLiteral("scrollBar"), pixels(10 * scaling));
    values.insert(QStringLiteral("scrollBarRadius"), pixels(4 * scaling));
    values.insert(QStringLiteral("scrollBarMinimum"), pixels(24 * scaling));
    return values;
}

QString substitute(const char* rules, const QHash<QString, QString>& values) {
    const QString text = QString::fromUtf8(rules);
    QString result;
    result.reserve(text.size() + text.size() / 2);
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(u"@{", from);
        if (start < 0) {
            result += QStringView(text).mid(from);
            return result;
        }
        const qsizetype end = text.indexOf(u'}', start);
        const QString token = end < 0 ? text.mid(start + 2) : text.mid(start + 2, end - start - 2);
        const auto value = values.constFind(token);
        if (end < 0 || value == values.constEnd()) {
            // A section names a value the theme does not have: a mistake in this file.
            throw std::logic_error("Style sheet token @{" + token.toStdString() + "} is unknown");
        }
        result += QStringView(text).mid(from, start - from);
        result += *value;
        from = end + 1;
    }
}

} // namespace

QPalette themePalette(const OrvThemeData& theme) {
    const ToolkitColorScheme& scheme = *theme.colorScheme;
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, scheme.background());
    set(QPalette::WindowText, scheme.foreground());
    set(QPalette::Base, scheme.background());
    set(QPalette::AlternateBase, scheme.secondary());
    set(QPalette::Text, scheme.foreground());
    set(QPalette::PlaceholderText, scheme.mutedForeground());
    set(QPalette::Button, scheme.secondary());
    set(QPalette::ButtonText, scheme.secondaryForeground());
    set(QPalette::BrightText, scheme.primaryForeground());
    set(QPalette::Highlight, scheme.primary());
    set(QPalette::HighlightedText, scheme.primaryForeground());
    set(QPalette::ToolTipBase, scheme.popover());
    set(QPalette::ToolTipText, scheme.popoverForeground());
    // The primary colour of a dark scheme is nearly black; the focus ring reads on both.
    set(QPalette::Link, scheme.ring());
    set(QPalette::LinkVisited, scheme.ring());
    set(QPalette::Light, scheme.card());
    set(QPalette::Midlight, scheme.border());
    set(QPalette::Mid, scheme.border());
    set(QPalette::Dark, scheme.mutedForeground());
    set(QPalette::Shadow, scheme.foreground());
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Disabled, role, scheme.mutedForeground());
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, scheme.muted());
    return palette;
}

QString themeStyleSheet(const OrvThemeData& theme, double logicalDpi) {
    const QHash<QString, QString> values = tokens(theme, logicalDpi);
    QString sheet;
    for (const Section& section : sections) {
        sheet += QStringLiteral("/* ") + QString::fromLatin1(section.name) + QStringLiteral(" */");
        sheet += substitute(section.rules, values);
    }
    // Last: a style asked for by name wins over what a section gives a kind of widget.
    sheet += QStringLiteral("/* text styles */\n");
    sheet += textStyleSection(theme.typography, logicalDpi > 0 ? logicalDpi : 96);
    return sheet;
}

int themeControlRadius(const OrvThemeData& theme) {
    // The radius factor counts in type sizes of 16 pixels (see radiusLarge); controls, which are
    // smaller, round by 2 pixels less.
    return static_cast<int>(std::lround((theme.radius * 16 - 2) * theme.scaling));
}

QString textStyleNames(const QList<OrvTypography::Style>& styles) {
    QStringList names;
    names.reserve(styles.size());
    for (const OrvTypography::Style style : styles) {
        names << OrvTypography::styleName(style);
    }
    return names.join(u' ');
}

} // namespace tallyscope
