/*
 * Turns what tallyscope-stats counted into its output text: a JSON summary, CSV of the counts, one
 * JSON line per record, or CSV of the runs. filterOf first builds the RecordFilter from the
 * options; each writer then appends raw text to the JsonWriter. Record lines share per-pool caches
 * of escaped texts, so each distinct app, user or OS id is escaped once per writeRecords call.
 * Runs from a ViewSource arrive through forEachRunPage a page at a time, and one cache or CSV
 * writer is kept across all pages.
 */
#include "stats_report.h"

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/run_csv.h"
#include "data/aggregates/view_csv.h"
#include "data/records/record_texts.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>
#include <vector>

namespace tallyscope {

namespace {

// Appends value in decimal, left-padded with zeros to width characters; for example 7 with width 3
// gives "007", and width 0 adds no padding. The 24-byte buffer holds any int64 with its sign.
void appendDigits(std::string& out, std::int64_t value, int width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(std::size_t(std::max<std::ptrdiff_t>(0, width - (end - digits))), '0');
    out.append(digits, end);
}

// The escaped JSON string of each interned text of one pool, made once per distinct id.
class EscapedTexts {
public:
    explicit EscapedTexts(const StringPool& pool)
        : m_pool(pool) {}

    // The first id past the end grows both vectors at once to the pool's size, so later ids seldom
    // resize again. m_known marks which slots are already filled. The returned reference lasts
    // only until a later call grows m_texts, so callers must use it at once.
    const std::string& of(StringId id) {
        if (id >= m_texts.size()) {
            m_texts.resize(std::max<std::size_t>(id + 1, m_pool.size()));
            m_known.resize(m_texts.size(), false);
        }
        if (!m_known[id]) {
            JsonWriter::appendString(m_texts[id], m_pool.text(id));
            m_known[id] = true;
        }
        return m_texts[id];
    }

private:
    const StringPool& m_pool;
    std::vector<std::string> m_texts;
    std::vector<bool> m_known;
};

// Appends `, "name": [[key, count], ...]`, starting with a comma so it follows an earlier member.
// QString keys become JSON strings and other keys become integers. An empty list gives [].
template <typename Key>
void writePairs(JsonWriter& out, const char* name, const CountList<Key>& pairs) {
    out.raw(", \"");
    out.raw(name);
    out.raw("\": [");
    bool first = true;
    for (const auto& [key, count] : pairs) {
        out.raw(first ? "[" : ", [");
        first = false;
        if constexpr (std::is_same_v<Key, QString>) {
            out.string(key);
        } else {
            out.integer(key);
        }
        out.raw(", ");
        out.integer(count);
        out.raw("]");
    }
    out.raw("]");
}

} // namespace

RecordFilter filterOf(const StatsOptions& options, const std::optional<DayRange>& daySpan) {
    RecordFilter filter;
    filter.keys = options.keys;
    filter.user = options.user;
    if (options.from && options.to) {
        filter.range = DayRange{*options.from, *options.to};
    } else if (options.from || options.to) {
        // The open end goes as far as the records do, or stays at the given end without any.
        std::int64_t first = options.to.value_or(*options.from);
        std::int64_t last = options.from.value_or(*options.to);
        if (daySpan) {
            first = std::min(first, daySpan->first);
            last = std::max(last, daySpan->last);
        }
        // Example: from 100 with no to and records on days 90 to 120 gives first 90 and last 120,
        // so the range is 100 to 120. Without records the range is 100 to 100. With neither end
        // given, no range is set.
        filter.range = DayRange{options.from.value_or(first), options.to.value_or(last)};
    }
    return filter;
}

namespace {

// The months with runs, as countByYearMonth gives them over the records in view: the
// timeline's months or days summed by month, without the empty ones.
TextCounts monthsWithRuns(const ViewCounts& counts) {
    // Merging only joins adjacent entries, so it relies on the timeline listing each month's days
    // next to one another. chopped(3) turns a "YYYY-MM-DD" key into its "YYYY-MM". Months are
    // dropped after summing, so a month whose days are all zero disappears.
    TextCounts months;
    for (const auto& [key, runs] : counts.timeline) {
        // A day key is its month's key and "-DD".
        const QString month = counts.timeUnit == TimeUnit::day ? key.chopped(3) : key;
        if (!months.empty() && months.back().first == month) {
            months.back().second += runs;
        } else {
            months.emplace_back(month, runs);
        }
    }
    std::erase_if(months, [](const auto& entry) { return entry.second == 0; });
    return months;
}

} // namespace

void writeSummary(JsonWriter& out, const ViewCounts& counts, const RecordFilter& filter,
                  qint64 top) {
    out.raw("{\"records\": ");
    out.integer(std::int64_t(counts.total));
    writePairs(out, "years", counts.years);
    writePairs(out, "months", monthsWithRuns(counts));
    for (const DimensionInfo& info : dimensions) {
        TextCounts pairs = counts.byDimension[info.dimension];
        // Apps are cut to top before the user step. A negative top, cast to size_t, becomes huge
        // and cuts nothing.
        if (info.dimension == Dimension::app && std::size_t(top) < pairs.size()) {
            pairs.resize(std::size_t(top));
        }
        if (info.selectable && filter.user) {
            // The summary counts the records in view only: the selection's own.
            pairs = counts.total > 0 ? TextCounts{{*filter.user, counts.total}} : TextCounts{};
        }
        // The member name is the dimension's plural converted to Latin-1, and the dimensions are
        // written in the order of `dimensions`.
        writePairs(out, info.plural.toLatin1().constData(), pairs);
    }
    out.raw(", \"activeUsers\": ");
    out.integer(std::int64_t(counts.activeUsers));
    out.raw("}\n");
}

// counts is taken by value, so these truncations leave the caller's counts untouched. topAppUsers
// is cut to the number of kept apps so it never lists more than apps does.
void writeCsv(JsonWriter& out, ViewCounts counts, qint64 top) {
    TextCounts& apps = counts.byDimension[Dimension::app];
    if (std::size_t(top) < apps.size()) {
        apps.resize(std::size_t(top));
    }
    if (counts.topAppUsers.size() > apps.size()) {
        counts.topAppUsers.resize(apps.size());
    }
    const QByteArray csv = viewCsv(counts);
    out.raw(std::string_view(csv.constData(), std::size_t(csv.size())));
}

namespace {

// The escaped texts of the three fields, each of its own pool.
struct RecordEscapes {
    // Each field's ids index a pool of its own, so each field needs its own cache.
    RecordEscapes()
        : apps(RecordTexts::instance().apps())
        , users(RecordTexts::instance().users())
        , oses(RecordTexts::instance().oses()) {}

