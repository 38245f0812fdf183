/*
 * Serves pages of in-memory runs by reading the records at their stored positions; each page is
 * built at once and handed out as a ready future.
 */
#include "data/view/record_run_list.h"

#include <algorithm>

namespace tallyscope {

RecordRunList::RecordRunList(std::shared_ptr<const RecordList> records, RunPositions positions,
                             std::shared_ptr<const void> keepAlive)
    : m_records(std::move(records))
    , m_positions(std::move(positions))
    , m_keepAlive(std::move(keepAlive)) {}

QFuture<RunPage> RecordRunList::rows(qint64 offset, qint64 count) {
    return QtFuture::makeReadyFuture(page(offset, count));
}

RunPage RecordRunList::page(qint64 offset, qint64 count) const {
    RunPage page;
    // A negative offset reads from 0; an offset at or past the end, or a count of zero or less,
    // gives an empty page.
    page.offset = std::max<qint64>(offset, 0);
    if (page.offset >= size() || count <= 0) {
        return page;
    }
    // With size 100, offset 90 and count 20, end is 100: ten runs.
    const qint64 end = std::min(size() - page.offset, count) + page.offset;
    page.runs.reserve(std::size_t(end - page.offset));
    const RecordList& records = *m_records;
    // Sorted by a key, the positions jump about the list: ask for the records a little ahead.
    constexpr qint64 ahead = 16;
    for (qint64 i = page.offset; i < end; ++i) {
        if (i + ahead < end) {
            __builtin_prefetch(&records[m_positions[std::size_t(i + ahead)]]);
        }
        page.runs.push_back(records[m_positions[std::size_t(i)]]);
    }
    return page;
}

} // namespace tallyscope
