/*
 * Implements a wrapping layout: items sit at their size hints from left to right, and arrange
 * starts a new line when the next item would pass the right edge. The same arrange pass serves
 * setGeometry, which places the items, and heightForWidth, which only measures, so the height
 * reported for a width matches the placement. sizeHint is the one-line width and minimumSize the
 * widest single item; empty (hidden) items are skipped throughout.
 */
#include "widgets/filters/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tallyscope {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null past the end, which stops the loop; the layout owns its items and
    // deletes each one.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    // invalidate makes the parents ask for the sizes again.
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // All on one line: the width at which nothing wraps.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // Spacing goes only between shown items: items 40, 60 and 50 wide with spacing 8 give 40 +
        // 8 + 60 + 8 + 50 = 166 before margins.
        width += size.width() + (shown++ > 0 ? m_horizontalSpacing : 0);
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

QSize FlowLayout::minimumSize() const {
    // The widest item alone on its line.
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->sizeHint());
        }
    }
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineEmpty = true;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // right() is the last pixel column, so right() + 1 is the first one past the edge: in an
        // area from x 0 to 99, an item 40 wide at x 60 ends at 100 and still fits. An item alone
        // on its line never wraps, even when it is too wide.
        if (!lineEmpty && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_verticalSpacing;
            lineHeight = 0;
            lineEmpty = true;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        // Spacing trails each item but never counts at a line's end, because the wrap test adds
        // only the item's width.
        x += size.width() + m_horizontalSpacing;
        lineHeight = std::max(lineHeight, size.height());
        lineEmpty = false;
    }
    const QMargins margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace tallyscope
