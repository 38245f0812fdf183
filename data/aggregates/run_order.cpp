#include "data/aggregates/run_order.h"

#include "data/records/string_pool.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace tallyscope {

std::vector<std::uint32_t> runKeyRanks(std::span<const QString> keys) {
    // English has no tailoring of the root order; sort keys compare by their bytes, far faster
    // than the collator compares texts.
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(keys.size());
    for (const QString& key : keys) {
        sortKeys.push_back(collator.sortKey(key));
    }
    std::vector<std::uint32_t> inOrder(keys.size());
    std::iota(inOrder.begin(), inOrder.end(), 0u);
    std::sort(inOrder.begin(), inOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int collated = sortKeys[a].compare(sortKeys[b]);
        return collated != 0 ? collated < 0 : keys[a] < keys[b];
    });
    std::vector<std::uint32_t> ranks(keys.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        if (i > 0 && keys[inOrder[i - 1]] != keys[inOrder[i]]) {
            ++rank;
        }
        ranks[inOrder[i]] = rank;
    }
    return ranks;
}

namespace {

// The rank of every id's key among the keys of `positions` in runKeyLess order; equal keys share
// a rank. Each id's key is made once.
std::vector<std::uint32_t> keyRanks(std::span<const UsageRecord> records,
                                    std::span<const std::uint32_t> positions,
                                    const DimensionInfo& info) {
    constexpr std::uint32_t unset = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> slotOfId(info.texts().size(), unset);
    std::vector<QString> keys;
    for (const std::uint32_t p : positions) {
        const StringId id = info.idOf(records[p]);
        if (id >= slotOfId.size()) {
            slotOfId.resize(std::size_t(id) + 1, unset);
        }
        if (slotOfId[id] == unset) {
            slotOfId[id] = std::uint32_t(keys.size());
            keys.push_back(info.keyOf(info.textOf(id)));
        }
    }
    const std::vector<std::uint32_t> rankOfSlot = runKeyRanks(keys);
    for (std::uint32_t& slot : slotOfId) {
        slot = slot == unset ? unset : rankOfSlot[slot];
    }
    return slotOfId;
}

} // namespace

PositionList referenceRunPositions(std::span<const UsageRecord> records, const RecordFilter& filter,
                                   const RunOrder& order) {
    const std::vector<std::uint32_t> kept = filterPositions(records, filter);
    PositionList positions(kept.begin(), kept.end());
    const auto micros = [&](std::uint32_t p) { return records[p].timestamp().micros(); };
    if (!order.key) {
        // Ascending positions, sorted stably by time: equal times by position.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return micros(a) < micros(b); });
        if (order.descending) {
            std::reverse(positions.begin(), positions.end());
        }
        return positions;
    }
    // The default order first, newest first and equal times by the later position first; then
    // stably by key.
    std::reverse(positions.begin(), positions.end());
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return micros(a) > micros(b); });
    const DimensionInfo& info = infoOf(*order.key);
    const std::vector<std::uint32_t> rank = keyRanks(records, positions, info);
    const auto rankOf = [&](std::uint32_t p) { return rank[info.idOf(records[p])]; };
    std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        return order.descending ? rankOf(a) > rankOf(b) : rankOf(a) < rankOf(b);
    });
    return positions;
}

} // namespace tallyscope
