#include "data/records/year_file_parser.h"

#include "data/records/line_marks.h"
#include "data/records/utf8_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tallyscope {

namespace {

// The same for the fewer than 64 bytes before `end`.
LineMarks marksOfTail(LineMarker marker, const char* p, const char* end) noexcept {
    char block[64] = {};
    std::memcpy(block, p, std::size_t(end - p));
    return marker(block);
}

// Unicode white space outside ASCII is always a multi-byte sequence.
bool mayHoldWhiteSpace(const char* begin, const char* end) noexcept {
    for (const char* p = begin; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == ' ' || (c >= '\t' && c <= '\r') || c >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

YearFileParser::YearFileParser(RecordTexts& texts)
    : m_apps(texts.apps())
    , m_users(texts.users())
    , m_oses(texts.oses())
    , m_decoder(utf8Decoder()) {}

std::optional<Timestamp> YearFileParser::parseTime(const char* begin, const char* end) {
    if (auto time = Timestamp::tryParseUtf8(QByteArrayView(begin, end))) {
        return time;
    }
    return parseTrimmedTime(begin, end);
}

std::optional<Timestamp> YearFileParser::parseTrimmedTime(const char* begin, const char* end) {
    if (!mayHoldWhiteSpace(begin, end)) {
        return std::nullopt;
    }
    const QString text = m_decoder.decode(QByteArrayView(begin, end));
    return UsageRecord::parseTime(text);
}

const char* YearFileParser::parseLines(const char* begin, const char* end, RecordList& records) {
    // The bytes are marked 64 at a time, lines or not, so that a line costs a few bit
    // operations instead of a search of its own.
    const LineMarker marker = fastestLineMarker();
    const char* line = begin;
    const char* tabs[6];
    int tabCount = 0;
    for (const char* chunk = begin; chunk < end; chunk += 64) {
        LineMarks marks = end - chunk >= 64 ? marker(chunk) : marksOfTail(marker, chunk, end);
        while (true) {
            const std::uint64_t feed = marks.feeds & -marks.feeds; // the first, or none
            std::uint64_t lineTabs = feed != 0 ? marks.tabs & (feed - 1) : marks.tabs;
            for (; lineTabs != 0 && tabCount < 6; lineTabs &= lineTabs - 1) {
                tabs[tabCount++] = chunk + std::countr_zero(lineTabs);
            }
            if (feed == 0) {
                break;
            }
            const char* const lineEnd = chunk + std::countr_zero(feed);
            if (tabCount >= 5) {
                addRecord(line, lineEnd, tabs, tabCount, records);
            }
            line = lineEnd + 1;
            tabCount = 0;
            marks.tabs &= ~(feed | (feed - 1));
            marks.feeds &= marks.feeds - 1;
        }
    }
    return line;
}

void YearFileParser::parseLine(const char* begin, const char* end, RecordList& records) {
    const char* tabs[6];
    int tabCount = 0;
    for (const char* p = begin; tabCount < 6; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
        if (p == nullptr) {
            break;
        }
        tabs[tabCount++] = p;
    }
    if (tabCount >= 5) {
        addRecord(begin, end, tabs, tabCount, records);
    }
}

void YearFileParser::addRecord(const char* line, const char* lineEnd, const char* const* tabs,
                               int tabCount, RecordList& records) {
    const char* const fieldsEnd = tabCount > 5 ? tabs[5] : lineEnd;
    if (fieldsEnd - line > maxRecordBytes) [[unlikely]] {
        return;
    }
    std::optional<Timestamp> time = Timestamp::tryParseUtf8(QByteArrayView(line, tabs[0]));
    if (!time) [[unlikely]] {
        time = parseTrimmedTime(line, tabs[0]);
        if (!time) {
            return;
        }
    }
    // A carriage return before the line feed ends the sixth field at most, as white space
    // that the field's trimming removes: it needs no step of its own.
    const StringId app = m_apps.intern(tabs[0] + 1, tabs[1]);
    const StringId user = m_users.intern(tabs[2] + 1, tabs[3]);
    const StringId os = m_oses.intern(tabs[4] + 1, fieldsEnd);
    records.push_back(UsageRecord(*time, app, user, os));
}

} // namespace tallyscope
