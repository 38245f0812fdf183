/*
 * Selects the usage records that a RecordFilter lets through, returning either copies of them or
 * their positions. A RecordMatcher decides each record by checking the day range first, then each
 * dimension's key list, then the selected user, and stops at the first test that fails. Key and
 * user tests go through IdVerdicts, which computes a verdict once per string id and reuses it for
 * repeated ids. The matcher holds the filter by reference, so the filter must outlive it.
 */
#include "data/aggregates/record_filter.h"

#include "data/aggregates/dashboard_data.h"
#include "data/records/string_pool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace tallyscope {

namespace {

// Whether an id's text matches, decided once per id: a record list repeats few texts.
class IdVerdicts {
public:
    using Matches = std::function<bool(const QString& text)>;

    IdVerdicts(const DimensionInfo& dimension, Matches matches)
        : m_dimension(dimension)
        , m_matches(std::move(matches)) {}

    bool operator()(StringId id) {
        if (id >= m_verdicts.size()) {
            // New slots are filled with unknown; for example, id 5 on an empty vector gives six
            // unknown slots, indices 0 to 5.
            m_verdicts.resize(std::size_t(id) + 1, unknown);
        }
        std::int8_t& verdict = m_verdicts[id];
        if (verdict == unknown) {
            // Stores 1 or 0, so later calls with the same id skip textOf and the match function.
            verdict = m_matches(m_dimension.textOf(id)) ? 1 : 0;
        }
        return verdict == 1;
    }

private:
    static constexpr std::int8_t unknown = -1;
    const DimensionInfo& m_dimension;
    Matches m_matches;
    std::vector<std::int8_t> m_verdicts;
};

// Whether one record matches the filter: the plain reading, shared by filterRecords and
// filterPositions.
class RecordMatcher {
public:
    explicit RecordMatcher(const RecordFilter& filter)
        : m_filter(filter)
        , m_userMatches(infoOf(selectionDimension), [&filter](const QString& user) {
            // Called only after operator() has checked that filter.user is set.
            return infoOf(selectionDimension).keyOf(user) == *filter.user;
        }) {
        // operator() indexes this vector by info.dimension, so each entry must land at the
        // position of its own dimension.
        for (const DimensionInfo& info : dimensions) {
            m_keyMatches.emplace_back(
                info, [&info, &keys = filter.keys[info.dimension]](const QString& text) {
                    return keys.contains(info.keyOf(text));
                });
        }
    }

    bool operator()(const UsageRecord& record) {
        if (m_filter.range) {
            const std::int64_t day = dayOf(record.timestamp());
            // Both bounds are inclusive: a record on range->first or range->last passes.
            if (day < m_filter.range->first || day > m_filter.range->last) {
                return false;
            }
        }
        for (const DimensionInfo& info : dimensions) {
            // An empty key list lets every key through without a lookup.
            if (!m_filter.keys[info.dimension].isEmpty() &&
                !m_keyMatches[std::size_t(info.dimension)](info.idOf(record))) {
                return false;
            }
        }
        return !m_filter.user || m_userMatches(infoOf(selectionDimension).idOf(record));
    }

private:
    const RecordFilter& m_filter;
    std::vector<IdVerdicts> m_keyMatches;
    IdVerdicts m_userMatches;
};

} // namespace

bool RecordFilter::isAllTimeUnfiltered() const {
    return !range && !user &&
           std::all_of(keys.begin(), keys.end(), [](const QStringList& k) { return k.isEmpty(); });
}

qsizetype RecordFilter::filterCount() const {
    qsizetype count = 0;
    for (const DimensionInfo& info : dimensions) {
        // Keys set on a dimension that is not filterable add nothing to the count.
        count += info.filterable ? keys[info.dimension].size() : 0;
    }
    return count;
}

RecordList filterRecords(std::span<const UsageRecord> records, const RecordFilter& filter) {
    RecordMatcher matches(filter);
    RecordList result;
    for (const UsageRecord& record : records) {
        if (matches(record)) {
            result.push_back(record);
        }
    }
    return result;
}

std::vector<std::uint32_t> filterPositions(std::span<const UsageRecord> records,
                                           const RecordFilter& filter) {
    RecordMatcher matches(filter);
    std::vector<std::uint32_t> result;
    // p only grows, so the positions come out ascending.
    for (std::size_t p = 0; p < records.size(); ++p) {
        if (matches(records[p])) {
            result.push_back(std::uint32_t(p));
        }
    }
    return result;
}

} // namespace tallyscope
