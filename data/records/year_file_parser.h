#pragma once

#include "data/records/field_interner.h"
#include "data/records/record_texts.h"
#include "data/records/usage_record.h"

#include <QStringDecoder>

#include <optional>

namespace tallyscope {

// Turns lines of a year file, given as UTF-8 bytes, into records without decoding them:
// the tabs and line feeds of 64 bytes at a time are found in one pass, the time is read from
// the bytes, and the text fields are interned by their bytes. Only a field that has not been
// seen before, or a time that needs trimming, is decoded. The records are exactly those of
// UsageRecord::tryParse over the decoded lines, except that a line longer than maxRecordBytes
// before its sixth tab makes no record. Not thread-safe: one per parsing thread.
class YearFileParser {
public:
    // The most bytes a line may hold before its sixth tab (or its end) and still make a record.
    // No real field comes near it; it bounds what a reader must hold of a line it cannot decide
    // yet, so a line of gigabytes costs no more memory than this.
    static constexpr qsizetype maxRecordBytes = qsizetype(1) << 20;

    explicit YearFileParser(RecordTexts& texts = RecordTexts::instance());

    // Parses every line in [begin, end) that a line feed ends and appends its record, if
    // any, to `records`. Returns where the unfinished rest starts (end when there is none).
    const char* parseLines(const char* begin, const char* end, RecordList& records);

    // Parses [begin, end), which holds no line feed, as one line.
    void parseLine(const char* begin, const char* end, RecordList& records);

    // The time of a first field given as bytes, as UsageRecord::parseTime reads it decoded.
    std::optional<Timestamp> parseTime(const char* begin, const char* end);

private:
    // The time of a first field that does not match as it is, after trimAll.
    std::optional<Timestamp> parseTrimmedTime(const char* begin, const char* end);
    // `tabs`: the line's first tabs, at least five.
    void addRecord(const char* line, const char* lineEnd, const char* const* tabs, int tabCount,
                   RecordList& records);

    FieldInterner m_apps;
    FieldInterner m_users;
    FieldInterner m_oses;
    QStringDecoder m_decoder;
};

} // namespace tallyscope
