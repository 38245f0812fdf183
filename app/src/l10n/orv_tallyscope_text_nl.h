#pragma once

#include "l10n/orv_tallyscope_text.h"

#include <QStringList>

namespace tallyscope {

class OrvTallyscopeTextNl : public OrvTallyscopeText {
public:
    QString localeName() const override { return QStringLiteral("nl"); }

    QString allUsers() const override { return QStringLiteral("Alle gebruikers"); }
    QString monthlyActivity() const override { return QStringLiteral("Maandelijkse activiteit"); }
    QString totalRuns() const override { return QStringLiteral("Totaal aantal runs"); }
    QString noData() const override { return QStringLiteral("Geen gegevens"); }
    QString searchUsers() const override { return QStringLiteral("Gebruikers zoeken"); }
    QString noUsersFound() const override { return QStringLiteral("Geen gebruikers gevonden"); }
    QString usersFound(int shown, int total) const override {
        return QStringLiteral("%1 van %2 gebruikers").arg(shown).arg(total);
    }
    QString sortByRuns() const override { return QStringLiteral("Op runs"); }
    QString sortByName() const override { return QStringLiteral("Op naam"); }

    // Freshness of the data, export, shortcuts and the app bar's accessible names.
    QString updatedAt(const QString& time) const override {
        return QStringLiteral("Bijgewerkt ") + time;
    }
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
};

} // namespace tallyscope
