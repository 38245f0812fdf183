#pragma once

#include <QTableView>

class QSortFilterProxyModel;

namespace tallyscope {

class CountTableModel;

// The table of a chart's rows: sortable by any column (numbers by value), whole rows selected,
// and Ctrl+C copying the selected rows, in the order shown, as tab-separated text with the column
// titles first. Unsorted it shows the chart's own order. A double-click on a row, or Enter on the
// current one, reports the row's key, as a double-click on the chart's bar or slice does.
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

Q_SIGNALS:
    // The user double-clicked the row of key or pressed Enter on it.
    void rowActivated(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate(const QModelIndex& index);

    CountTableModel* m_model;
    QSortFilterProxyModel* m_proxy;
};

} // namespace tallyscope
