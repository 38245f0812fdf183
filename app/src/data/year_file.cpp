#include "data/year_file.h"

#include "data/response_lines.h"

namespace tallyscope {

RecordList parseYearFile(QStringView text) {
    RecordList records;
    // Lines run to a few dozen characters; reserving for that saves the regrowth
    // copies of a large file and costs little on a short one.
    records.reserve(static_cast<std::size_t>(text.size() / 48));
    StringPool::Cache cache;
    for (const QStringView line : splitResponseLines(text)) {
        if (auto record = UsageRecord::tryParse(line, cache)) {
            records.push_back(*record);
        }
    }
    return records;
}

QString yearFileName(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

} // namespace tallyscope
