#pragma once

#include "data/aggregates/dashboard_data.h"
#include "state/orv_component.h"

#include <QString>

#include <functional>
#include <optional>

class QListView;

namespace tallyscope {

class UserListModel;
class UserTileDelegate;

// The column of users through which the dashboard is narrowed to one user: the all-users entry
// with the total, a divider, then every user with their runs, most runs first. A tap reports
// the tile's user (nothing for all users) through onSelect, also for the tile already selected;
// the list shows the selection it is given and chooses none itself.
//
// One QListView over a UserListModel with a painting delegate, made once: new counts, a new
// selection, a theme or a language switch update the rows in place, so the list keeps its
// scroll position and ten thousand users cost no more than a screenful.
class UserList : public OrvComponent {
    Q_OBJECT

public:
    using OnSelect = std::function<void(const std::optional<QString>& user)>;

    explicit UserList(QWidget* parent = nullptr);

    void setCounts(TextCounts counts);
    void setSelectedUser(std::optional<QString> user);
    void setOnSelect(OnSelect onSelect);

    QListView* view() const { return m_view; }
    UserListModel* model() const { return m_model; }
    UserTileDelegate* delegate() const { return m_delegate; }

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();
    void refreshLook();
    void tapped(const QModelIndex& index);

    QListView* m_view;
    UserListModel* m_model;
    UserTileDelegate* m_delegate;
    OnSelect m_onSelect;
};

} // namespace tallyscope
