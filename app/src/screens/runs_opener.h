#pragma once

#include "data/aggregates/record_filter.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace tallyscope {

class Clock;
class DashboardActions;
class DashboardPage;
class DashboardViewModel;
class RunsPage;
class SaveLocationPicker;

// Opens the runs page above the dashboard: the runs of what is in view from the runs command,
// and the runs behind a figure the user activates (a summary card, a user of the list, a bar of
// the time or applications chart, a slice or legend entry of the systems chart, a row of a
// chart's table), so that their number is the figure shown. The dashboard stays underneath as it
// was; one runs page at a time.
//
// A figure stands for the view it was counted for, the one shown. A double-click on a chart
// first clicks, which may change the view (and, once counted, the chart) before the second
// press: the activation that follows a click of the same key is taken in the view shown at that
// click, as long as nothing else has changed the view since.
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
    // A chart's click: which chart, its key, the view shown then and the view it asked for.
    struct Click {
        const QObject* chart;
        QString key;
        RecordFilter shown;
        RecordFilter asked;
    };

    // The view the figure of key on chart was counted for.
    const RecordFilter& figureView(const QObject* chart, const QString& key) const;

    DashboardPage* m_page;
    DashboardViewModel* m_view;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<SaveLocationPicker> m_picker;
    QPointer<RunsPage> m_opened;
    std::optional<Click> m_click;
};

} // namespace tallyscope
