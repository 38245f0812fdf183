/*
 * Keeps the user-list rows: row 0 is the all-users entry, row 1 the divider, and from row 2 there
 * is one row per entry of the counts, in their order, with a hash from each name to its row.
 * setCounts resets the model when the list of names differs. Otherwise it only emits dataChanged
 * for changed counts and, when the total moved, for the all-users row. The selection is stored as
 * a name and turned into a row on every read, so setSelectedUser repaints only the old and the new
 * highlighted rows.
 */
#include "widgets/users/user_list_model.h"

#include <algorithm>

namespace tallyscope {

UserListModel::UserListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void UserListModel::setCounts(TextCounts counts) {
    qint64 total = 0;
    for (const auto& [user, count] : counts) {
        total += count;
    }
    // Counts are ignored here: the lists match only with equal length and the same name at every
    // position, so [a:5, b:3] against [a:5, b:4] keeps the users, while [b:3, a:5] resets.
    const bool sameUsers =
        std::equal(counts.cbegin(), counts.cend(), m_counts.cbegin(), m_counts.cend(),
                   [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameUsers) {
        beginResetModel();
        m_counts = std::move(counts);
        m_rows.clear();
        // m_rows is rebuilt only on a reset; the in-place path keeps every name at its row, so the
        // hash stays valid there.
        m_rows.reserve(static_cast<qsizetype>(m_counts.size()));
        for (std::size_t i = 0; i < m_counts.size(); ++i) {
            m_rows.insert(m_counts[i].first, firstUserRow + static_cast<int>(i));
        }
        m_total = total;
        endResetModel();
        return;
    }
    // One span covers every changed row, including unchanged rows between them: changes at users 1
    // and 4 report rows 3 to 6.
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i].second != m_counts[i].second) {
            const int row = firstUserRow + static_cast<int>(i);
            first = first < 0 ? row : first;
            last = row;
        }
    }
    m_counts = std::move(counts);
    if (first >= 0) {
        emit dataChanged(index(first), index(last), {CountRole});
    }
    // The all-users row shows the total, so it is notified only when the sum moved.
    if (total != m_total) {
        m_total = total;
        notifyRow(allUsersRow, {CountRole});
    }
}

void UserListModel::setSelectedUser(std::optional<QString> user) {
    if (user == m_selected) {
        return;
    }
    // Both rows are read around the change because selectedRow derives the row from m_selected; a
    // selected user missing from the counts gives -1, which notifyRow skips.
    const int before = selectedRow();
    m_selected = std::move(user);
    const int after = selectedRow();
    notifyRow(before, {SelectedRole});
    if (after != before) {
        notifyRow(after, {SelectedRole});
    }
}

void UserListModel::setAllUsersName(const QString& name) {
    if (name == m_allUsersName) {
        return;
    }
    m_allUsersName = name;
    notifyRow(allUsersRow, {Qt::DisplayRole});
}

int UserListModel::rowOf(const QString& user) const {
    return m_rows.value(user, -1);
}

int UserListModel::selectedRow() const {
    return m_selected ? rowOf(*m_selected) : allUsersRow;
}

int UserListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : firstUserRow + static_cast<int>(m_counts.size());
}

QVariant UserListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int row = index.row();
    const Kind kind = row == allUsersRow  ? Kind::allUsers
                      : row == dividerRow ? Kind::divider
                                          : Kind::user;
    if (role == KindRole) {
        return static_cast<int>(kind);
    }
    if (kind == Kind::divider) {
        return {};
    }
    const auto* entry =
        kind == Kind::user ? &m_counts[static_cast<std::size_t>(row - firstUserRow)] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        return entry ? entry->first : m_allUsersName;
    case CountRole:
        return entry ? entry->second : m_total;
    case SelectedRole:
        return row == selectedRow();
    case UserNameRole:
        return entry ? QVariant(entry->first) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags UserListModel::flags(const QModelIndex& index) const {
    // The divider gets no flags, so the view can neither focus nor pick it; other rows lack
    // ItemIsSelectable because the selection lives in the model.
    if (!index.isValid() || index.row() == dividerRow) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> UserListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(CountRole, "count");
    names.insert(SelectedRole, "selected");
    names.insert(UserNameRole, "userName");
    return names;
}

void UserListModel::notifyRow(int row, const QList<int>& roles) {
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row), index(row), roles);
    }
}

} // namespace tallyscope
