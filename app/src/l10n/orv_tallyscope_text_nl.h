/*
 * Supplies the Dutch texts of the Tallyscope interface by overriding the text getters of
 * OrvTallyscopeText. Plain labels return literal strings. Getters that take counts, paths, years
 * or errors fill them into Dutch templates, and run, user and export counts are formatted with a
 * Dutch QLocale so large numbers get Dutch digit grouping. Filter chips and run columns take their
 * Dutch names from the label that infoOf returns for a dimension, so those names are not repeated
 * here. The messages for reload results and cache errors are defined out of line in the matching
 * source file.
 */
#pragma once

#include "l10n/orv_tallyscope_text.h"

#include <QStringList>

namespace tallyscope {

// Declares no data members, so every getter depends only on its arguments and may be called in any
// order.
class OrvTallyscopeTextNl : public OrvTallyscopeText {
public:
    // The same tag "nl" is passed to the QLocale objects built below, so the numbers in these
    // texts follow Dutch formatting.
    QString localeName() const override { return QStringLiteral("nl"); }

    QString allUsers() const override { return QStringLiteral("Alle gebruikers"); }
    QString monthlyActivity() const override { return QStringLiteral("Maandelijkse activiteit"); }
    QString dailyActivity() const override { return QStringLiteral("Dagelijkse activiteit"); }
    QString totalRuns() const override { return QStringLiteral("Totaal aantal runs"); }
    QString noData() const override { return QStringLiteral("Geen gegevens"); }
    QString searchUsers() const override { return QStringLiteral("Gebruikers zoeken"); }
    QString noUsersFound() const override { return QStringLiteral("Geen gebruikers gevonden"); }
    // The shown count comes first and the total second, so usersFound(3, 40) gives "3 van 40
    // gebruikers".
    QString usersFound(int shown, int total) const override {
        return QStringLiteral("%1 van %2 gebruikers").arg(shown).arg(total);
    }
    QString sortByRuns() const override { return QStringLiteral("Op runs"); }
    QString sortByName() const override { return QStringLiteral("Op naam"); }

    // Freshness of the data, export, shortcuts and the app bar's accessible names.
    QString updatedAt(const QString& time) const override {
        return QStringLiteral("Bijgewerkt ") + time;
    }
    // Each pair becomes "<year> van <day>" and the parts are joined with ", " in list order. An
    // empty list leaves only the prefix, which ends in a space.
    QString offlineCopies(const QList<QPair<int, QString>>& yearsAndDays) const override {
        QStringList parts;
        for (const auto& [year, day] : yearsAndDays) {
            parts << QStringLiteral("%1 van %2").arg(year).arg(day);
        }
        return QStringLiteral("Offline kopie van ") + parts.join(QStringLiteral(", "));
    }
    QString offlineCopiesHint() const override {
        return QStringLiteral("De server was niet bereikbaar; Herladen probeert het opnieuw.");
    }
    QString exportAction() const override { return QStringLiteral("Exporteren\u2026"); }
    QString exportCsv() const override {
        return QStringLiteral("CSV van de getoonde cijfers\u2026");
    }
    QString exportDashboardPng() const override {
        return QStringLiteral("Dashboard als PNG\u2026");
    }
    QString saveChartPng() const override {
        return QStringLiteral("Grafiek opslaan als PNG\u2026");
    }
    QString savedTo(const QString& path) const override {
        return QStringLiteral("Opgeslagen in ") + path;
    }
    QString failedToSave(const QString& path, const QString& reason) const override {
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign followed by a digit
        // inside the path is not itself replaced by the reason.
        return QStringLiteral("Kon %1 niet opslaan: %2").arg(path, reason);
    }
    QString keyboardShortcuts() const override { return QStringLiteral("Sneltoetsen"); }
    QString reloadData() const override { return QStringLiteral("Gegevens herladen"); }
    QString searchUsersShortcut() const override { return QStringLiteral("Gebruikers zoeken"); }
    QString toggleDarkMode() const override { return QStringLiteral("Donkere modus aan of uit"); }
    QString clearFilters() const override { return QStringLiteral("Filters wissen"); }
    QString showShortcuts() const override { return QStringLiteral("Deze sneltoetsen tonen"); }
    QString clearDiskCache() const override { return QStringLiteral("Schijfcache wissen"); }
    QString language() const override { return QStringLiteral("Taal"); }
    QString users() const override { return QStringLiteral("Gebruikers"); }
    QString figures() const override { return QStringLiteral("Cijfers"); }
    QString dashboard() const override { return QStringLiteral("Dashboard"); }

