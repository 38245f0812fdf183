#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

namespace tallyscope {

// The rows a chart draws, as a table: the key (month, day, application or OS), its runs and,
// where the chart knows them, its distinct users. The chart takes its bars or slices from here
// and its "Table" view shows the same object, so both always agree.
//
// Numbers are shown in the locale's format and sort by value (sortRole); new rows of the same
// shape only change the cells, so a view keeps its selection and scroll position.
class CountTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { keyColumn, runsColumn, usersColumn };
    // The plain value of a cell: the key text or the number.
    static constexpr int sortRole = Qt::UserRole + 1;

    explicit CountTableModel(QObject* parent = nullptr);

    // users is empty when the chart has none, else as long as keys; runs as long as keys.
    void setRows(QStringList keys, QList<qint64> runs, QList<qint64> users = {});
    void setHeaders(const QString& key, const QString& runs, const QString& users);
    void setLocale(const QLocale& locale);

    const QStringList& keys() const { return m_keys; }
    const QList<qint64>& runs() const { return m_runs; }
    const QList<qint64>& users() const { return m_users; }
    bool hasUsers() const { return !m_users.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_keys;
    QList<qint64> m_runs;
    QList<qint64> m_users;
    QStringList m_headers;
    QLocale m_locale;
};

// The rows of model (a table such as CountTableModel, or a proxy over one) as tab-separated
// lines under a line of the column titles, each cell's sortRole value in plain text, so a
// spreadsheet reads the numbers as numbers. rows in the order given; one line each.
QString tableRowsText(const QAbstractItemModel& model, const QList<int>& rows);

} // namespace tallyscope
