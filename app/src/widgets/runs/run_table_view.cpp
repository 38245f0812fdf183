/*
 * Draws a RunTableModel as a custom item view in which every row has the same height, m_rowHeight,
 * and the vertical scroll bar counts rows, so its value is the first visible row and every pixel
 * position is computed from it without per-row geometry. A child QHeaderView gives column
 * positions, widths and the horizontal offset; changing its sort indicator calls the model's sort,
 * and the indicator is set back from the model's order whenever a list is shown or listing fails.
 * paintEvent paints only the visible rows through the item delegates, the time column with
 * TimeDelegate. copySelection turns the selection into row ranges, asks the model for their text
 * and puts it on the clipboard when it is ready.
 */
#include "widgets/runs/run_table_view.h"

#include "frame/themes/orv_typography.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/runs/when_finished.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>
#include <limits>

namespace tallyscope {

namespace {

// Times in the mono face, so that their digits line up row under row.
class TimeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Also used by measureRows, so the time column's fixed width is measured in the face it is
    // drawn in.
    static QFont monoOf(QFont font) {
        font.setFamily(QString::fromLatin1(OrvTypography::monoFamily));
        font.setStyleHint(QFont::Monospace);
        return font;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = monoOf(option->font);
        // The metrics follow the font, since the style measures and elides text with the option's
        // fontMetrics.
        option->fontMetrics = QFontMetrics(option->font);
    }
};

} // namespace

RunTableView::RunTableView(QWidget* parent)
    : QAbstractItemView(parent)
    , m_header(new QHeaderView(Qt::Horizontal, this)) {
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setAlternatingRowColors(true);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(true);
    m_header->setHighlightSections(false);
    m_header->setMinimumSectionSize(60);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFocusPolicy(Qt::NoFocus);
    // A new width changes the horizontal scroll range and the cell rectangles, hence both calls.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) {
                // A section of -1 means the indicator was cleared.
                if (m_model != nullptr && section >= 0) {
                    m_model->sort(section, order);
                }
            });
    setItemDelegateForColumn(RunTableModel::timeColumn, new TimeDelegate(this));
    // Sets m_rowHeight before any geometry or painting divides by it.
    measureRows();
}

void RunTableView::setModel(QAbstractItemModel* model) {
    // Only a RunTableModel is accepted; the assert catches any other model.
    m_model = qobject_cast<RunTableModel*>(model);
    Q_ASSERT(model == nullptr || m_model != nullptr);
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
    if (m_model != nullptr) {
        // The indicator follows the rows shown: a new view's default order, or the old order
        // again when sorting failed.
        const auto showOrder = [this] {
            // Blocked so setting the indicator does not emit sortIndicatorChanged and request the
            // same sort again.
            const QSignalBlocker quiet(m_header);
            m_header->setSortIndicator(RunTableModel::columnOf(m_model->order()),
                                       m_model->order().descending ? Qt::DescendingOrder
                                                                   : Qt::AscendingOrder);
        };
        connect(m_model, &RunTableModel::listChanged, this, showOrder);
        connect(m_model, &RunTableModel::failed, this, showOrder);
        showOrder();
        // The time as wide as its longest text; the names share the rest.
        m_header->setSectionResizeMode(QHeaderView::Stretch);
        m_header->setSectionResizeMode(RunTableModel::timeColumn, QHeaderView::Fixed);
        // The header has its columns only now, so the time column can be given its width.
        measureRows();
    }
    updateGeometries();
}

int RunTableView::firstVisibleRow() const {
    // The scroll bar's range is in rows (see updateGeometries), so its value is a row index.
    return verticalScrollBar()->value();
}

int RunTableView::visibleRows() const {
    // A partly shown last row is not counted, and the minimum of 1 keeps paging and scroll ranges
    // from using zero.
    return std::max(1, viewport()->height() / m_rowHeight);
}

qint64 RunTableView::rowAtY(int y) const {
    // Division rounds toward zero, so negative y is floored by hand: with a row height of 20, y =
    // -1 gives -1 and y = -21 gives -2, where plain division would give 0 and -1.
    const int offset = y >= 0 ? y / m_rowHeight : -1 - (-1 - y) / m_rowHeight;
    return qint64(firstVisibleRow()) + offset;
}

QRect RunTableView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model()) {
        return {};
    }
    // Computed in 64 bits since row times height overflows int with millions of rows; a rectangle
    // far off screen is returned empty, with room left for QRect's own arithmetic.
    const qint64 top = (qint64(index.row()) - firstVisibleRow()) * m_rowHeight;
    if (top < std::numeric_limits<int>::min() / 2 || top > std::numeric_limits<int>::max() / 2) {
        return {};
    }
    return QRect(m_header->sectionViewportPosition(index.column()), int(top),
                 m_header->sectionSize(index.column()), m_rowHeight);
}

void RunTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int shown = visibleRows();
    int first = firstVisibleRow();
    switch (hint) {
    case PositionAtTop:
        first = row;
        break;
    case PositionAtBottom:
        // With 10 rows shown, row 50 at the bottom means first row 41.
        first = row - shown + 1;
        break;
    case PositionAtCenter:
        first = row - shown / 2;
        break;
    case EnsureVisible:
        if (row < first) {
            first = row;
        } else if (row >= first + shown) {
            first = row - shown + 1;
        }
        break;
    }
    // QScrollBar clamps the value to its range, so rows near either end need no check here.
    verticalScrollBar()->setValue(first);
    // And the column, as far as it fits.
    const int left = m_header->sectionPosition(index.column());
    const int right = left + m_header->sectionSize(index.column());
    QScrollBar* across = horizontalScrollBar();
    if (left < across->value()) {
        across->setValue(left);
    } else if (right > across->value() + viewport()->width()) {
        // A column wider than the viewport is aligned by its left edge.
        across->setValue(std::min(left, right - viewport()->width()));
    }
}

QModelIndex RunTableView::indexAt(const QPoint& point) const {
    if (model() == nullptr || point.y() < 0) {
        return {};
    }
    const qint64 row = rowAtY(point.y());
    const int column = m_header->logicalIndexAt(point.x());
    // Rows past the end, such as the empty space under a short list, give no index.
    if (row >= model()->rowCount() || column < 0) {
        return {};
    }
    return model()->index(int(row), column);
}

QModelIndex RunTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    if (model() == nullptr || model()->rowCount() == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    // 64 bits so a page down near INT_MAX cannot overflow before the clamp below.
    qint64 row = current.isValid() ? current.row() : firstVisibleRow();
    int column = current.isValid() ? current.column() : 0;
    const int last = model()->rowCount() - 1;
    switch (cursorAction) {
    case MoveUp:
        // Without a current index, Up and Down pick the first visible row rather than moving from
        // it.
        row -= current.isValid() ? 1 : 0;
        break;
    case MoveDown:
        row += current.isValid() ? 1 : 0;
        break;
    case MovePageUp:
        row -= visibleRows();
        break;
    case MovePageDown:
        row += visibleRows();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = last;
        break;
    case MoveLeft:
        column = std::max(0, column - 1);
        break;
    case MoveRight:
        column = std::min(model()->columnCount() - 1, column + 1);
        break;
    case MoveNext:
    case MovePrevious:
        // Tab moves are not used for cell navigation here.
        return {};
    }
    return model()->index(int(std::clamp<qint64>(row, 0, last)), column);
}

int RunTableView::horizontalOffset() const {
    return m_header->offset();
}

int RunTableView::verticalOffset() const {
    const qint64 offset = qint64(firstVisibleRow()) * m_rowHeight;
    // In pixels, capped so a very long list cannot overflow int.
    return int(std::min<qint64>(offset, std::numeric_limits<int>::max() / 2));
}

bool RunTableView::isIndexHidden(const QModelIndex&) const {
    return false;
}

void RunTableView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (model() == nullptr || model()->rowCount() == 0 || selectionModel() == nullptr) {
        return;
    }
    // Only the vertical extent counts: the rows it touches, clamped into the list, are selected
    // whole through the Rows flag.
    const QRect normal = rect.normalized();
    const int last = model()->rowCount() - 1;
    const int top = int(std::clamp<qint64>(rowAtY(normal.top()), 0, last));
    const int bottom = int(std::clamp<qint64>(rowAtY(normal.bottom()), 0, last));
    const QItemSelection rows(model()->index(top, 0),
                              model()->index(bottom, model()->columnCount() - 1));
    selectionModel()->select(rows, command | QItemSelectionModel::Rows);
}

QRegion RunTableView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int first = firstVisibleRow();
    // Ranges are clipped to the visible rows plus one, so selecting millions of rows does not
    // build huge rectangles.
    const int end = first + visibleRows() + 1;
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), end);
        if (top > bottom) {
            continue;
        }
        const int left = m_header->sectionViewportPosition(range.left());
        const int right =
            m_header->sectionViewportPosition(range.right()) + m_header->sectionSize(range.right());
        region += QRect(QPoint(left, (top - first) * m_rowHeight),
                        QPoint(right - 1, (bottom - first + 1) * m_rowHeight - 1));
    }
    return region;
}

