/*
 * Draws each list entry by hand. The style draws only the item panel, with the item's text
 * removed; the delegate then draws the name in a demibold font, the summary below it in a smaller
 * font and the placeholder colour, and a chevron glyph at the right edge. sizeHint stacks the same
 * two font heights plus the vertical padding, so the painted lines and the row height agree.
 */
#include "frame/pages/orv_license_tile_delegate.h"

#include "frame/components/display/orv_icon.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/pages/orv_license_list_model.h"

#include <QApplication>
#include <QPainter>

namespace tallyscope {

namespace {

QFont nameFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont summaryFont(const QFont& base) {
    QFont font = base;
    // The summary is seven eighths of the base size: 12 pt becomes 10.5 pt.
    font.setPointSizeF(base.pointSizeF() * 0.875);
    return font;
}

} // namespace

void OrvLicenseTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Clearing the text stops the style from drawing the display text under the delegate's own.
    panel.text.clear();
    const QWidget* view = option.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, view);

    const QRect area = option.rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    // The text column leaves room on the right for the chevron plus one more horizontal padding;
    // in a row 300 pixels wide, the area is 276 wide and the text 248.
    const QRect text = area.adjusted(0, 0, -(chevronSize + paddingX), 0);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QPalette& palette = option.palette;
    // Under the mouse, the name takes the palette's button text colour instead of the plain text
    // colour.
    const QColor foreground = palette.color(hovered ? QPalette::ButtonText : QPalette::Text);

    painter->save();
    const QFont name = nameFont(option.font);
    const QFontMetrics nameMetrics(name);
    painter->setFont(name);
    painter->setPen(foreground);
    // The name takes one line of its font's height at the top of the text column, elided on the
    // right to the column's width.
    painter->drawText(
        QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));

    const QFont summary = summaryFont(option.font);
    const QFontMetrics summaryMetrics(summary);
    painter->setFont(summary);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    // The summary line starts directly below the name line and is elided the same way.
    painter->drawText(
        QRect(text.left(), text.top() + nameMetrics.height(), text.width(),
              summaryMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        summaryMetrics.elidedText(index.data(OrvLicenseListModel::summaryRole).toString(),
                                  Qt::ElideRight, text.width()));

    // When the icon has no code point to draw, no chevron is painted at all.
    if (const auto glyph = OrvIcon::drawnCodePoint(OrvIcons::chevronsRight)) {
        QFont icons(QString::fromLatin1(OrvFonts::lucideFamily));
        icons.setPixelSize(chevronSize);
        // NoFontMerging stops Qt from drawing a substitute glyph from another font when the icon
        // font lacks this one.
        icons.setStyleStrategy(QFont::NoFontMerging);
        painter->setFont(icons);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const char32_t character = *glyph;
        // The chevron box is chevronSize wide at the area's right edge, and the glyph is centred
        // over the area's full height.
        painter->drawText(QRect(area.right() - chevronSize, area.top(), chevronSize, area.height()),
                          Qt::AlignCenter, QString::fromUcs4(&character, 1));
    }
    painter->restore();
}

QSize OrvLicenseTileDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
    // With name and summary lines of 20 and 17 pixels, the height is 20 + 17 + 2 × 8 = 53; the
    // width is whatever the view offers.
    const int height = QFontMetrics(nameFont(option.font)).height() +
                       QFontMetrics(summaryFont(option.font)).height() + 2 * paddingY;
    return {option.rect.width(), height};
}

} // namespace tallyscope