    EscapedTexts apps;
    EscapedTexts users;
    EscapedTexts oses;
};

void writeRecordLines(JsonWriter& out, std::span<const UsageRecord> records, RecordEscapes& texts) {
    // One buffer is reused for every line to keep its capacity. Texts come already quoted and
    // escaped, so the line goes out raw.
    std::string line;
    for (const UsageRecord& record : records) {
        const Timestamp time = record.timestamp();
        line.clear();
        line += "{\"timestamp\": \"";
        char text[maxIsoTimeLength];
        line.append(text, writeIsoTime(text, time, false));
        line += time.isUtc() ? "\", \"utc\": true, \"year\": " : "\", \"utc\": false, \"year\": ";
        appendDigits(line, time.year(), 0);
        line += ", \"app\": ";
        line += texts.apps.of(record.appId());
        line += ", \"user\": ";
        line += texts.users.of(record.userId());
        line += ", \"os\": ";
        line += texts.oses.of(record.osId());
        line += "}\n";
        out.raw(line);
    }
}

} // namespace

void writeRecords(JsonWriter& out, std::span<const UsageRecord> records) {
    RecordEscapes texts;
    writeRecordLines(out, records, texts);
}

namespace {

// Hands the runs of the request to `write` a page at a time, so memory holds one page of them.
template <typename Write>
void forEachRunPage(ViewSource& source, const RunsRequest& request, Write write) {
    // Pages hold 65536 runs. The list is fetched once, then rows are read offset by offset, and
    // the last page may be shorter.
    constexpr qint64 pageRuns = 1 << 16;
    const std::shared_ptr<RunList> runs = source.runs(request).result();
    for (qint64 offset = 0; offset < runs->size(); offset += pageRuns) {
        write(runs->rows(offset, pageRuns).result().runs);
    }
}

} // namespace

void writeRecords(JsonWriter& out, ViewSource& source, const RunsRequest& request) {
    RecordEscapes texts;
    // A single RecordEscapes serves every page, so an id is escaped once across the whole output.
    forEachRunPage(source, request, [&](const std::vector<UsageRecord>& runs) {
        writeRecordLines(out, runs, texts);
    });
}

void writeRunsCsv(JsonWriter& out, ViewSource& source, const RunsRequest& request) {
    RunCsvWriter writer;
    // The header is written together with the first page. When there are no runs the loop never
    // runs, and the final write emits the header alone; otherwise bytes is already empty by then.
    QByteArray bytes = RunCsvWriter::header();
    forEachRunPage(source, request, [&](const std::vector<UsageRecord>& runs) {
        writer.append(bytes, runs);
        out.raw(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        bytes.clear();
    });
    out.raw(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace tallyscope
