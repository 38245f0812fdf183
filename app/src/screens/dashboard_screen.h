#pragma once

#include "data/aggregates/range_selection.h"
#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"
#include "screens/dashboard_records.h"
#include "state/orv_component.h"
#include "widgets/filters/filter_chips.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace tallyscope {

class DashboardExport;
class DashboardShortcuts;
class ExportButton;
class FreshnessIndicator;

class FilterChips;
class MonthlyChart;
class OrvDarkModeToggleButton;
class OrvLocalePicker;
class OrvAppBar;
class OrvButton;
class OrvCircularProgressIndicator;
class OrvTallyscopeText;
class OrvText;
class OsPieChart;
class RangePicker;
class RecordDataLoader;
class RecordFileCache;
class SaveLocationPicker;
class SectionTitle;
class ShortcutOverlay;
class SummaryRow;
class TopAppsChart;
class UserList;

// The main screen: the user list on the left, and for all users or the selected one the
// summary, runs per month, the most-run applications and the share of each operating system.
// Its app bar picks the date range, reloads the missing years and the current year, clears the
// disk cache, and switches theme and language. It owns the records and the cache the loading
// screen hands over.
//
// What is in view is the range, the application and operating-system filters (shown as chips
// under the app bar) and the selected user, all of which must match. The user list counts the runs
// of the range and filters, whoever is selected. The range is kept in the preferences and restored
// at start; "today" comes from the clock.
//
// Everything is made once. A new range, filter or selection counts the view once through the
// records' index and pushes the figures into the summary, the user list and the charts; a
// reload indexes the new records first. Theme and language switches only re-read colours and
// texts, so the list keeps its scroll position and the charts animate instead of being made
// again.
class DashboardScreen : public OrvComponent {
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

    // The loader the application uses: the records server, the system clock, first year 2024.
    DashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                    QWidget* parent = nullptr);
    // With a loader of the caller's (which must use cache); its clock decides "today" for the
    // range.
    DashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                    std::unique_ptr<RecordDataLoader> loader, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    const DashboardRecords& data() const { return m_records; }
    const std::optional<QString>& selectedUser() const { return m_records.selectedUser(); }
    bool isReloading() const { return m_reloading; }

    // Shows the user's records (nothing: all users); the same user again changes nothing.
    void select(std::optional<QString> user);

    // The range in view, shown by the range picker and kept in the preferences.
    const RangeSelection& range() const { return m_range; }
    void setRange(const RangeSelection& range);
    // Filters by an application (a key of the top-apps chart) or an operating system (a key of
    // the OS chart), alongside the filters already set; a key already filtered changes nothing.
    void addAppFilter(const QString& app);
    void addOsFilter(const QString& os);
    // Narrows the range to a time chart's key: a month "YYYY-MM" or a day "YYYY-MM-DD", as a
    // custom range. A key that is neither changes nothing.
    void narrowToTimeKey(const QString& key);
    void removeFilter(Dimension dimension, const QString& value);
    // Removes every application and operating-system filter; the range stays.
    void clearFilters();
    // Application and operating-system filters set.
    int filterCount() const;

    // The reload action: the missing years and the current year from the server, reported by
    // a toast; the records stay as they were when it fails.
    QCoro::Task<> _reloadData();
    // The clear-cache action, reported by a toast; the records shown are not touched.
    QCoro::Task<> _clearCache();

    // The years the data came from an older cached copy (the loading screen's); a reload
    // fetches them again and keeps those that still fail.
    void setStaleCopies(StaleCopies copies);
    const StaleCopies& staleCopies() const { return m_staleCopies; }
    // When the data was last loaded or reloaded, in microseconds since the epoch.
    std::int64_t loadedAt() const { return m_loadedAt; }

    // The exports, each asking where to save through the picker (a file dialog by default).
    void setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker);
    void exportCsv();
    void exportDashboardPng();
    // The chart view as it is drawn.
    void exportChartPng(QWidget* chartView);

    QString title() const;
    OrvAppBar* appBar() const { return m_appBar; }
    OrvButton* reloadButton() const { return m_reloadButton; }
    OrvButton* clearCacheButton() const { return m_clearCacheButton; }
    ExportButton* exportButton() const { return m_export; }
    FreshnessIndicator* freshness() const { return m_freshness; }
    ShortcutOverlay* shortcutOverlay() const { return m_shortcutOverlay; }
    DashboardShortcuts* shortcuts() const { return m_shortcuts; }
    OrvCircularProgressIndicator* busyIndicator() const { return m_busy; }
    UserList* userList() const { return m_userList; }
    SummaryRow* summaryRow() const { return m_summary; }
    MonthlyChart* monthlyChart() const { return m_monthly; }
    TopAppsChart* topAppsChart() const { return m_topApps; }
    OsPieChart* osPieChart() const { return m_osPie; }
    RangePicker* rangePicker() const { return m_rangePicker; }
    FilterChips* filterChips() const { return m_chips; }
    QList<SectionTitle*> sectionTitles() const;

