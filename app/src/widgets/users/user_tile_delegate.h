#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace tallyscope {

// Paints the rows of UserListModel: each user as a dense list tile (the user icon, the name and
// below it the compact count in the extra-small style; a selected tile has the icon in the
// primary colour, the name semi-bold and a background of the primary colour at 10 %), and the
// divider as a line in the middle of its 16 of height. The first and the last row carry the
// list's inset of 8 above and below.
//
// Painting reads only the look it was given, so a list of ten thousand users is measured and
// drawn without a look-up per row; the list gives it a new look on every theme change.
class UserTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Look {
        QFont title;
        QFont selectedTitle;
        QFont subtitle;
        QFont icon;
        // The glyph drawn for the user icon; empty where the icon font is missing.
        QString iconGlyph;
        int iconSize = 20;
        QColor text;
        QColor mutedText;
        QColor iconColor;
        QColor primary;
        QColor divider;
        // The outline of the current row while the list has the keyboard.
        QColor ring;
    };

    static constexpr int dividerHeight = 16;
    static constexpr int listInset = 8;

    explicit UserTileDelegate(QObject* parent = nullptr);

    void setLook(Look look);
    const Look& look() const { return m_look; }

    // The height of a tile without the list's inset.
    int tileHeight() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Look m_look;
};

} // namespace tallyscope
