#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/dimension.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <memory>

namespace tallyscope {

// The translated texts of the dashboard, one implementation per language. Texts that read the same
// in every language are in fixed_texts.h.
class OrvTallyscopeText {
public:
    virtual ~OrvTallyscopeText() = default;

    // The language code these texts are in: "en" or "nl".
    virtual QString localeName() const = 0;

    virtual QString allUsers() const = 0;
    virtual QString monthlyActivity() const = 0;
    // The time chart's title while its bars are days.
    virtual QString dailyActivity() const = 0;
    virtual QString totalRuns() const = 0;
    virtual QString noData() const = 0;

    // The user list's search and order.
    virtual QString searchUsers() const = 0;
    virtual QString noUsersFound() const = 0;
    // How many of all users the search shows, as in "3 of 120 users".
    virtual QString usersFound(int shown, int total) const = 0;
    virtual QString sortByRuns() const = 0;
    virtual QString sortByName() const = 0;

    // Freshness of the data, export, shortcuts and the app bar's accessible names.
    // "Updated 14:02", time in the locale's short format.
    virtual QString updatedAt(const QString& time) const = 0;
    // The stale-copy chip: each year with the day of its copy, as in "Offline copy of 2026
    // from 15 Dec" (several: one text listing them).
    virtual QString offlineCopies(const QList<QPair<int, QString>>& yearsAndDays) const = 0;
    virtual QString offlineCopiesHint() const = 0;
    virtual QString exportAction() const = 0;
    virtual QString exportCsv() const = 0;
    virtual QString exportDashboardPng() const = 0;
    virtual QString saveChartPng() const = 0;
    virtual QString savedTo(const QString& path) const = 0;
    virtual QString failedToSave(const QString& path, const QString& reason) const = 0;
    virtual QString keyboardShortcuts() const = 0;
    virtual QString reloadData() const = 0;
    virtual QString searchUsersShortcut() const = 0;
    virtual QString toggleDarkMode() const = 0;
    virtual QString clearFilters() const = 0;
    virtual QString showShortcuts() const = 0;
    virtual QString clearDiskCache() const = 0;
    virtual QString language() const = 0;
    // The areas a keyboard reaches: the user list, the figures, the whole dashboard.
    virtual QString users() const = 0;
    virtual QString figures() const = 0;
    virtual QString dashboard() const = 0;

    // Charts: their "Table" toggle and table columns, the apps tooltip, the time axis.
    virtual QString chartTable() const = 0;
    virtual QString chartTableHint() const = 0;
    virtual QString columnMonth() const = 0;
    virtual QString columnDay() const = 0;
    virtual QString columnApp() const = 0;
    virtual QString columnOs() const = 0;
    virtual QString columnRuns() const = 0;
    virtual QString columnUsers() const = 0;
    // An application's runs and distinct users, numbers in this language's format.
    virtual QString runsAndUsers(qint64 runs, qint64 users) const = 0;
    // A system's runs in this language's number format and its share, already written.
    virtual QString runsAndShare(qint64 runs, const QString& share) const = 0;
    virtual QString timeZoneNote() const = 0;

    // The commands menu, the about page and the folder of year files.
    virtual QString moreCommands() const = 0;
    virtual QString openFolder() const = 0;
    virtual QString chooseRecordsFolder() const = 0;
    // folder: its path; count in plain digits.
    virtual QString folderOpened(const QString& folder, qint64 count) const = 0;
    virtual QString failedToOpenFolder(const QString& error) const = 0;
    virtual QString aboutTallyscope() const = 0;
    virtual QString aboutDescription() const = 0;
    // Where the full licence texts are installed.
    virtual QString licenseFilesNote() const = 0;

    // Messages both languages show in English; a set that translates them overrides these.
    // years in the given order joined by ", ", count in plain digits.
    virtual QString reloadedYears(const QList<int>& years, qint64 count) const;
    virtual QString failedToReloadData(const QString& error) const;
    virtual QString failedToClearCache(const QString& error) const;
    // The figures of a view could not be counted (error: the source's message).
    virtual QString failedToCountFigures(const QString& error) const;

    // The view: date range, filters, active users and the comparison with the previous period.
    virtual QString rangeName(RangePreset preset) const = 0;
    // The custom-range entry of the range menu, as in "Custom range…".
    virtual QString customRange() const = 0;
    virtual QString rangeFrom() const = 0;
    virtual QString rangeTo() const = 0;
    virtual QString ok() const = 0;
    virtual QString cancel() const = 0;
    virtual QString activeUsers() const = 0;
    // A filter chip's text: the dimension's chip label and the key ("App: Invoicer").
    virtual QString filterChip(Dimension dimension, const QString& key) const = 0;
    // As the title shows it: "1 filter", "2 filters".
    virtual QString filterCount(int count) const = 0;
    virtual QString removeFilter(const QString& filter) const = 0;
    virtual QString thisPeriod() const = 0;
    virtual QString previousPeriod() const = 0;

    // The runs view: the runs behind a figure, as a table.
    virtual QString runs() const = 0;
    virtual QString showRunsHint() const = 0;
    // "8,734 runs" / "8.734 keer", the number in this language's grouping.
    virtual QString runCount(qint64 count) const = 0;
    virtual QString columnTime() const = 0;
    virtual QString timeColumnHint() const = 0;
    // A column of the runs table: the dimension's name.
    virtual QString runColumn(Dimension dimension) const = 0;
    virtual QString runsTable() const = 0;
    virtual QString sortingRuns() const = 0;
    virtual QString backToDashboard() const = 0;
    virtual QString exportRunsCsv() const = 0;
    virtual QString exportingRuns(qint64 written, qint64 total) const = 0;
    virtual QString exportCancelled() const = 0;
    // The copy held fewer rows than were selected.
    virtual QString copiedFirstRuns(qint64 copied, qint64 selected) const = 0;
    virtual QString failedToListRuns(const QString& error) const = 0;

    // The set the root frame loaded for the current language above context; throws
    // std::logic_error when none has been loaded there.
    static const OrvTallyscopeText& of(const QWidget* context);
};

// English for language "en", Dutch for "nl", whatever the country. The language part of the name
// (before "_" or "-") has deprecated codes replaced first (iw -> he and the like); any other
// language throws UnsupportedLocaleError naming the locale with its current language code.
std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QString& localeName);
std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QLocale& locale);

} // namespace tallyscope
