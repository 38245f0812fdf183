/*
 * The English text set: it answers every pure virtual of OrvTallyscopeText inline, with a fixed
 * string or one assembled from its arguments. runsAndUsers, runsAndShare, runCount, exportingRuns
 * and copiedFirstRuns group digits with an "en" QLocale made on each call, so the system locale
 * never changes them. usersFound, offlineCopies and folderOpened write plain digits. Singular
 * forms are chosen only where a count equals 1. Dimension names come from the English chip label
 * in infoOf.
 */
#pragma once

#include "l10n/orv_tallyscope_text.h"

#include <QStringList>

namespace tallyscope {

// Holds no state; each method builds a new QString on each call.
class OrvTallyscopeTextEn : public OrvTallyscopeText {
public:
    // The bare language code, with no territory.
    QString localeName() const override { return QStringLiteral("en"); }

    QString allUsers() const override { return QStringLiteral("All Users"); }
    QString monthlyActivity() const override { return QStringLiteral("Monthly activity"); }
    QString dailyActivity() const override { return QStringLiteral("Daily activity"); }
    QString totalRuns() const override { return QStringLiteral("Total Runs"); }
    QString noData() const override { return QStringLiteral("No data"); }
    QString searchUsers() const override { return QStringLiteral("Search users"); }
    QString noUsersFound() const override { return QStringLiteral("No users found"); }
    // No singular form: one user gives "1 of 1 users".
    QString usersFound(int shown, int total) const override {
        return QStringLiteral("%1 of %2 users").arg(shown).arg(total);
    }
    QString sortByRuns() const override { return QStringLiteral("By runs"); }
    QString sortByName() const override { return QStringLiteral("By name"); }

    // Freshness of the data, export, shortcuts and the app bar's accessible names.
    QString updatedAt(const QString& time) const override {
        // The time is appended as given; its short-format rendering is the caller's.
        return QStringLiteral("Updated ") + time;
    }
    // Example: {(2026, "15 Dec"), (2025, "3 Jan")} gives "Offline copy of 2026 from 15 Dec, 2025
    // from 3 Jan"; an empty list leaves "Offline copy of " with nothing after it.
    QString offlineCopies(const QList<QPair<int, QString>>& yearsAndDays) const override {
        QStringList parts;
        for (const auto& [year, day] : yearsAndDays) {
            parts << QStringLiteral("%1 from %2").arg(year).arg(day);
        }
        return QStringLiteral("Offline copy of ") + parts.join(QStringLiteral(", "));
    }
    QString offlineCopiesHint() const override {
        return QStringLiteral("The server could not be reached; Reload tries again.");
    }
    // Ends in the single ellipsis character U+2026, as the other dialog-opening actions here do.
    QString exportAction() const override { return QStringLiteral("Export\u2026"); }
    QString exportCsv() const override {
        return QStringLiteral("CSV of the figures in view\u2026");
    }
    QString exportDashboardPng() const override { return QStringLiteral("Dashboard as PNG\u2026"); }
    QString saveChartPng() const override { return QStringLiteral("Save chart as PNG\u2026"); }
    QString savedTo(const QString& path) const override {
        return QStringLiteral("Saved to ") + path;
    }
    QString failedToSave(const QString& path, const QString& reason) const override {
        // The two-argument arg() substitutes both in one pass, so a "%2" inside the path is not
        // replaced by the reason.
        return QStringLiteral("Could not save %1: %2").arg(path, reason);
    }
    QString keyboardShortcuts() const override { return QStringLiteral("Keyboard shortcuts"); }
    QString reloadData() const override { return QStringLiteral("Reload data"); }
    // The same text as searchUsers, but a separate entry, so the two can differ.
    QString searchUsersShortcut() const override { return QStringLiteral("Search users"); }
    QString toggleDarkMode() const override { return QStringLiteral("Dark mode on or off"); }
    QString clearFilters() const override { return QStringLiteral("Clear filters"); }
    QString showShortcuts() const override { return QStringLiteral("Show these shortcuts"); }
    QString clearDiskCache() const override { return QStringLiteral("Clear disk cache"); }
    QString language() const override { return QStringLiteral("Language"); }
    QString users() const override { return QStringLiteral("Users"); }
    QString figures() const override { return QStringLiteral("Figures"); }
    QString dashboard() const override { return QStringLiteral("Dashboard"); }

