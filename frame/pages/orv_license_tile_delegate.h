#pragma once

#include <QStyledItemDelegate>

namespace tallyscope {

// Paints one entry of the about page's licence list: the package name, its summary below in the
// muted colour, and a chevron at the trailing end, on the list's hover colour.
class OrvLicenseTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int paddingX = 12;
    static constexpr int paddingY = 8;
    static constexpr int chevronSize = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tallyscope
