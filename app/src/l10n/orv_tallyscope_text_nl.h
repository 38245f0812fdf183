#pragma once

#include "l10n/orv_tallyscope_text.h"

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
};

} // namespace tallyscope
