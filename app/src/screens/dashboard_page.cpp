/*
 * Assembles the dashboard screen once, in the constructor: the app bar's controls, the filter
 * chips and user list, and a scrolled column with the summary, the monthly chart and the two
 * charts side by side, all in a scaffold held to a minimum size. Widget signals go to the view
 * model (range, user, filters, narrowing to a time key), and the shared command actions drive
 * search focus, the theme toggle, the shortcut overlay and clearing filters. State changes from
 * the view model and the session only schedule a rebuild, which pushes selection, filters, range,
 * freshness and reload state into the widgets; new figures reach the charts through showCounts
 * instead. Texts are refreshed by rebuild, by a language change once mounted, and after new
 * counts, since the time chart's title depends on the time unit.
 */
#include "screens/dashboard_page.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"
#include "frame/cross_scroll/cross_scroll_view.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "screens/dashboard_actions.h"
#include "session/data_session.h"
#include "view/dashboard_title.h"
#include "view/dashboard_view_model.h"
#include "widgets/appbar/action_button.h"
#include "widgets/appbar/command_action.h"
#include "widgets/appbar/commands_menu_button.h"
#include "widgets/appbar/freshness_indicator.h"
#include "widgets/appbar/shortcut_overlay.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/chart_image_menu.h"
#include "widgets/charts/count_table_view.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/export/export_button.h"
#include "widgets/filters/filter_chips.h"
#include "widgets/range/range_picker.h"
#include "widgets/summary/section_title.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"

#include <QChartView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDashboardPage, "DashboardPage")

// A section title above a card, with space above it.
QWidget* section(SectionTitle* title, QWidget* card) {
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(DashboardPage::sectionSpace);
    column->addWidget(title);
    column->addWidget(card);
    // The stretch takes any extra height below the card, so the title and card keep their size at
    // the top of the column.
    column->addStretch(1);
    return part;
}

} // namespace

// The makers run before any connect: they fill the member pointers that connectCommands, rebuild
// and showCounts use, and the overlay must exist before connectCommands connects showShortcuts to
// it.
DashboardPage::DashboardPage(DashboardViewModel* view, DataSession* session,
                             DashboardActions* actions, QWidget* parent)
    : OrvComponent(parent)
    , m_view(view)
    , m_session(session)
    , m_actions(actions) {
    m_title = new OrvText(fixedText::appTitle);
    m_appBar = new OrvAppBar(m_title, {}, makeAppBarActions());
    // The content keeps at least 1280 by 960; a smaller window scrolls it in the outer scroll view
    // named in refreshTexts.
    setView(new OrvMinSizeContainer(new OrvScaffold(makeBody(), {m_appBar}), minContentWidth,
                                    minContentHeight));
    m_shortcutOverlay = new ShortcutOverlay(this, m_actions->keyCommands());
    connectCommands();
    connect(m_view, &DashboardViewModel::stateChanged, this, &OrvComponent::scheduleRebuild);
    // New figures skip the rebuild and go straight to showCounts, which fills the list, summary
    // and charts.
    connect(m_view, &DashboardViewModel::countsChanged, this, &DashboardPage::showCounts);
    connect(m_session, &DataSession::runningChanged, this, &OrvComponent::scheduleRebuild);
    connect(m_session, &DataSession::sourceChanged, this, &OrvComponent::scheduleRebuild);
    // Figures counted before the page existed are shown at once; otherwise the first countsChanged
    // fills the charts.
    if (m_view->hasFigures()) {
        showCounts();
    }
}

