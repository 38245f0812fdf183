/*
 * Holds keys with their runs and optional users as a table of two or three columns, with the users
 * column present only when users is non-empty. setRows chooses between a full reset and a
 * dataChanged over every cell. It resets only when the row count or the presence of users changes,
 * so otherwise views keep their selection and scroll. Display text goes through the stored locale,
 * while sortRole gives the raw key or number, which tableRowsText writes out as tab-separated
 * lines.
 */
#include "widgets/charts/count_table_model.h"

namespace tallyscope {

CountTableModel::CountTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers{QString(), QString(), QString()} {}

void CountTableModel::setRows(QStringList keys, QList<qint64> runs, QList<qint64> users) {
    // runs is padded with zeros or cut to the key count. users is resized only when given, so an
    // empty users list stays empty and drops the third column.
    runs.resize(keys.size());
    if (!users.isEmpty()) {
        users.resize(keys.size());
    }
    const bool sameShape = keys.size() == m_keys.size() && users.isEmpty() == m_users.isEmpty();
    if (!sameShape) {
        beginResetModel();
    }
    m_keys = std::move(keys);
    m_runs = std::move(runs);
    m_users = std::move(users);
    if (!sameShape) {
        endResetModel();
    } else if (!m_keys.isEmpty()) {
        // A same-shape model with no rows has no cells to report.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void CountTableModel::setHeaders(const QString& key, const QString& runs, const QString& users) {
    const QStringList headers{key, runs, users};
    if (headers == m_headers) {
        return;
    }
    m_headers = headers;
    // Announced only for the columns that currently exist.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CountTableModel::setLocale(const QLocale& locale) {
    if (locale == m_locale) {
        return;
    }
    m_locale = locale;
    if (!m_keys.isEmpty()) {
        // Only the number columns' display text depends on the locale, so the key column and the
        // other roles are left out of the signal.
        Q_EMIT dataChanged(index(0, runsColumn), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole});
    }
}

int CountTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

int CountTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return hasUsers() ? 3 : 2;
}

QVariant CountTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto row = static_cast<qsizetype>(index.row());
    if (index.column() == keyColumn) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == sortRole) {
            return m_keys.at(row);
        }
        return {};
    }
    // Any column other than key and runs reads users, which exists only when columnCount is 3.
    const qint64 value = index.column() == runsColumn ? m_runs.at(row) : m_users.at(row);
    switch (role) {
    case Qt::DisplayRole:
        return m_locale.toString(value);
    case sortRole:
        return value;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CountTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside the current columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return m_headers.at(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue((section == keyColumn ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter);
    }
    return {};
}

QString tableRowsText(const QAbstractItemModel& model, const QList<int>& rows) {
    const int columns = model.columnCount();
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < columns; ++column) {
        cells << model.headerData(column, Qt::Horizontal).toString();
    }
    lines << cells.join(u'\t');
    for (const int row : rows) {
        cells.clear();
        for (int column = 0; column < columns; ++column) {
            // A tab or line break inside a name would split its row for the reader.
            QString cell = model.index(row, column).data(CountTableModel::sortRole).toString();
            cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
            cells << cell;
        }
        lines << cells.join(u'\t');
    }
    // The text ends with a line break, so even header-only text is one complete line.
    return lines.join(u'\n') + u'\n';
}

} // namespace tallyscope
