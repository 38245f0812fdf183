#pragma once

#include "data/records/record_texts.h"
#include "data/records/string_pool.h"
#include "data/records/usage_record.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace tallyscope {

// A way of telling runs apart: by application, operating system or user. Each is one entry of
// `dimensions`; filters, counts, chips, the CSV and the report's options loop over that table,
// so a new dimension is a new value here, its entry, and nothing else.
enum class Dimension : std::uint8_t { app, os, user };

inline constexpr std::size_t dimensionCount = 3;

// A text in the dashboard's two languages.
struct BilingualText {
    QStringView en;
    QStringView nl;
};

struct DimensionInfo {
    Dimension dimension;
    // "app": the CSV section, the report's option (--app) and the singular in its help.
    QStringView name;
    // "apps": the report's JSON member for the dimension's counts.
    QStringView plural;
    // How a record yields the interned text the dimension counts by: an id of `texts`.
    StringId (*idOf)(const UsageRecord& record) noexcept;
    // The dimension's own id space, in which idOf's ids name their texts.
    StringPool& (*texts)() noexcept;
    // The key under which that text is counted, filtered and shown.
    QString (*keyOf)(QStringView text);
    // Runs can be filtered by any set of its keys: chart clicks add them, chips show them, the
    // report takes its option once per key.
    bool filterable;
    // One key of it can be the selection instead (the user list): the dimension's own counts
    // then ignore that selection, so that the list keeps every entry to choose from; the
    // report takes its option once.
    bool selectable;
    // What a filter chip calls it ("App: Invoicer").
    BilingualText chipLabel;
    // The report's help for its option.
    const char* optionHelp;
    // The runs table and its CSV show the record's own text (the user as written) instead of
    // the key it is counted under.
    bool runsShowWritten;

    // The text of one of idOf's ids.
    QString textOf(StringId id) const { return texts().text(id); }
};

// Application names count exactly as parsed.
QString keepAsParsed(QStringView text);

// The key under which a user is counted, listed and selected: the name after trimAll,
// or "unknown" when that is empty or "--". Case-sensitive.
QString normalizeUser(QStringView user);
// The key under which an operating system is counted: trimAll of the name, or
// "unknown" when that is empty.
QString normalizeOs(QStringView os);

// In the order of Dimension.
inline constexpr std::array<DimensionInfo, dimensionCount> dimensions{{
    {Dimension::app,
     u"app",
     u"apps",
     [](const UsageRecord& r) noexcept { return r.appId(); },
     []() noexcept -> StringPool& { return RecordTexts::instance().apps(); },
     keepAsParsed,
     true,
     false,
     {u"App", u"App"},
     "count only the records of this application (as listed under \"apps\"); repeatable",
     false},
    {Dimension::os,
     u"os",
     u"os",
     [](const UsageRecord& r) noexcept { return r.osId(); },
     []() noexcept -> StringPool& { return RecordTexts::instance().oses(); },
     normalizeOs,
     true,
     false,
     {u"OS", u"Besturingssysteem"},
     "count only the records of this operating system (as listed under \"os\"); repeatable",
     false},
    {Dimension::user,
     u"user",
     u"users",
     [](const UsageRecord& r) noexcept { return r.userId(); },
     []() noexcept -> StringPool& { return RecordTexts::instance().users(); },
     normalizeUser,
     false,
     true,
     {u"User", u"Gebruiker"},
     "count only the records of this user (as listed under \"users\")",
     true},
}};

static_assert([] {
    for (std::size_t i = 0; i < dimensionCount; ++i) {
        if (dimensions[i].dimension != Dimension(i)) {
            return false;
        }
    }
    return true;
}());

// The dimension whose one key can be selected: the user.
inline constexpr Dimension selectionDimension = Dimension::user;
static_assert([] {
    for (const DimensionInfo& info : dimensions) {
        if (info.selectable != (info.dimension == selectionDimension)) {
            return false;
        }
    }
    return true;
}());

constexpr const DimensionInfo& infoOf(Dimension dimension) {
    return dimensions[std::size_t(dimension)];
}

// One value per dimension, indexed by Dimension.
template <typename T>
struct PerDimension {
    std::array<T, dimensionCount> values{};

    T& operator[](Dimension dimension) { return values[std::size_t(dimension)]; }
    const T& operator[](Dimension dimension) const { return values[std::size_t(dimension)]; }
    auto begin() { return values.begin(); }
    auto end() { return values.end(); }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }

    friend bool operator==(const PerDimension&, const PerDimension&) = default;
};

// Calls f(std::integral_constant<std::size_t, d>) for every dimension d, unrolled, so that a hot
// loop reads each dimension's entry as a constant.
template <typename F>
constexpr void forEachDimension(F&& f) {
    [&]<std::size_t... d>(std::index_sequence<d...>) {
        (f(std::integral_constant<std::size_t, d>{}), ...);
    }
    (std::make_index_sequence<dimensionCount>{});
}

} // namespace tallyscope