QList<QWidget*> DashboardPage::makeAppBarActions() {
    m_freshness = new FreshnessIndicator;
    m_rangePicker = new RangePicker;
    connect(m_rangePicker, &RangePicker::rangeChosen, m_view, &DashboardViewModel::setRange);
    // While reloading, the busy indicator stands where the reload button was.
    auto* reloadSlot = new QWidget;
    auto* slotLayout = new QHBoxLayout(reloadSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    auto* reload = new ActionButton(OrvIcons::refresh, m_actions->reload());
    // m_reload is the whole ActionButton, which rebuild hides while busy; m_reloadButton is its
    // inner button, given out by reloadButton().
    m_reload = reload;
    m_reloadButton = reload->button();
    m_reloadButton->setObjectName(QStringLiteral("reload"));
    // Both sit in the same slot and rebuild shows exactly one of them, so the app bar keeps its
    // layout while reloading.
    m_busy = new OrvCircularProgressIndicator(2);
    m_busy->setFixedSize(busyIndicatorSize, busyIndicatorSize);
    m_busy->hide();
    slotLayout->addWidget(m_reload, 0, Qt::AlignCenter);
    slotLayout->addWidget(m_busy, 0, Qt::AlignCenter);
    auto* clearCache = new ActionButton(OrvIcons::clear, m_actions->clearCache());
    m_clearCacheButton = clearCache->button();
    m_clearCacheButton->setObjectName(QStringLiteral("clearCache"));
    auto* runs = new ActionButton(OrvIcons::table, m_actions->showRuns());
    m_runsButton = runs->button();
    m_runsButton->setObjectName(QStringLiteral("showRuns"));
    // The export button gets the action that opens its menu and the two entries of that menu.
    m_export = new ExportButton(m_actions->exportMenu(), m_actions->exportCsv(),
                                m_actions->exportDashboardPng());
    m_darkModeToggle = new OrvDarkModeToggleButton;
    m_localePicker = new OrvLocalePicker;
    m_commands = new CommandsMenuButton(m_actions->commandsMenu(), m_actions->menuCommands());
    return {m_freshness, m_rangePicker,    reloadSlot,     clearCache, runs,
            m_export,    m_darkModeToggle, m_localePicker, m_commands};
}

QWidget* DashboardPage::makeBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chips = new FilterChips;
    connect(m_chips, &FilterChips::filterRemoved, m_view, &DashboardViewModel::removeFilter);
    connect(m_chips, &FilterChips::clearRequested, m_view, &DashboardViewModel::clearFilters);
    column->addWidget(m_chips);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 1 gives the row every height the chips leave.
    column->addLayout(row, 1);

    m_userList = new UserList;
    m_userList->setFixedWidth(userListWidth);
    connect(m_userList, &UserList::userSelected, m_view, &DashboardViewModel::selectUser);
    row->addWidget(m_userList);
    auto* divider = new Divider;
    // Its height limits are lifted and its width fixed to 1, so the divider becomes a one-pixel
    // line as tall as the row between the list and the figures.
    divider->setMinimumHeight(0);
    divider->setMaximumHeight(QWIDGETSIZE_MAX);
    divider->setFixedWidth(1);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(divider);
    m_figuresScroll = new OrvScrollContainerV2(makeFigures());
    // Stretch 1 gives the figures all the width the 180-pixel list and the divider leave.
    row->addWidget(m_figuresScroll, 1);
    return body;
}

QWidget* DashboardPage::makeFigures() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    m_summary = new SummaryRow;
    column->addWidget(m_summary);
    column->addSpacing(sectionSpace);
    m_monthlyTitle = new SectionTitle;
    column->addWidget(m_monthlyTitle);
    m_monthly = new MonthlyChart;
    connect(m_monthly, &MonthlyChart::barClicked, m_view, &DashboardViewModel::narrowToTimeKey);
    // The card shows the chart together with a table over the chart's own table model.
    m_monthlyCard = new ChartCard(m_monthly, m_monthly->tableModel(), monthlyCardHeight);
    // A row of a chart's table stands for its bar or slice.
    connect(m_monthlyCard->tableView(), &CountTableView::rowActivated, m_monthly,
            &MonthlyChart::barActivated);
    column->addWidget(m_monthlyCard);

    auto* charts = new QHBoxLayout;
    charts->setSpacing(rowSpacing);
    m_appsTitle = new SectionTitle;
    m_appsTitle->setTitle(fixedText::appsTitle);
    m_topApps = new TopAppsChart;
    connect(m_topApps, &TopAppsChart::barClicked, m_view,
            [view = m_view](const QString& app) { view->addFilter(Dimension::app, app); });
    m_topAppsCard = new ChartCard(m_topApps, m_topApps->tableModel(), chartCardHeight);
    connect(m_topAppsCard->tableView(), &CountTableView::rowActivated, m_topApps,
            &TopAppsChart::barActivated);
    // Stretch factors 3 and 2 share the row's width; of 1000 pixels less the 20-pixel spacing,
    // roughly 588 go to the applications and 392 to the operating systems.
    charts->addWidget(section(m_appsTitle, m_topAppsCard), 3);
    m_osTitle = new SectionTitle;
    m_osTitle->setTitle(fixedText::osTitle);
    m_osPie = new OsPieChart;
    connect(m_osPie, &OsPieChart::sliceClicked, m_view,
            [view = m_view](const QString& os) { view->addFilter(Dimension::os, os); });
    m_osCard = new ChartCard(m_osPie, m_osPie->tableModel(), chartCardHeight);
    connect(m_osCard->tableView(), &CountTableView::rowActivated, m_osPie,
            &OsPieChart::sliceActivated);
    charts->addWidget(section(m_osTitle, m_osCard), 2);
    column->addLayout(charts);
    column->addStretch(1);
    // Runs after every chart is placed under content, so the search finds each chart view there; a
    // chart view added later would get no image menu.
    for (QChartView* chartView : content->findChildren<QChartView*>()) {
        connect(new ChartImageMenu(chartView), &ChartImageMenu::saveRequested, this,
                [this, chartView] { emit chartImageRequested(chartView); });
        // A chart is no control: the keyboard passes it by.
        chartView->setFocusPolicy(Qt::NoFocus);
    }
    return content;
}

