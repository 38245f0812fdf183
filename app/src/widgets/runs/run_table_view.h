#pragma once

#include <QAbstractItemView>

class QHeaderView;

namespace tallyscope {

class RunTableModel;

// A table of millions of rows of one height, over a RunTableModel. QTableView keeps 8 bytes a
// row in its vertical header and takes about a second to take on ten million rows; this view
// keeps nothing per row and paints only the rows in sight. Its vertical scroll bar counts rows.
//
// Whole rows are selected (click, Shift and Ctrl, the keyboard, Ctrl+A); Ctrl+C copies the
// selected rows, at most maxCopiedRows of them, as tab-separated text under the column titles.
// A click on a column title sorts by it (the model's initial order for that column first,
// again to reverse); the model keeps showing the old order until the new one is ready.
class RunTableView : public QAbstractItemView {
    Q_OBJECT

public:
    static constexpr qint64 maxCopiedRows = 100'000;

    explicit RunTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    RunTableModel* runModel() const { return m_model; }
    QHeaderView* header() const { return m_header; }

    int rowHeight() const { return m_rowHeight; }
    int firstVisibleRow() const;
    // Rows that fit the viewport whole.
    int visibleRows() const;

    // Copies the selected rows to the clipboard, in row order; asynchronous where the model's
    // list must fetch them.
    void copySelection();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

Q_SIGNALS:
    // The clipboard holds the text of `copied` rows; fewer than `selected` when the selection
    // was larger than maxCopiedRows.
    void copied(qint64 copied, qint64 selected);
    void copyFailed(const QString& message);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reset() override;

private:
    // The row under a viewport y, unclamped.
    qint64 rowAtY(int y) const;
    void measureRows();

    RunTableModel* m_model = nullptr;
    QHeaderView* m_header;
    int m_rowHeight = 24;
};

} // namespace tallyscope
