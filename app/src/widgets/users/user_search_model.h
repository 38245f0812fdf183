#pragma once

#include <QCollator>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

namespace tallyscope {

class UserListModel;

// The user list as shown: the users whose name holds the query (case- and accent-insensitive),
// in runs order (the counts' own order) or by name (locale-aware, case- and accent-insensitive,
// equal names by runs). The all-users entry and the divider always stay first.
//
// Each name is folded once per set of users, so a keystroke over ten thousand users only
// compares strings.
class UserSearchModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum class Order { runs, name };

    explicit UserSearchModel(UserListModel* source, QObject* parent = nullptr);

    void setQuery(const QString& query);
    const QString& query() const { return m_query; }
    bool hasQuery() const { return !m_query.isEmpty(); }

    void setOrder(Order order);
    Order order() const { return m_order; }
    // The locale names are sorted in.
    void setCollatorLocale(const QLocale& locale);

    // The users shown, without the all-users entry and the divider.
    int matchCount() const;
    int userCount() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const QString& foldedName(int sourceRow) const;

    UserListModel* m_source;
    QString m_query;
    Order m_order = Order::runs;
    QCollator m_collator;
    // Folded names by source row; emptied whenever the source's users change.
    mutable std::vector<QString> m_folded;
};

} // namespace tallyscope