    // The view: date range, filters, active users and the comparison with the previous period.
    QString rangeName(RangePreset preset) const override {
        // Each case returns directly. A value that matches no case falls through to the empty
        // string after the switch.
        switch (preset) {
        case RangePreset::allTime:
            return QStringLiteral("Altijd");
        case RangePreset::last7Days:
            return QStringLiteral("Laatste 7 dagen");
        case RangePreset::last30Days:
            return QStringLiteral("Laatste 30 dagen");
        case RangePreset::last90Days:
            return QStringLiteral("Laatste 90 dagen");
        case RangePreset::thisMonth:
            return QStringLiteral("Deze maand");
        case RangePreset::lastMonth:
            return QStringLiteral("Vorige maand");
        case RangePreset::thisYear:
            return QStringLiteral("Dit jaar");
        case RangePreset::lastYear:
            return QStringLiteral("Vorig jaar");
        case RangePreset::last12Months:
            return QStringLiteral("Laatste 12 maanden");
        case RangePreset::custom:
            return QStringLiteral("Aangepast bereik");
        }
        return {};
    }
    QString customRange() const override { return QStringLiteral("Aangepast bereik\u2026"); }
    QString rangeFrom() const override { return QStringLiteral("Van"); }
    QString rangeTo() const override { return QStringLiteral("Tot en met"); }
    QString ok() const override { return QStringLiteral("OK"); }
    QString cancel() const override { return QStringLiteral("Annuleren"); }
    QString activeUsers() const override { return QStringLiteral("Actieve gebruikers"); }
    QString filterChip(Dimension dimension, const QString& key) const override {
        // Takes the dimension's Dutch chip label from infoOf and joins it to the key with ": ".
        // Both values go through one arg call, so a "%1" inside the label is not refilled by the
        // key.
        return QStringLiteral("%1: %2").arg(infoOf(dimension).chipLabel.nl, key);
    }
    QString filterCount(int count) const override {
        // Only a count of exactly 1 takes the singular. Every other count, including 0, uses the
        // plural, so filterCount(0) gives "0 filters".
        return count == 1 ? QStringLiteral("1 filter") : QStringLiteral("%1 filters").arg(count);
    }
    QString removeFilter(const QString& filter) const override {
        return QStringLiteral("Filter %1 verwijderen").arg(filter);
    }
    QString thisPeriod() const override { return QStringLiteral("Deze periode"); }
    QString previousPeriod() const override { return QStringLiteral("Vorige periode"); }

    // Charts: their "Table" toggle and table columns, the apps tooltip, the time axis.
    QString chartTable() const override { return QStringLiteral("Tabel"); }
    QString chartTableHint() const override { return QStringLiteral("Toon de cijfers als tabel"); }
    QString columnMonth() const override { return QStringLiteral("Maand"); }
    QString columnDay() const override { return QStringLiteral("Dag"); }
    QString columnApp() const override { return QStringLiteral("App"); }
    QString columnOs() const override { return QStringLiteral("Besturingssysteem"); }
    QString columnRuns() const override { return QStringLiteral("Runs"); }
    QString columnUsers() const override { return QStringLiteral("Gebruikers"); }
    QString runsAndUsers(qint64 runs, qint64 users) const override {
        // Both counts use Dutch grouping, which separates thousands with a period. The noun is
        // singular only for exactly one user: (1500, 1) gives "1.500 keer · 1 gebruiker", and (2,
        // 0) gives "2 keer · 0 gebruikers".
        const QLocale locale(QStringLiteral("nl"));
        return locale.toString(runs) + QStringLiteral(" keer \u00B7 ") + locale.toString(users) +
               (users == 1 ? QStringLiteral(" gebruiker") : QStringLiteral(" gebruikers"));
    }
    QString runsAndShare(qint64 runs, const QString& share) const override {
        // Only the run count is formatted here. The share text is appended exactly as the caller
        // passes it.
        return QLocale(QStringLiteral("nl")).toString(runs) + QStringLiteral(" keer \u00B7 ") +
               share;
    }
    QString timeZoneNote() const override {
        return QStringLiteral("Maanden en dagen worden geteld in de eigen tijd van elk record: de "
                              "lokale kloktijd zoals die in het bestand staat, of UTC waar de tijd "
                              "als UTC is gemarkeerd.");
    }

