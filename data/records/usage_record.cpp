#include "data/records/usage_record.h"

#include "core/string_extension.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#endif

namespace tallyscope {

// Year files hold millions of lines; a record must stay this small.
static_assert(sizeof(UsageRecord) == 16);

namespace {

constexpr qsizetype fieldCount = 6;

// The first tab in [p, end), or end; eight code units at a time where SSE2 is there.
const char16_t* findTab(const char16_t* p, const char16_t* end) noexcept {
#if defined(__SSE2__)
    const __m128i tabs = _mm_set1_epi16(u'\t');
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, tabs)));
        if (hits != 0) {
            return p + std::countr_zero(hits) / 2;
        }
    }
#endif
    while (p != end && *p != u'\t') {
        ++p;
    }
    return p;
}

// Cuts `line` at its tabs into at most `fieldCount` fields; returns how many it found.
qsizetype splitFields(QStringView line, QStringView (&fields)[fieldCount]) noexcept {
    const char16_t* p = line.utf16();
    const char16_t* const end = p + line.size();
    qsizetype count = 0;
    while (true) {
        const char16_t* tab = findTab(p, end);
        fields[count++] = QStringView(p, tab);
        if (tab == end || count == fieldCount) {
            return count;
        }
        p = tab + 1;
    }
}

template <typename Interns>
std::optional<UsageRecord> parseLine(QStringView line, Interns&& interns) {
    QStringView fields[fieldCount];
    if (splitFields(removeTrailing(line), fields) < fieldCount) {
        return std::nullopt;
    }
    const std::optional<Timestamp> time = UsageRecord::parseTime(fields[0]);
    if (!time) {
        return std::nullopt;
    }
    return UsageRecord(*time, interns.app.intern(trimWhiteSpace(fields[1])),
                       interns.user.intern(trimWhiteSpace(fields[3])),
                       interns.os.intern(trimWhiteSpace(fields[5])));
}

} // namespace

UsageRecord::UsageRecord(Timestamp timestamp, QStringView app, QStringView user, QStringView os)
    : UsageRecord(timestamp, RecordTexts::instance().apps().intern(app),
                  RecordTexts::instance().users().intern(user),
                  RecordTexts::instance().oses().intern(os)) {}

std::optional<UsageRecord> UsageRecord::tryParse(QStringView line) {
    RecordTexts& texts = RecordTexts::instance();
    struct {
        StringPool& app;
        StringPool& user;
        StringPool& os;
    } pools{texts.apps(), texts.users(), texts.oses()};
    return parseLine(line, pools);
}

std::optional<UsageRecord> UsageRecord::tryParse(QStringView line, Caches& caches) {
    return parseLine(line, caches);
}

std::optional<Timestamp> UsageRecord::parseTime(QStringView field) {
    if (auto time = Timestamp::tryParse(field)) {
        return time;
    }
    // A text that matches needs no normalising, so only a failed one can still
    // match once white space is trimmed and its runs collapsed.
    for (const QChar c : field) {
        if (isWhiteSpace(c.unicode())) {
            return Timestamp::tryParse(trimAll(field));
        }
    }
    return std::nullopt;
}

UsageRecord::Fields UsageRecord::_splitByMarker(QStringView line) {
    QStringView fields[fieldCount];
    const qsizetype count = splitFields(line, fields);
    return Fields(fields, fields + count);
}

} // namespace tallyscope