    // The view: date range, filters, active users and the comparison with the previous period.
    QString rangeName(RangePreset preset) const override {
        // Each enumerator has its own case; a value outside the enumeration falls through to the
        // empty string below.
        switch (preset) {
        case RangePreset::allTime:
            return QStringLiteral("All time");
        case RangePreset::last7Days:
            return QStringLiteral("Last 7 days");
        case RangePreset::last30Days:
            return QStringLiteral("Last 30 days");
        case RangePreset::last90Days:
            return QStringLiteral("Last 90 days");
        case RangePreset::thisMonth:
            return QStringLiteral("This month");
        case RangePreset::lastMonth:
            return QStringLiteral("Last month");
        case RangePreset::thisYear:
            return QStringLiteral("This year");
        case RangePreset::lastYear:
            return QStringLiteral("Last year");
        case RangePreset::last12Months:
            return QStringLiteral("Last 12 months");
        case RangePreset::custom:
            return QStringLiteral("Custom range");
        }
        return {};
    }
    QString customRange() const override { return QStringLiteral("Custom range\u2026"); }
    QString rangeFrom() const override { return QStringLiteral("From"); }
    QString rangeTo() const override { return QStringLiteral("To"); }
    QString ok() const override { return QStringLiteral("OK"); }
    QString cancel() const override { return QStringLiteral("Cancel"); }
    QString activeUsers() const override { return QStringLiteral("Active users"); }
    QString filterChip(Dimension dimension, const QString& key) const override {
        // Uses the English chip label and the two-argument arg(), so a "%2" in the label is not
        // replaced by the key.
        return QStringLiteral("%1: %2").arg(infoOf(dimension).chipLabel.en, key);
    }
    QString filterCount(int count) const override {
        // Only 1 is singular; 0 gives "0 filters".
        return count == 1 ? QStringLiteral("1 filter") : QStringLiteral("%1 filters").arg(count);
    }
    QString removeFilter(const QString& filter) const override {
        return QStringLiteral("Remove filter %1").arg(filter);
    }
    QString thisPeriod() const override { return QStringLiteral("This period"); }
    QString previousPeriod() const override { return QStringLiteral("Previous period"); }

    // Charts: their "Table" toggle and table columns, the apps tooltip, the time axis.
    QString chartTable() const override { return QStringLiteral("Table"); }
    QString chartTableHint() const override {
        return QStringLiteral("Show the figures as a table");
    }
    QString columnMonth() const override { return QStringLiteral("Month"); }
    QString columnDay() const override { return QStringLiteral("Day"); }
    QString columnApp() const override { return QStringLiteral("App"); }
    QString columnOs() const override { return QStringLiteral("Operating system"); }
    QString columnRuns() const override { return QStringLiteral("Runs"); }
    QString columnUsers() const override { return QStringLiteral("Users"); }
    QString runsAndUsers(qint64 runs, qint64 users) const override {
        // Example: 8734 runs and 1 user give "8,734 runs · 1 user".
        const QLocale locale(QStringLiteral("en"));
        return locale.toString(runs) +
               (runs == 1 ? QStringLiteral(" run") : QStringLiteral(" runs")) +
               QStringLiteral(" \u00B7 ") + locale.toString(users) +
               (users == 1 ? QStringLiteral(" user") : QStringLiteral(" users"));
    }
    // The share is appended exactly as the caller wrote it; only the run count is formatted here.
    QString runsAndShare(qint64 runs, const QString& share) const override {
        return QLocale(QStringLiteral("en")).toString(runs) +
               (runs == 1 ? QStringLiteral(" run") : QStringLiteral(" runs")) +
               QStringLiteral(" \u00B7 ") + share;
    }
    QString timeZoneNote() const override {
        return QStringLiteral("Months and days are counted in each record's own time: the local "
                              "wall-clock time as written in the file, or UTC where the time is "
                              "marked as UTC.");
    }

