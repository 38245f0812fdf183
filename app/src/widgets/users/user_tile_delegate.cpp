/*
 * Measures and paints the user rows from a Look given by the owner; setLook stores it and tells
 * the view to measure every row again. sizeHint adds listInset to the first and last rows of
 * whichever model the view shows, and paint takes it off again through innerRect, so the tiles sit
 * inside the list's padding. A tile is drawn as background, focus outline, icon glyph, then the
 * name above the count, centred as one block.
 */
#include "widgets/users/user_tile_delegate.h"

#include "widgets/summary/compact_count.h"
#include "widgets/users/user_list_model.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

// A dense two-line list tile at desktop density, its side padding, and the space of its leading
// icon with the gap after it.
constexpr int denseTwoLineHeight = 56;
constexpr int sidePadding = 16;
constexpr int leadingWidth = 24;
constexpr int leadingGap = 16;
constexpr double selectedOpacity = 0.10;
constexpr double hoverOpacity = 0.08;

QColor withOpacity(QColor color, double opacity) {
    // Multiplies the colour's own alpha: a colour at half alpha painted as selected ends at 0.05.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// The part of the row the tile or divider takes, without the list's inset.
QRect innerRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Undoes what sizeHint adds: the first row loses 8 at its top, the last row 8 at its bottom,
    // and a one-row model loses both.
    QRect rect = option.rect;
    if (index.row() == 0) {
        rect.setTop(rect.top() + UserTileDelegate::listInset);
    }
    if (index.row() == index.model()->rowCount() - 1) {
        rect.setBottom(rect.bottom() - UserTileDelegate::listInset);
    }
    return rect;
}

} // namespace

UserTileDelegate::UserTileDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

void UserTileDelegate::setLook(Look look) {
    m_look = std::move(look);
    // An invalid index tells the view every row's size may have changed, since the fonts set the
    // tile height.
    emit sizeHintChanged({});
}

int UserTileDelegate::tileHeight() const {
    // Measured with the semi-bold title so selecting a tile never changes its height; never below
    // 56.
    const int lines =
        QFontMetrics(m_look.selectedTitle).height() + QFontMetrics(m_look.subtitle).height() + 8;
    return std::max(denseTwoLineHeight, lines);
}

QSize UserTileDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto kind = static_cast<UserListModel::Kind>(index.data(UserListModel::KindRole).toInt());
    // With only the two fixed rows, the all-users tile measures 56 + 8 and the divider, then the
    // last row, 16 + 8 = 24.
    int height = kind == UserListModel::Kind::divider ? dividerHeight : tileHeight();
    if (index.row() == 0) {
        height += listInset;
    }
    if (index.row() == index.model()->rowCount() - 1) {
        height += listInset;
    }
    return {option.rect.width(), height};
}

void UserTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QRect rect = innerRect(option, index);
    const auto kind = static_cast<UserListModel::Kind>(index.data(UserListModel::KindRole).toInt());
    painter->save();
    if (kind == UserListModel::Kind::divider) {
        painter->fillRect(QRect(rect.left(), rect.center().y(), rect.width(), 1), m_look.divider);
        painter->restore();
        return;
    }
    const bool selected = index.data(UserListModel::SelectedRole).toBool();
    // Selection wins over hover and focus; an unselected row that has the keyboard gets the hover
    // tint.
    if (selected) {
        painter->fillRect(rect, withOpacity(m_look.primary, selectedOpacity));
    } else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        painter->fillRect(rect, withOpacity(m_look.text, hoverOpacity));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(m_look.ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }

    const int left = rect.left() + sidePadding;
    // The text column keeps its place without a glyph, as the icon's width and gap are reserved
    // either way.
    if (!m_look.iconGlyph.isEmpty()) {
        painter->setFont(m_look.icon);
        painter->setPen(selected ? m_look.primary : m_look.iconColor);
        const QRect iconBox(left, rect.top(), leadingWidth, rect.height());
        painter->drawText(iconBox, Qt::AlignCenter, m_look.iconGlyph);
    }

    const QFont& titleFont = selected ? m_look.selectedTitle : m_look.title;
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(m_look.subtitle);
    const int textLeft = left + leadingWidth + leadingGap;
    // Text starts 56 from the tile's left (16 + 24 + 16) and ends 16 before its right, clamped at
    // 0 in narrow views.
    const int textWidth = std::max(0, rect.right() - sidePadding - textLeft + 1);
    const int textHeight = titleMetrics.height() + subtitleMetrics.height();
    // The two lines are centred as a block: a 56-high tile with lines of 20 and 16 puts the name
    // 10 below the top.
    const int top = rect.top() + (rect.height() - textHeight) / 2;

    painter->setFont(titleFont);
    painter->setPen(m_look.text);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(QRect(textLeft, top, textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(name, Qt::ElideRight, textWidth));
    painter->setFont(m_look.subtitle);
    painter->setPen(m_look.mutedText);
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height(), textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, _fmt(index.data(UserListModel::CountRole).toLongLong()));
    painter->restore();
}

} // namespace tallyscope
