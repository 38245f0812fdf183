#pragma once

#include "state/orv_component.h"

#include <QList>

class QChartView;

namespace tallyscope {

class ChartCard;
class CommandsMenuButton;
class DashboardActions;
class DashboardViewModel;
class DataSession;
class ExportButton;
class FilterChips;
class FreshnessIndicator;
class MonthlyChart;
class OrvAppBar;
class OrvButton;
class OrvCircularProgressIndicator;
class OrvDarkModeToggleButton;
class OrvLocalePicker;
class OrvText;
class OsPieChart;
class RangePicker;
class SectionTitle;
class ShortcutOverlay;
class SummaryRow;
class TopAppsChart;
class UserList;

// The dashboard's widgets and how they meet the view model, the data session and the
// commands: the app bar (title, freshness, range, reload or the busy indicator while it runs,
// clear cache, runs, export, theme, language, the commands menu), the filter chips, the user list
// on the left, and on the right the summary and the three charts. It makes every widget once; the
// view model's state and figures and the session's state are pushed into them, and their signals
// go to the view model and the commands.
class DashboardPage : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int minContentWidth = 1280;
    static constexpr int minContentHeight = 960;
    static constexpr int userListWidth = 180;
    static constexpr int inset = 16;
    static constexpr int sectionSpace = 40;
    static constexpr int rowSpacing = 20;
    static constexpr int monthlyCardHeight = 280;
    static constexpr int chartCardHeight = 400;
    static constexpr int busyIndicatorSize = 24;

    // None of them is owned; they outlive the page.
    DashboardPage(DashboardViewModel* view, DataSession* session, DashboardActions* actions,
                  QWidget* parent = nullptr);

    QString title() const;
    OrvAppBar* appBar() const { return m_appBar; }
    OrvButton* reloadButton() const { return m_reloadButton; }
    OrvButton* clearCacheButton() const { return m_clearCacheButton; }
    OrvButton* runsButton() const { return m_runsButton; }
    OrvCircularProgressIndicator* busyIndicator() const { return m_busy; }
    FreshnessIndicator* freshness() const { return m_freshness; }
    RangePicker* rangePicker() const { return m_rangePicker; }
    ExportButton* exportButton() const { return m_export; }
    CommandsMenuButton* commandsMenu() const { return m_commands; }
    ShortcutOverlay* shortcutOverlay() const { return m_shortcutOverlay; }
    FilterChips* filterChips() const { return m_chips; }
    UserList* userList() const { return m_userList; }
    SummaryRow* summaryRow() const { return m_summary; }
    MonthlyChart* monthlyChart() const { return m_monthly; }
    TopAppsChart* topAppsChart() const { return m_topApps; }
    OsPieChart* osPieChart() const { return m_osPie; }
    // The cards around the charts, with their tables.
    ChartCard* monthlyCard() const { return m_monthlyCard; }
    ChartCard* topAppsCard() const { return m_topAppsCard; }
    ChartCard* osCard() const { return m_osCard; }
    QList<SectionTitle*> sectionTitles() const;

signals:
    // "Save chart as PNG…" from a chart's context menu.
    void chartImageRequested(QChartView* chartView);

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    QList<QWidget*> makeAppBarActions();
    QWidget* makeBody();
    QWidget* makeFigures();
    void connectCommands();
    void showCounts();
    void refreshTexts();

    DashboardViewModel* m_view;
    DataSession* m_session;
    DashboardActions* m_actions;

    OrvText* m_title = nullptr;
    OrvAppBar* m_appBar = nullptr;
    FreshnessIndicator* m_freshness = nullptr;
    RangePicker* m_rangePicker = nullptr;
    QWidget* m_reload = nullptr;
    OrvButton* m_reloadButton = nullptr;
    OrvCircularProgressIndicator* m_busy = nullptr;
    OrvButton* m_clearCacheButton = nullptr;
    OrvButton* m_runsButton = nullptr;
    ExportButton* m_export = nullptr;
    OrvDarkModeToggleButton* m_darkModeToggle = nullptr;
    OrvLocalePicker* m_localePicker = nullptr;
    CommandsMenuButton* m_commands = nullptr;
    ShortcutOverlay* m_shortcutOverlay = nullptr;
    FilterChips* m_chips = nullptr;
    UserList* m_userList = nullptr;
    QWidget* m_figuresScroll = nullptr;
    SummaryRow* m_summary = nullptr;
    SectionTitle* m_monthlyTitle = nullptr;
    SectionTitle* m_appsTitle = nullptr;
    SectionTitle* m_osTitle = nullptr;
    MonthlyChart* m_monthly = nullptr;
    TopAppsChart* m_topApps = nullptr;
    OsPieChart* m_osPie = nullptr;
    ChartCard* m_monthlyCard = nullptr;
    ChartCard* m_topAppsCard = nullptr;
    ChartCard* m_osCard = nullptr;
};

} // namespace tallyscope
