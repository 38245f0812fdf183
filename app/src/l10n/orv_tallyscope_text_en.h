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
};

} // namespace tallyscope
