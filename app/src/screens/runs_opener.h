#pragma once

#include "data/aggregates/record_filter.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tallyscope {

class Clock;
class DashboardActions;
class DashboardPage;
class DashboardViewModel;
class RunsPage;
class SaveLocationPicker;

// Opens the runs page above the dashboard: the runs of what is in view from the runs command,
// and the runs behind a figure the user activates (a summary card, a user of the list), so that
// their number is the figure shown. The dashboard stays underneath as it was; one runs page at
// a time.
class RunsOpener : public QObject {
    Q_OBJECT

public:
    // None of page, view and actions is owned; they outlive the opener.
    RunsOpener(DashboardPage* page, DashboardViewModel* view, DashboardActions* actions,
               std::shared_ptr<const Clock> clock, QObject* parent = nullptr);

    // Where the page's exports are saved: a file dialog unless a test sets a picker of its own.
    void setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker);

    // Pushes the runs page of filter, unless the dashboard has no source yet or a runs page is
    // on top already.
    void open(const RecordFilter& filter);
    // The page opened last, while it is there.
    RunsPage* runsPage() const;

private:
    DashboardPage* m_page;
    DashboardViewModel* m_view;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<SaveLocationPicker> m_picker;
    QPointer<RunsPage> m_opened;
};

} // namespace tallyscope
