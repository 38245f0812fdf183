#pragma once

#include "data/aggregates/dashboard_data.h"
#include "state/orv_component.h"
#include "widgets/users/user_search_model.h"

#include <QString>

#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;

namespace tallyscope {

class OrvButton;
class UserListModel;
class UserTileDelegate;

// The column of users through which the dashboard is narrowed to one user: the all-users entry
// with the total, a divider, then every user with their runs, most runs first. A tap reports
// the tile's user (nothing for all users) by userSelected, also for the tile already selected;
// the list shows the selection it is given and chooses none itself.
//
// Above the list, a search field narrows it to the users whose name holds the query (ignoring
// case and accents), and two buttons order it by runs or by name; the all-users entry and the
// divider always stay first. Typing never selects: only a tap or Enter on a row reports it.
// Down in the field moves into the list, Up and Down move the current row, Escape in the
// field clears the query.
//
// One QListView over a UserSearchModel over a UserListModel with a painting delegate, made
// once: new counts, a new selection, a theme or a language switch update the rows in place, so
// the list keeps its query, order, scroll position and selection, and ten thousand users cost
// no more than a screenful.
class UserList : public OrvComponent {
    Q_OBJECT

public:
    explicit UserList(QWidget* parent = nullptr);

    void setCounts(TextCounts counts);
    void setSelectedUser(std::optional<QString> user);

    QListView* view() const { return m_view; }
    UserListModel* model() const { return m_model; }
    // The rows the view shows.
    UserSearchModel* searchModel() const { return m_search; }
    QLineEdit* searchField() const { return m_field; }
    // "3 of 120 users" while a query is typed.
    QLabel* matchesLabel() const { return m_matches; }
    // "No users found" when the query matches nobody.
    QLabel* noMatchesLabel() const { return m_noMatches; }
    OrvButton* sortByRunsButton() const { return m_byRuns; }
    OrvButton* sortByNameButton() const { return m_byName; }
    UserTileDelegate* delegate() const { return m_delegate; }

Q_SIGNALS:
    // The user tapped a tile or pressed Enter on it: its user, nothing for all users.
    void userSelected(const std::optional<QString>& user);
    // The user double-clicked a tile (after its tap): its user, nothing for all users.
    void userActivated(const std::optional<QString>& user);

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    void refreshTexts();
    void refreshLook();
    // The match count, the empty note and the order buttons after the rows changed.
    void refreshState();
    void placeNoMatches();
    void sortBy(UserSearchModel::Order order);
    bool fieldKey(QKeyEvent* key);
    bool listKey(QKeyEvent* key);
    // The next row from the current one that can be selected, or -1.
    int nextSelectableRow(int step) const;
    void tapped(const QModelIndex& index);
    void activated(const QModelIndex& index);

    QLineEdit* m_field;
    OrvButton* m_byRuns;
    OrvButton* m_byName;
    QLabel* m_matches;
    QLabel* m_noMatches;
    QListView* m_view;
    UserListModel* m_model;
    UserSearchModel* m_search;
    UserTileDelegate* m_delegate;
};

} // namespace tallyscope
