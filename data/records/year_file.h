#pragma once

#include "data/records/usage_record.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tallyscope {

// The records of a year file's text, in line order; lines without a record are
// skipped. Runs in one pass over the text and never fails.
RecordList parseYearFile(QStringView text);

// The same for the file's UTF-8 bytes, decoded as Utf8Text::lenient reads them
// (invalid sequences become U+FFFD) but piece by piece, so no decoded copy of the
// whole file is ever held.
RecordList parseYearFileUtf8(QByteArrayView bytes);

// The file name of a year: "record-" year ".tsv".
QString yearFileName(int year);

} // namespace tallyscope
