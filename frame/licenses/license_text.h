#pragma once

#include "frame/licenses/orv_license_paragraph.h"

#include <QString>
#include <QStringList>

namespace tallyscope {

// Splits a licence text into paragraphs. A blank line ends a paragraph, and so does a line that
// holds only "." (the blank line of a Debian copyright file); the lines of a paragraph are
// joined by single spaces. The first line's leading white space gives the indent: one step per
// two columns (a tab counts four), and more than ten columns make a centred heading. The header
// stanza of a machine-readable Debian copyright file (the one that starts with "Format:") is
// packaging data, not licence text, and is left out.
OrvLicenseParagraphs licenseParagraphs(const QString& text);

// The summary shown for a package with these licences: for one licence, the first part of its
// first paragraph, at most 70 characters followed by "..."; for more, "<count> licenses.".
QString licenseSummary(const QList<OrvLicenseParagraphs>& licenses);

// The summary of one licence from its first paragraph: trimmed; cut at the first space, comma
// or full-width comma when it starts with "http", else at the first full stop or ideographic
// full stop; a leading "//" or "/*" taken off and the rest trimmed; shortened to 70 characters
// and "..." when longer.
QString licenseSummaryOf(const QString& firstParagraph);

} // namespace tallyscope
