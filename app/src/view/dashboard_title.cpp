/*
 * Builds the window title from the fixed app name, the selected user or the all-users text, and a
 * filter count, and picks the time chart's heading from its bar unit.
 */
#include "view/dashboard_title.h"

#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"

namespace tallyscope {

QString dashboardTitle(const OrvTallyscopeText& texts, const std::optional<QString>& user,
                       int filterCount) {
    QString title =
        fixedText::appTitle + fixedText::titleSeparator + (user ? *user : texts.allUsers());
    // With no filters set, the suffix is left off.
    if (filterCount > 0) {
        title += fixedText::titleStateSeparator + texts.filterCount(filterCount);
    }
    return title;
}

QString timeChartTitle(const OrvTallyscopeText& texts, TimeUnit unit) {
    return unit == TimeUnit::day ? texts.dailyActivity() : texts.monthlyActivity();
}

} // namespace tallyscope
