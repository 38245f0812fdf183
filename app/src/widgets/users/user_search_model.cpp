/*
 * Filters and orders the user rows on top of a UserListModel. The two fixed rows always pass and
 * sort first; user rows pass when their folded name contains the folded query, and name order
 * compares folded names with a case-insensitive collator. Folded names are cached by source row,
 * emptied on the source's reset and rebuilt on the next lookup.
 */
#include "widgets/users/user_search_model.h"

#include "widgets/users/search_fold.h"
#include "widgets/users/user_list_model.h"

#include <algorithm>

namespace tallyscope {

UserSearchModel::UserSearchModel(UserListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Before the proxy handles the reset, so it filters with the new names.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_folded.clear(); });
    setSourceModel(source);
    // Counts and the highlight change in place; only the query and the order move rows.
    setDynamicSortFilter(false);
}

void UserSearchModel::setQuery(const QString& query) {
    // Compared after folding, so a query that folds to the current one does not filter again.
    QString folded = searchQuery(query);
    if (folded == m_query) {
        return;
    }
    m_query = std::move(folded);
    invalidateFilter();
}

void UserSearchModel::setOrder(Order order) {
    if (order == m_order) {
        return;
    }
    m_order = order;
    // Without a sort column the proxy keeps the source's order: exactly the counts' order.
    sort(order == Order::name ? 0 : -1);
}

void UserSearchModel::setCollatorLocale(const QLocale& locale) {
    if (locale == m_collator.locale()) {
        return;
    }
    m_collator.setLocale(locale);
    // Only name order uses the collator, so runs order needs no new sort.
    if (m_order == Order::name) {
        invalidate();
    }
}

int UserSearchModel::matchCount() const {
    // The two fixed rows always pass the filter, so 5 shown rows mean 3 matches.
    return std::max(0, rowCount() - UserListModel::firstUserRow);
}

int UserSearchModel::userCount() const {
    return static_cast<int>(m_source->counts().size());
}

bool UserSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (sourceParent.isValid()) {
        return false;
    }
    if (sourceRow < UserListModel::firstUserRow || m_query.isEmpty()) {
        return true;
    }
    return foldedName(sourceRow).contains(m_query);
}

bool UserSearchModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row();
    const int b = right.row();
    // A fixed row on either side keeps the source order, holding both fixed rows ahead of users;
    // equal folded names fall back to source row, which is runs order.
    if (a < UserListModel::firstUserRow || b < UserListModel::firstUserRow) {
        return a < b;
    }
    const int byName = m_collator.compare(foldedName(a), foldedName(b));
    return byName != 0 ? byName < 0 : a < b;
}

const QString& UserSearchModel::foldedName(int sourceRow) const {
    const TextCounts& counts = m_source->counts();
    // A size mismatch marks the cache stale, as after a reset; counts changed in place keep the
    // same names, so the cache stays valid then.
    if (m_folded.size() != counts.size()) {
        m_folded.clear();
        m_folded.reserve(counts.size());
        for (const auto& [user, count] : counts) {
            m_folded.push_back(searchFold(user));
        }
    }
    return m_folded[static_cast<std::size_t>(sourceRow - UserListModel::firstUserRow)];
}

} // namespace tallyscope