    // The runs view.
    QString runs() const override { return QStringLiteral("Runs"); }
    QString showRunsHint() const override {
        return QStringLiteral("Toon de runs in beeld, een per regel");
    }
    QString runCount(qint64 count) const override {
        // Formats the count with Dutch grouping, so 12345 becomes "12.345 keer". The word stays
        // the same for a count of one.
        return QLocale(QStringLiteral("nl")).toString(count) + QStringLiteral(" keer");
    }
    QString columnTime() const override { return QStringLiteral("Tijd"); }
    QString timeColumnHint() const override {
        return QStringLiteral("Zoals in het jaarbestand: lokale kloktijd, of UTC waar UTC staat");
    }
    QString runColumn(Dimension dimension) const override {
        // Uses the same Dutch chip label as filterChip, converted to a QString, so a run column's
        // header matches its filter chip.
        return infoOf(dimension).chipLabel.nl.toString();
    }
    QString runsTable() const override { return QStringLiteral("Tabel met runs"); }
    QString sortingRuns() const override { return QStringLiteral("Sorteren\u2026"); }
    QString backToDashboard() const override { return QStringLiteral("Terug naar het dashboard"); }
    QString exportRunsCsv() const override {
        return QStringLiteral("Runs exporteren als CSV\u2026");
    }
    QString exportingRuns(qint64 written, qint64 total) const override {
        const QLocale locale(QStringLiteral("nl"));
        // Both counts are grouped before substitution, so (2500, 10000) gives "2.500 van 10.000
        // runs exporteren…".
        return QStringLiteral("%1 van %2 runs exporteren\u2026")
            .arg(locale.toString(written), locale.toString(total));
    }
    QString exportCancelled() const override {
        return QStringLiteral("Export geannuleerd: er is geen bestand geschreven");
    }
    QString copiedFirstRuns(qint64 copied, qint64 selected) const override {
        const QLocale locale(QStringLiteral("nl"));
        // The copied count fills %1 and the selected count fills %2, both with Dutch grouping.
        return QStringLiteral("De eerste %1 van %2 geselecteerde runs gekopieerd; exporteer ze "
                              "als CSV om ze allemaal te bewaren")
            .arg(locale.toString(copied), locale.toString(selected));
    }
    QString failedToListRuns(const QString& error) const override {
        return QStringLiteral("De runs konden niet worden getoond: %1").arg(error);
    }

    // The commands menu, the about page and the folder of year files.
    QString moreCommands() const override { return QStringLiteral("Meer opdrachten"); }
    QString openFolder() const override { return QStringLiteral("Map openen\u2026"); }
    QString chooseRecordsFolder() const override {
        return QStringLiteral("Kies een map met jaarbestanden (record-JJJJ.tsv)");
    }
    QString folderOpened(const QString& folder, qint64 count) const override {
        // The folder is filled in before the count, and the count is printed without grouping:
        // ("/data", 1500) gives "Jaarbestanden gelezen uit /data (1500 records)".
        return QStringLiteral("Jaarbestanden gelezen uit %1 (%2 records)").arg(folder).arg(count);
    }
    QString failedToOpenFolder(const QString& error) const override {
        return QStringLiteral("Map openen mislukt: ") + error;
    }
    QString aboutTallyscope() const override { return QStringLiteral("Over Tallyscope"); }
    QString aboutDescription() const override {
        return QStringLiteral("Laat zien hoe de applicaties worden gebruikt, uit jaarbestanden op "
                              "een recordserver of in een map.");
    }
    QString licenseFilesNote() const override {
        // The text "<pakket>" is shown literally to the user; it is not filled in by arg.
        return QStringLiteral("De volledige licentieteksten staan ook bij elk pakket, in "
                              "/usr/share/doc/<pakket>/copyright.");
    }
};

} // namespace tallyscope
