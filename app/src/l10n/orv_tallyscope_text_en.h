#pragma once

#include "l10n/orv_tallyscope_text.h"

namespace tallyscope {

class OrvTallyscopeTextEn : public OrvTallyscopeText {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString allUsers() const override { return QStringLiteral("All Users"); }
    QString monthlyActivity() const override { return QStringLiteral("Monthly activity"); }
    QString totalRuns() const override { return QStringLiteral("Total Runs"); }
    QString noData() const override { return QStringLiteral("No data"); }
    QString searchUsers() const override { return QStringLiteral("Search users"); }
    QString noUsersFound() const override { return QStringLiteral("No users found"); }
    QString usersFound(int shown, int total) const override {
        return QStringLiteral("%1 of %2 users").arg(shown).arg(total);
    }
    QString sortByRuns() const override { return QStringLiteral("By runs"); }
    QString sortByName() const override { return QStringLiteral("By name"); }
};

} // namespace tallyscope
