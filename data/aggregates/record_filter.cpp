#include "data/aggregates/record_filter.h"

#include "data/aggregates/dashboard_data.h"
#include "data/records/string_pool.h"

#include <cstdint>
#include <vector>

namespace tallyscope {

namespace {

// Whether an id's text matches, decided once per id: a record list repeats few texts.
template <typename Matches>
class IdVerdicts {
public:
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
    return !range && apps.isEmpty() && oses.isEmpty() && !user;
}

RecordList filterRecords(std::span<const UsageRecord> records, const RecordFilter& filter) {
    IdVerdicts appMatches([&](const QString& app) { return filter.apps.contains(app); });
    IdVerdicts osMatches([&](const QString& os) { return filter.oses.contains(normalizeOs(os)); });
    IdVerdicts userMatches(
        [&](const QString& user) { return normalizeUser(user) == *filter.user; });
    RecordList result;
    for (const UsageRecord& record : records) {
        if (filter.range) {
            const std::int64_t day = dayOf(record.timestamp());
            if (day < filter.range->first || day > filter.range->last) {
                continue;
            }
        }
        if (!filter.apps.isEmpty() && !appMatches(record.appId())) {
            continue;
        }
        if (!filter.oses.isEmpty() && !osMatches(record.osId())) {
            continue;
        }
        if (filter.user && !userMatches(record.userId())) {
            continue;
        }
        result.push_back(record);
    }
    return result;
}

} // namespace tallyscope
