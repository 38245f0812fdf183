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

    explicit IdVerdicts(Matches matches)
        : m_matches(std::move(matches)) {}

    bool operator()(StringId id) {
        if (id >= m_verdicts.size()) {
            m_verdicts.resize(std::size_t(id) + 1, unknown);
        }
        std::int8_t& verdict = m_verdicts[id];
        if (verdict == unknown) {
            verdict = m_matches(StringPool::instance().text(id)) ? 1 : 0;
        }
        return verdict == 1;
    }

private:
    static constexpr std::int8_t unknown = -1;
    Matches m_matches;
    std::vector<std::int8_t> m_verdicts;
};

} // namespace

bool RecordFilter::isAllTimeUnfiltered() const {
    return !range && !user &&
           std::all_of(keys.begin(), keys.end(), [](const QStringList& k) { return k.isEmpty(); });
}

qsizetype RecordFilter::filterCount() const {
    qsizetype count = 0;
    for (const DimensionInfo& info : dimensions) {
        count += info.filterable ? keys[info.dimension].size() : 0;
    }
    return count;
}

RecordList filterRecords(std::span<const UsageRecord> records, const RecordFilter& filter) {
    std::vector<IdVerdicts> keyMatches;
    for (const DimensionInfo& info : dimensions) {
        keyMatches.emplace_back([&info, &keys = filter.keys[info.dimension]](const QString& text) {
            return keys.contains(info.keyOf(text));
        });
    }
    IdVerdicts userMatches([&](const QString& user) {
        return infoOf(selectionDimension).keyOf(user) == *filter.user;
    });
    RecordList result;
    for (const UsageRecord& record : records) {
        if (filter.range) {
            const std::int64_t day = dayOf(record.timestamp());
            if (day < filter.range->first || day > filter.range->last) {
                continue;
            }
        }
        bool matches = true;
        for (const DimensionInfo& info : dimensions) {
            if (!filter.keys[info.dimension].isEmpty() &&
                !keyMatches[std::size_t(info.dimension)](info.idOf(record))) {
                matches = false;
                break;
            }
        }
        if (!matches || (filter.user && !userMatches(infoOf(selectionDimension).idOf(record)))) {
            continue;
        }
        result.push_back(record);
    }
    return result;
}

} // namespace tallyscope