protected:
    void initState() override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeBody();
    QWidget* makeRightSide();
    QList<QWidget*> makeActions();
    void refreshTexts();
    void pushView();
    void addFilter(Dimension dimension, const QString& value);
    // Counts the view again after a change of range or filters.
    void recount(RecordFilter filter);
    std::int64_t today() const;
    // The days the range picker's custom range starts on: those in view, else every day with
    // records, else today.
    DayRange shownDays() const;
    QCoro::Task<> restoreRange();
    void pressClearCache();
    void pressReload();
    void focusUserSearch();
    void toggleDarkMode();
    void refreshAccessibleNames(const OrvTallyscopeText& texts);
    // The text set of the current language, kept by the action that reports with it.
    std::shared_ptr<const OrvTallyscopeText> currentTexts() const;

    struct Preparation;

    DashboardRecords m_records;
    std::shared_ptr<RecordFileCache> m_cache;
    std::unique_ptr<RecordDataLoader> m_loader;
    RangeSelection m_range;
    // Set once the user picks a range, so a stored one read later does not replace it.
    bool m_rangePicked = false;
    bool m_reloading = false;
    // The counting of a reload's records, while it runs.
    QFuture<void> m_preparing;
    StaleCopies m_staleCopies;
    std::int64_t m_loadedAt = 0;
    std::unique_ptr<DashboardExport> m_exporter;

    bool m_viewChanged = true;

    OrvText* m_title = nullptr;
    OrvAppBar* m_appBar = nullptr;
    OrvButton* m_reloadButton = nullptr;
    QWidget* m_reloadAction = nullptr;
    QWidget* m_busyBox = nullptr;
    OrvCircularProgressIndicator* m_busy = nullptr;
    OrvButton* m_clearCacheButton = nullptr;
    FreshnessIndicator* m_freshness = nullptr;
    ExportButton* m_export = nullptr;
    OrvDarkModeToggleButton* m_darkModeToggle = nullptr;
    OrvLocalePicker* m_localePicker = nullptr;
    QWidget* m_figuresScroll = nullptr;
    ShortcutOverlay* m_shortcutOverlay = nullptr;
    DashboardShortcuts* m_shortcuts = nullptr;

    RangePicker* m_rangePicker = nullptr;
    FilterChips* m_chips = nullptr;
    UserList* m_userList = nullptr;
    SummaryRow* m_summary = nullptr;
    SectionTitle* m_monthlyTitle = nullptr;
    SectionTitle* m_appsTitle = nullptr;
    SectionTitle* m_osTitle = nullptr;
    MonthlyChart* m_monthly = nullptr;
    TopAppsChart* m_topApps = nullptr;
    OsPieChart* m_osPie = nullptr;
};

} // namespace tallyscope
