#pragma once

#include <QString>

#include <optional>

namespace tallyscope {

class OrvTallyscopeText;

// The dashboard's title: "Orv - tallyscope - " and the selected user or "All Users", then
// " · 2 filters" while filters are set.
QString dashboardTitle(const OrvTallyscopeText& texts, const std::optional<QString>& user,
                       int filterCount);

} // namespace tallyscope
