#include "widgets/charts/count_table_view.h"

#include "widgets/charts/count_table_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace tallyscope {

CountTableView::CountTableView(CountTableModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_proxy(new QSortFilterProxyModel(this)) {
    m_proxy->setSourceModel(model);
    m_proxy->setSortRole(CountTableModel::sortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortLocaleAware(true);
    setModel(m_proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    setSortingEnabled(true);
    // Enabling sorting sorts by the first column; the chart's order comes first.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Not activated(), which some platforms give for a single click: a click selects rows to copy.
    connect(this, &QAbstractItemView::doubleClicked, this, &CountTableView::activate);
}

void CountTableView::activate(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const QModelIndex row = m_proxy->mapToSource(index);
    // A receiver may give the chart new rows; it gets its own copy of the key.
    const QString key = m_model->keys().at(row.row());
    Q_EMIT rowActivated(key);
}

QString CountTableView::selectedRowsText() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return tableRowsText(*m_proxy, rows);
}

void CountTableView::copySelection() const {
    QGuiApplication::clipboard()->setText(selectedRowsText());
}

void CountTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        activate(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tallyscope
