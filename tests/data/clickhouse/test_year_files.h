#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tallyscope::testing {

// Names no SQL text may be built from: quotes, backslashes, NUL and other control characters,
// a carriage return, non-ASCII, SQL that would end a literal, and the like. None holds a tab or
// a line feed, which a year file cannot carry inside a field.
QStringList hostileNames();

// Writes record-YEAR.tsv of `lines` lines into `folder`: times local, in UTC and with offsets,
// many near midnight and at the year's ends (so some runs fall into the years before and
// after), in the grammar's other forms too; users blank, "--", "unknown", with stray spaces;
// applications and systems with inner runs of spaces; the hostile names in every field; and
// the odd line that is no record. The same arguments give the same bytes.
void writeYearFile(const QString& folder, int year, int lines, std::uint32_t seed);

} // namespace tallyscope::testing
