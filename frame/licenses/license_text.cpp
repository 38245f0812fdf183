/*
 * Turns plain licence text into indented paragraphs and derives short summaries. licenseParagraphs
 * normalises line ends and skips a leading "Format:" header block. It then joins consecutive
 * non-blank lines into one paragraph, indented by its first line's leading whitespace.
 * licenseSummaryOf cuts a first paragraph down to its first sentence or link. licenseSummary
 * chooses between a count of licences and that cut-down paragraph.
 */
#include "frame/licenses/license_text.h"

#include <algorithm>

namespace tallyscope {

namespace {

constexpr int tabColumns = 4;
constexpr int columnsPerIndent = 2;
constexpr int centredColumns = 10;
constexpr qsizetype summaryLength = 70;

// Tabs count four columns and other whitespace one each; e.g. a tab then two spaces gives 6.
int leadingColumns(const QString& line) {
    int columns = 0;
    for (const QChar c : line) {
        if (c == u'\t') {
            columns += tabColumns;
        } else if (c.isSpace()) {
            ++columns;
        } else {
            break;
        }
    }
    return columns;
}

bool endsParagraph(const QString& trimmedLine) {
    // A line holding only a dot also ends a paragraph, and the dot itself is dropped.
    return trimmedLine.isEmpty() || trimmedLine == QLatin1String(".");
}

QStringList linesOf(const QString& text) {
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Lone CRs are replaced after CRLF pairs, so a CRLF pair becomes one break, not two.
    normalised.replace(u'\r', u'\n');
    return normalised.split(u'\n');
}

// The line where the licence text proper starts.
qsizetype firstLicenseLine(const QStringList& lines) {
    // Without a leading Format: line the whole text is licence; with one, lines up to the first
    // blank line are skipped.
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("Format:"))) {
        return 0;
    }
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].trimmed().isEmpty()) {
        ++i;
    }
    return i;
}

} // namespace

OrvLicenseParagraphs licenseParagraphs(const QString& text) {
    const QStringList lines = linesOf(text);
    OrvLicenseParagraphs paragraphs;
    QStringList words;
    int indent = 0;
    const auto finish = [&] {
        if (!words.isEmpty()) {
            paragraphs.append({words.join(u' '), indent});
            words.clear();
        }
    };
    for (qsizetype i = firstLicenseLine(lines); i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (endsParagraph(trimmed)) {
            finish();
            continue;
        }
        if (words.isEmpty()) {
            const int columns = leadingColumns(lines[i]);
            // Only a paragraph's first line sets its indent; e.g. 6 columns give 3, and more than
            // 10 mark it as centred.
            indent = columns > centredColumns ? OrvLicenseParagraph::centredIndent
                                              : columns / columnsPerIndent;
        }
        words.append(trimmed);
    }
    // Flushes the last paragraph when the text does not end with a blank line.
    finish();
    return paragraphs;
}

QString licenseSummaryOf(const QString& firstParagraph) {
    QString summary = firstParagraph.trimmed();
    const bool link = summary.startsWith(QLatin1String("http"));
    const auto isCut = [link](QChar c) {
        return link ? (c == u' ' || c == u',' || c == u'\uFF0C') : (c == u'.' || c == u'\u3002');
    };
    const auto cut = std::find_if(summary.cbegin(), summary.cend(), isCut);
    summary.truncate(cut - summary.cbegin());
    // A leading comment marker is removed only after the cut, so the cut position is found with
    // the marker still in place.
    if (summary.startsWith(QLatin1String("//")) || summary.startsWith(QLatin1String("/*"))) {
        summary = summary.mid(2).trimmed();
    }
    // E.g. a 90-character sentence keeps its first 70 characters plus "...", 73 in all.
    if (summary.size() > summaryLength) {
        summary = summary.left(summaryLength) + QLatin1String("...");
    }
    return summary;
}

QString licenseSummary(const QList<OrvLicenseParagraphs>& licenses) {
    // Two or more licences give a count such as "3 licenses.". One gives its first paragraph's
    // summary. None, or one without paragraphs, gives an empty string.
    if (licenses.size() >= 2) {
        return QStringLiteral("%1 licenses.").arg(licenses.size());
    }
    if (licenses.isEmpty() || licenses.first().isEmpty()) {
        return {};
    }
    return licenseSummaryOf(licenses.first().first().text);
}

} // namespace tallyscope
