#pragma once

#include "data/aggregates/dashboard_data.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <optional>

namespace tallyscope {

// The rows of the user list: the all-users entry with the total, a divider, then one row per
// user in the order of the counts. The selection is the caller's (by user name), not the view's.
//
// New counts over the same users in the same order only change the rows whose counts changed,
// so a view keeps its scroll position, hover and focus; other counts reset the model.
class UserListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind { allUsers, divider, user };
    enum Role {
        KindRole = Qt::UserRole + 1,
        CountRole,
        SelectedRole,
        // The user's name; null for the all-users entry and the divider.
        UserNameRole,
    };
    static constexpr int allUsersRow = 0;
    static constexpr int dividerRow = 1;
    static constexpr int firstUserRow = 2;

    explicit UserListModel(QObject* parent = nullptr);

    void setCounts(TextCounts counts);
    void setSelectedUser(std::optional<QString> user);
    void setAllUsersName(const QString& name);

    const TextCounts& counts() const { return m_counts; }
    const std::optional<QString>& selectedUser() const { return m_selected; }
    qint64 total() const { return m_total; }
    // The row of a user, or -1.
    int rowOf(const QString& user) const;
    // The highlighted row: the all-users entry, a user's, or -1 when the selected user is gone.
    int selectedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void notifyRow(int row, const QList<int>& roles);

    TextCounts m_counts;
    QHash<QString, int> m_rows;
    qint64 m_total = 0;
    std::optional<QString> m_selected;
    QString m_allUsersName;
};

} // namespace tallyscope
