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
};

} // namespace tallyscope
