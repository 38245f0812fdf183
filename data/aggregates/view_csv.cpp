#include "data/aggregates/view_csv.h"

namespace tallyscope {

namespace {

void appendField(QByteArray& out, const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        out += '"' + bytes + '"';
    } else {
        out += bytes;
    }
}

// An empty number stays an empty field.
void appendRow(QByteArray& out, const char* section, const QString& key, const QByteArray& runs,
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

void appendRows(QByteArray& out, const char* section, const TextCounts& counts) {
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
    appendRows(out, counts.timeUnit == TimeUnit::day ? "day" : "month", counts.timeline);
    for (std::size_t i = 0; i < counts.apps.size(); ++i) {
        const QByteArray users = i < counts.topAppUsers.size()
                                     ? QByteArray::number(counts.topAppUsers[i])
                                     : QByteArray();
        appendRow(out, "app", counts.apps[i].first, QByteArray::number(counts.apps[i].second),
                  users);
    }
    appendRows(out, "os", counts.oses);
    appendRows(out, "user", counts.users);
    return out;
}

} // namespace tallyscope
