#pragma once

#include "random_source.h"
#include "weighted_choice.h"

#include <string>
#include <vector>

namespace tallyscope {

// How a user's machine writes the time of a run.
enum class TimeStyle {
    plain,       // 2024-03-05 10:00:00 (local)
    fraction,    // 2024-03-05T10:00:00.123456 (local)
    commaMillis, // 2024-03-05 10:00:00,123 (local)
    compact,     // 20240305T100000 (local)
    utc,         // 2024-03-05T09:00:00Z
    offset,      // 2024-03-05T10:00:00+01:00
};

struct SampleApp {
    std::string name;
    std::string sloppyName; // the name with a doubled inner space; empty for one-word names
    int major;
};

struct SampleUser {
    std::string name;
    std::size_t os; // index into SampleCatalog::os
    std::string machine;
    TimeStyle timeStyle;
};

// The applications, users and operating systems of a sample data set, and how often each
// appears. Made from the seed alone, so every year of one seed shares them.
class SampleCatalog {
public:
    explicit SampleCatalog(std::uint64_t seed);

    std::vector<SampleApp> apps;
    std::vector<SampleUser> users;
    std::vector<std::string> os;
    WeightedChoice appChoice;
    WeightedChoice userChoice;
};

} // namespace tallyscope