void RunTableView::measureRows() {
    // Every row is as high as one line of the view's font with the style's item margins.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("0");
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A sample text of "0" makes the style size a one-line item with its margins.
    const QSize item = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    // The minimum of 1 guards the divisions in visibleRows and rowAtY.
    m_rowHeight = std::max({item.height(), fontMetrics().height() + 8, 1});
    if (m_header->count() > RunTableModel::timeColumn) {
        const QFontMetrics mono(TimeDelegate::monoOf(font()));
        m_header->resizeSection(
            RunTableModel::timeColumn,
            mono.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000000 UTC")) + 24);
    }
}

void RunTableView::updateGeometries() {
    // The header sits in the viewport's top margin, above the rows.
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    const int rows = model() != nullptr ? model()->rowCount() : 0;
    const int shown = visibleRows();
    QScrollBar* down = verticalScrollBar();
    // The last first row is rows - shown, so the last row ends at the bottom: 1000 rows with 25
    // shown gives a range of 0 to 975.
    down->setRange(0, std::max(0, rows - shown));
    down->setPageStep(shown);
    down->setSingleStep(1);
    QScrollBar* across = horizontalScrollBar();
    // Horizontal scrolling is in pixels, over the header's full length.
    across->setRange(0, std::max(0, m_header->length() - area.width()));
    across->setPageStep(area.width());
    across->setSingleStep(20);
    m_header->setOffset(across->value());
    QAbstractItemView::updateGeometries();
}

// Rows are placed from the scroll value at each paint, so the whole viewport is repainted instead
// of scrolled; only the header needs the new horizontal offset.
void RunTableView::scrollContentsBy(int dx, int) {
    if (dx != 0) {
        m_header->setOffset(horizontalScrollBar()->value());
    }
    viewport()->update();
}

void RunTableView::paintEvent(QPaintEvent* event) {
    if (model() == nullptr) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool focused = hasFocus();
    const QModelIndex current = currentIndex();
    const int rows = model()->rowCount();
    const int first = firstVisibleRow();
    // One extra row covers the partly shown row at the bottom, limited to the rows there are.
    const int end = std::min<qint64>(rows, qint64(first) + visibleRows() + 1);
    const QRect dirty = event->rect();
    for (int row = first; row < end; ++row) {
        const int top = (row - first) * m_rowHeight;
        // Rows, and below cells, outside the region to repaint are skipped.
        if (top > dirty.bottom() || top + m_rowHeight <= dirty.top()) {
            continue;
        }
        const bool selected =
            selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
        // Sections are walked in visual order, so moved columns are drawn where the header shows
        // them.
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int column = m_header->logicalIndex(visual);
            if (m_header->isSectionHidden(column)) {
                continue;
            }
            const QModelIndex index = model()->index(row, column);
            QStyleOptionViewItem option = base;
            option.rect = QRect(m_header->sectionViewportPosition(column), top,
                                m_header->sectionSize(column), m_rowHeight);
            if (!option.rect.intersects(dirty)) {
                continue;
            }
            option.state |= QStyle::State_Enabled;
            if (selected) {
                option.state |= QStyle::State_Selected;
            }
            if (focused && index == current) {
                option.state |= QStyle::State_HasFocus;
            }
            if (alternatingRowColors() && row % 2 == 1) {
                option.features |= QStyleOptionViewItem::Alternate;
            }
            // The row's own background (alternate rows), as QTableView draws it under each cell.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

void RunTableView::keyPressEvent(QKeyEvent* event) {
    // Copy is handled here to put whole rows, as text from the model, on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void RunTableView::changeEvent(QEvent* event) {
    // Row height and the time column's width depend on font and style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureRows();
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void RunTableView::reset() {
    QAbstractItemView::reset();
    // The old scroll position belongs to the old list and order, so the view returns to the top.
    verticalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
}

void RunTableView::copySelection() {
    if (m_model == nullptr || selectionModel() == nullptr) {
        return;
    }
    // The selected rows as stretches in row order, cut at maxCopiedRows.
    QList<QPair<qint64, qint64>> stretches;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Sorting by first row puts the stretches in row order; ranges may overlap, and coveredTo
        // counts each row once.
        stretches << qMakePair(qint64(range.top()), qint64(range.height()));
    }
    std::sort(stretches.begin(), stretches.end());
    RunTableModel::RowRanges ranges;
    qint64 selected = 0;
    qint64 taken = 0;
    qint64 coveredTo = -1; // ranges of several columns may overlap
    for (auto [first, count] : stretches) {
        // Stretches 10 (5 rows) and 12 (10 rows) give rows 10 to 14, then 15 to 21: 12 rows.
        const qint64 from = std::max(first, coveredTo + 1);
        const qint64 to = first + count - 1;
        if (from > to) {
            continue;
        }
        // Counts every selected row, while taken stops at maxCopiedRows, so copied can tell that
        // the copy was cut.
        selected += to - from + 1;
        const qint64 take = std::min(to - from + 1, maxCopiedRows - taken);
        if (take > 0) {
            ranges << qMakePair(from, take);
            taken += take;
        }
        coveredTo = to;
    }
    // The text may come later from a remote list; the guard lets the signals be skipped if the
    // view is gone by then, while the clipboard is still set.
    const QPointer<RunTableView> self(this);
    whenFinished(m_model->rowsText(ranges), this,
                 [self, taken, selected](const QFuture<QString>& text) {
                     try {
                         QGuiApplication::clipboard()->setText(text.result());
                         if (self) {
                             Q_EMIT self->copied(taken, selected);
                         }
                     } catch (const std::exception& e) {
                         if (self) {
                             Q_EMIT self->copyFailed(QString::fromUtf8(e.what()));
                         }
                     }
                 });
}

} // namespace tallyscope