void DashboardPage::connectCommands() {
    connect(m_actions->searchUsers(), &QAction::triggered, this, [this] {
        // Focusing and selecting the field's text lets the next keystrokes replace the previous
        // search.
        QLineEdit* field = m_userList->searchField();
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
    // The toggle's own press, so that the choice is stored as when it is clicked.
    connect(m_actions->toggleDarkMode(), &QAction::triggered, this, [this] {
        // button() is null before the toggle has made its control, and the key then does nothing.
        if (OrvButton* button = m_darkModeToggle->button()) {
            button->control()->click();
        }
    });
    // The same key both opens and closes the overlay.
    connect(m_actions->showShortcuts(), &QAction::triggered, m_shortcutOverlay,
            &ShortcutOverlay::toggle);
    connect(m_actions->clearFilters(), &QAction::triggered, m_view,
            &DashboardViewModel::clearFilters);
}

QList<SectionTitle*> DashboardPage::sectionTitles() const {
    return {m_monthlyTitle, m_appsTitle, m_osTitle};
}

QString DashboardPage::title() const {
    return m_title->text();
}

// Called after a scheduled rebuild; it only pushes current state into widgets made in the
// constructor and makes none.
void DashboardPage::rebuild() {
    refreshTexts();
    // A load runs here when the records come from another folder.
    const bool reloading =
        m_session->isRunning(SessionJob::reload) || m_session->isRunning(SessionJob::load);
    // Exactly one of the reload button and the busy indicator is visible, decided by the same
    // flag.
    m_reload->setVisible(!reloading);
    m_busy->setVisible(reloading);
    m_freshness->setLoadedAt(m_session->loadedAt());
    m_freshness->setStaleCopies(m_session->staleCopies());
    m_userList->setSelectedUser(m_view->selectedUser());
    m_chips->setFilters(m_view->filters());
    // The range picker gets both the range and the picker's day count so its shown choice matches
    // the view model.
    m_rangePicker->setSelection(m_view->range(), m_view->pickerDays());
}

void DashboardPage::showCounts() {
    const ViewCounts& counts = m_view->figures().counts;
    m_userList->setCounts(m_view->listedUsers());
    std::optional<SummaryRow::Comparison> comparison;
    // Without a comparison, comparison stays empty and only the current counts reach the summary.
    if (const auto compared = m_view->comparison()) {
        comparison =
            SummaryRow::Comparison{compared->current, compared->previous, compared->previousTotals};
    }
    m_summary->setView(counts, comparison);
    // The chart spans the request's range when one is set, and all time otherwise.
    m_monthly->setTimeline(counts.timeUnit, counts.timeline,
                           m_view->shownRequest().filter.range
                               ? MonthlyChart::TimelineSpan::range
                               : MonthlyChart::TimelineSpan::allTime);
    m_topApps->setApps(counts.byDimension[Dimension::app], counts.topAppUsers);
    m_osPie->setCounts(counts.byDimension[Dimension::os]);
    // The time chart's title names its unit; before mounting, the first rebuild sets it.
    if (isMounted()) {
        refreshTexts();
    }
}

void DashboardPage::changeEvent(QEvent* event) {
    // Before mounting, the first rebuild sets the texts in the new language anyway.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    // The base class still handles every event, including the language change.
    OrvComponent::changeEvent(event);
}

void DashboardPage::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        // Looking up the texts is inside the try too, so a failure there only logs and leaves the
        // old texts.
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_title->setText(dashboardTitle(texts, m_view->selectedUser(), m_view->filterCount()));
        m_monthlyTitle->setTitle(timeChartTitle(texts, m_view->figures().counts.timeUnit));
        // The pickers make their controls once they are in the tree.
        if (OrvButton* darkMode = m_darkModeToggle->button()) {
            // The control takes the name that retranslate gave the action, so the toggle and the
            // shortcut card name the command alike.
            darkMode->control()->setAccessibleName(m_actions->toggleDarkMode()->accessibleName());
        }
        if (QWidget* language = m_localePicker->select()) {
            for (QWidget* control : language->findChildren<QWidget*>()) {
                // Only the parts that can take focus are named; the picker's inner helper widgets
                // stay as they are.
                if (control->focusPolicy() != Qt::NoFocus) {
                    control->setAccessibleName(texts.language());
                }
            }
        }
        // The scroll views take the focus to scroll by keyboard: the figures' and, around
        // everything, the one that scrolls a window smaller than the screen's minimum size.
        for (CrossScrollView* scroll : findChildren<CrossScrollView*>()) {
            // isAncestorOf tells the figures' scroll views from the outer one that wraps the whole
            // page, which gets the dashboard's name.
            scroll->setAccessibleName(m_figuresScroll->isAncestorOf(scroll) ? texts.figures()
                                                                            : texts.dashboard());
        }
    } catch (const std::exception& e) {
        // The log is the only trace; the page keeps whatever texts it had before.
        qCCritical(lcDashboardPage).noquote() << "Reading the dashboard texts failed:" << e.what();
    }
}

} // namespace tallyscope