    // The runs view.
    QString runs() const override { return QStringLiteral("Runs"); }
    QString showRunsHint() const override {
        return QStringLiteral("Show the runs in view, one row each");
    }
    QString runCount(qint64 count) const override {
        // Example: 1 gives "1 run" and 1000 gives "1,000 runs".
        return QLocale(QStringLiteral("en")).toString(count) +
               (count == 1 ? QStringLiteral(" run") : QStringLiteral(" runs"));
    }
    QString columnTime() const override { return QStringLiteral("Time"); }
    QString timeColumnHint() const override {
        return QStringLiteral("As written in the year file: local wall-clock time, or UTC where "
                              "marked UTC");
    }
    QString runColumn(Dimension dimension) const override {
        // The chip label converted to an owning QString, so the column header reads the same as
        // the filter chip's label.
        return infoOf(dimension).chipLabel.en.toString();
    }
    QString runsTable() const override { return QStringLiteral("Runs table"); }
    QString sortingRuns() const override { return QStringLiteral("Sorting\u2026"); }
    QString backToDashboard() const override { return QStringLiteral("Back to the dashboard"); }
    QString exportRunsCsv() const override { return QStringLiteral("Export runs as CSV\u2026"); }
    QString exportingRuns(qint64 written, qint64 total) const override {
        const QLocale locale(QStringLiteral("en"));
        // Example: 1500 written of 20000 gives "Exporting 1,500 of 20,000 runs…".
        return QStringLiteral("Exporting %1 of %2 runs\u2026")
            .arg(locale.toString(written), locale.toString(total));
    }
    QString exportCancelled() const override {
        return QStringLiteral("Export cancelled: no file was written");
    }
    QString copiedFirstRuns(qint64 copied, qint64 selected) const override {
        const QLocale locale(QStringLiteral("en"));
        // Both numbers are grouped: 10000 of 25000 gives "Copied the first 10,000 of 25,000
        // selected runs; …".
        return QStringLiteral("Copied the first %1 of %2 selected runs; export them as CSV to "
                              "keep them all")
            .arg(locale.toString(copied), locale.toString(selected));
    }
    QString failedToListRuns(const QString& error) const override {
        return QStringLiteral("Could not list the runs: %1").arg(error);
    }

    // The commands menu, the about page and the folder of year files.
    QString moreCommands() const override { return QStringLiteral("More commands"); }
    QString openFolder() const override { return QStringLiteral("Open folder\u2026"); }
    QString chooseRecordsFolder() const override {
        // "YYYY" is shown literally, standing for the year in the names that yearFileName builds,
        // such as "record-2025.tsv".
        return QStringLiteral("Choose a folder with year files (record-YYYY.tsv)");
    }
    QString folderOpened(const QString& folder, qint64 count) const override {
        // Example: folder "/data" and count 42 give "Year files read from /data (42 records)".
        return QStringLiteral("Year files read from %1 (%2 records)").arg(folder).arg(count);
    }
    QString failedToOpenFolder(const QString& error) const override {
        return QStringLiteral("Failed to open the folder: ") + error;
    }
    QString aboutTallyscope() const override { return QStringLiteral("About Tallyscope"); }
    QString aboutDescription() const override {
        return QStringLiteral("Shows how the applications are used, from year files on a records "
                              "server or in a folder.");
    }
    QString licenseFilesNote() const override {
        // "<package>" is shown literally, as a placeholder the reader fills in.
        return QStringLiteral("The full licence texts are also installed with each package, in "
                              "/usr/share/doc/<package>/copyright.");
    }
};

} // namespace tallyscope
