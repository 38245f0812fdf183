/*
 * English OrvUiText: each text is a fixed literal, except that the about text for an application
 * is built from its name.
 */
#pragma once

#include "frame/l10n/orv_ui_text.h"

namespace tallyscope {

class OrvUiTextEn : public OrvUiText {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString about() const override { return QStringLiteral("About"); }
    // The name follows the literal's trailing space, e.g. "Ledger" gives "About Ledger".
    QString aboutApplication(const QString& applicationName) const override {
        return QStringLiteral("About ") + applicationName;
    }
    QString licenses() const override { return QStringLiteral("Licenses"); }
    QString version() const override { return QStringLiteral("Version"); }
    QString back() const override { return QStringLiteral("Back"); }
    QString close() const override { return QStringLiteral("Close"); }
};

} // namespace tallyscope
