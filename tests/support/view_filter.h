#pragma once

#include "data/aggregates/record_filter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tallyscope::testing {

// A filter of applications and operating systems, a range and a selected user.
inline RecordFilter viewFilter(std::optional<DayRange> range, QStringList apps = {},
                               QStringList oses = {}, std::optional<QString> user = std::nullopt) {
    RecordFilter filter;
    filter.range = range;
    filter.keys[Dimension::app] = std::move(apps);
    filter.keys[Dimension::os] = std::move(oses);
    filter.user = std::move(user);
    return filter;
}

} // namespace tallyscope::testing
