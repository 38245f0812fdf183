#pragma once

#include "models/usage_record.h"

#include <QString>
#include <QStringView>

namespace tallyscope {

// The records of a year file's text, in line order; lines without a record are
// skipped. Runs in one pass over the text and never fails.
RecordList parseYearFile(QStringView text);

// The file name of a year: "record-" year ".tsv".
QString yearFileName(int year);

} // namespace tallyscope
