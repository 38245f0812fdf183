/*
 * Turns a ViewCounts into CSV bytes: viewCsv writes the header and then each section in turn, and
 * every row goes through appendRow. Only the key passes through appendField's quoting; the section
 * names and numbers are written as they are.
 */
#include "data/aggregates/view_csv.h"

namespace tallyscope {

namespace {

void appendField(QByteArray& out, const QString& text) {
    QByteArray bytes = text.toUtf8();
    // A key such as a"b,c holds a quote and a comma, so it becomes "a""b,c".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        out += '"' + bytes + '"';
    } else {
        out += bytes;
    }
}

// An empty number stays an empty field.
void appendRow(QByteArray& out, QByteArrayView section, const QString& key, const QByteArray& runs,
               const QByteArray& users) {
    out += section;
    out += ',';
    appendField(out, key);
    out += ',';
    out += runs;
    out += ',';
    out += users;
    out += '\n';
}

void appendRows(QByteArray& out, QByteArrayView section, const TextCounts& counts) {
    for (const auto& [key, runs] : counts) {
        appendRow(out, section, key, QByteArray::number(runs), {});
    }
}

} // namespace

QByteArray viewCsv(const ViewCounts& counts) {
    QByteArray out = "section,key,runs,users\n";
    appendRow(out, "total", QString(), QByteArray::number(counts.total), {});
    appendRow(out, "activeUsers", QString(), {}, QByteArray::number(counts.activeUsers));
    for (const auto& [year, runs] : counts.years) {
        appendRow(out, "year", QString::number(year), QByteArray::number(runs), {});
    }
    // Timeline rows never fill the users column, whichever time unit names the section.
    appendRows(out, counts.timeUnit == TimeUnit::day ? "day" : "month", counts.timeline);
    for (const DimensionInfo& info : dimensions) {
        const QByteArray section = info.name.toLatin1();
        const TextCounts& rows = counts.byDimension[info.dimension];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // If byDimension[app] has 20 rows and topAppUsers has 15, rows 0 to 14 get users and
            // rows 15 to 19 leave that field empty.
            const bool withUsers =
                info.dimension == Dimension::app && i < counts.topAppUsers.size();
            appendRow(out, section, rows[i].first, QByteArray::number(rows[i].second),
                      withUsers ? QByteArray::number(counts.topAppUsers[i]) : QByteArray());
        }
    }
    return out;
}

} // namespace tallyscope
