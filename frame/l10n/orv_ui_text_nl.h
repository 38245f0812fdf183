/*
 * Dutch OrvUiText: each text is a fixed literal, except that the about text for an application is
 * built from its name.
 */
#pragma once

#include "frame/l10n/orv_ui_text.h"

namespace tallyscope {

class OrvUiTextNl : public OrvUiText {
public:
    QString localeName() const override { return QStringLiteral("nl"); }

    QString about() const override { return QStringLiteral("Over"); }
    // The name follows the literal's trailing space, e.g. "Ledger" gives "Over Ledger".
    QString aboutApplication(const QString& applicationName) const override {
        return QStringLiteral("Over ") + applicationName;
    }
    QString licenses() const override { return QStringLiteral("Licenties"); }
    QString version() const override { return QStringLiteral("Versie"); }
    QString back() const override { return QStringLiteral("Terug"); }
    QString close() const override { return QStringLiteral("Sluiten"); }
};

} // namespace tallyscope
