/*
 * Turns the dashboard's runs command, summary cards, user list and chart activations into a
 * RecordFilter and pushes a runs page for it through the page's navigator. Card, user and chart
 * handlers narrow the filter of the shown request to the activated year or key; the runs command
 * takes the filter the view model asks for. Chart clicks are noted in m_click before their
 * activation arrives, so figureView can give back the view shown at that click. open builds each
 * RunsPage with the shared clock and picker and keeps a guarded pointer to it.
 */
#include "screens/runs_opener.h"

#include "data/aggregates/figure_runs.h"
#include "frame/navigation/orv_navigator.h"
#include "screens/dashboard_actions.h"
#include "screens/dashboard_page.h"
#include "screens/runs_page.h"
#include "view/dashboard_view_model.h"
#include "widgets/appbar/command_action.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/runs/run_table_view.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"

namespace tallyscope {

RunsOpener::RunsOpener(DashboardPage* page, DashboardViewModel* view, DashboardActions* actions,
                       std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent)
    , m_page(page)
    , m_view(view)
    , m_clock(std::move(clock)) {
    // The command opens what the view model currently asks for, which may be newer than the
    // figures on screen.
    connect(actions->showRuns(), &QAction::triggered, this, [this] { open(m_view->filter()); });
    // A figure stands for the view it was counted for, which a newer request may not have
    // replaced yet.
    connect(page->summaryRow(), &SummaryRow::cardActivated, this,
            [this](std::optional<qint64> year) {
                // A card without a year opens the whole shown view; with a year, runsOfYear
                // narrows it, and when it gives nothing no page opens.
                const RecordFilter& shown = m_view->shownRequest().filter;
                if (!year) {
                    open(shown);
                } else if (const std::optional<RecordFilter> ofYear = runsOfYear(shown, *year)) {
                    open(*ofYear);
                }
            });
    connect(page->userList(), &UserList::userActivated, this,
            [this](const std::optional<QString>& user) {
                // user is passed on as it is, empty included, to be narrowed along
                // selectionDimension.
                open(runsOfKey(m_view->shownRequest().filter, selectionDimension, user));
            });

    // The page's own connections, made before these, have passed a click on to the view model.
    const auto noteClick = [this](const QObject* chart) {
        // Each chart gets its own handler so the note records which chart it was; both the shown
        // and the asked filter are kept so that figureView can later tell whether the view moved
        // on.
        return [this, chart](const QString& key) {
            m_click = Click{.chart = chart,
                            .key = key,
                            .shown = m_view->shownRequest().filter,
                            .asked = m_view->filter()};
        };
    };
    MonthlyChart* time = page->monthlyChart();
    connect(time, &CountBarChart::barClicked, this, noteClick(time));
    connect(time, &CountBarChart::barActivated, this, [this, time](const QString& key) {
        // A time key that runsOfTimeKey cannot turn into a filter opens nothing.
        if (const std::optional<RecordFilter> ofKey = runsOfTimeKey(figureView(time, key), key)) {
            open(*ofKey);
        }
    });
    TopAppsChart* apps = page->topAppsChart();
    connect(apps, &CountBarChart::barClicked, this, noteClick(apps));
    connect(apps, &CountBarChart::barActivated, this, [this, apps](const QString& key) {
        open(runsOfKey(figureView(apps, key), Dimension::app, key));
    });
    OsPieChart* os = page->osPieChart();
    connect(os, &OsPieChart::sliceClicked, this, noteClick(os));
    connect(os, &OsPieChart::sliceActivated, this, [this, os](const QString& key) {
        open(runsOfKey(figureView(os, key), Dimension::os, key));
    });
}

const RecordFilter& RunsOpener::figureView(const QObject* chart, const QString& key) const {
    // The noted view is used only for the same chart and key, and only while the asked filter is
    // still the one noted: a filter changed between click and activation makes it fall back to the
    // current shown filter. The reference points into m_click or the view model and holds only
    // until either changes.
    if (m_click && m_click->chart == chart && m_click->key == key &&
        m_click->asked == m_view->filter()) {
        return m_click->shown;
    }
    return m_view->shownRequest().filter;
}

void RunsOpener::setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker) {
    m_picker = std::move(picker);
}

RunsPage* RunsOpener::runsPage() const {
    return m_opened;
}

void RunsOpener::open(const RecordFilter& filter) {
    // Nothing opens without a source or a navigator, nor while the last opened page is still on
    // top, so a repeated activation does not stack a second page.
    OrvNavigator* navigator = OrvNavigator::of(m_page);
    if (!m_view->source() || navigator == nullptr ||
        (m_opened && navigator->currentPage() == m_opened.data())) {
        return;
    }
    // m_picker and m_clock are passed as they are; RunsPage fills in its own defaults for null
    // ones.
    m_opened = new RunsPage(
        {.source = m_view->source(), .filter = filter, .picker = m_picker, .clock = m_clock});
    navigator->push(m_opened);
    // The focus was on the dashboard, now hidden: the table takes it, so that the keys (Escape
    // back, Ctrl+C, moving through the rows) work at once.
    m_opened->table()->setFocus(Qt::OtherFocusReason);
}

} // namespace tallyscope
