#pragma once

#include "data/records/usage_record.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tallyscope {

// The records of a year file's text, in line order; lines without a record are
// skipped. Runs in one pass over the text and fails only when a pool of `texts` (the
// process-wide ones unless a test keeps its own) is full (std::length_error).
RecordList parseYearFile(QStringView text, RecordTexts& texts = RecordTexts::instance());

// The same for the file's UTF-8 bytes, read as Utf8Text::lenient decodes them (invalid
// sequences become U+FFFD) but without decoding them. The bytes are cut into `threads`
// pieces at line feeds, each parsed on a thread of its own; 0 takes one piece per core
// for large files. The records and their order do not depend on the pieces.
RecordList parseYearFileUtf8(QByteArrayView bytes, int threads = 0,
                             RecordTexts& texts = RecordTexts::instance());

// The same, appended to `records`, which grows once, by exactly the room the bytes need:
// years parsed one after another onto one list are never copied into it.
void appendYearFileUtf8(QByteArrayView bytes, RecordList& records, int threads = 0,
                        RecordTexts& texts = RecordTexts::instance());

// The file name of a year: "record-" year ".tsv".
QString yearFileName(int year);

} // namespace tallyscope
