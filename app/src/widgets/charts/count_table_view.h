#pragma once

#include <QTableView>

class QSortFilterProxyModel;

namespace tallyscope {

class CountTableModel;

// The table of a chart's rows: sortable by any column (numbers by value), whole rows selected,
// and Ctrl+C copying the selected rows, in the order shown, as tab-separated text with the column
// titles first. Unsorted it shows the chart's own order.
class CountTableView : public QTableView {
    Q_OBJECT

public:
    explicit CountTableView(CountTableModel* model, QWidget* parent = nullptr);

    CountTableModel* countModel() const { return m_model; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }

    // The selected rows as the copy puts them on the clipboard; the header line alone when
    // nothing is selected.
    QString selectedRowsText() const;
    void copySelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CountTableModel* m_model;
    QSortFilterProxyModel* m_proxy;
};

} // namespace tallyscope
