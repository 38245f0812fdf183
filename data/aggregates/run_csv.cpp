#include "data/aggregates/run_csv.h"

#include <charconv>
#include <cstring>

namespace tallyscope {

namespace {

char* writeDigits(char* out, std::int64_t value, int width) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto n = end - digits; n < width; ++n) {
        *out++ = '0';
    }
    std::memcpy(out, digits, std::size_t(end - digits));
    return out + (end - digits);
}

char* writeTwo(char* out, int value) {
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
    return out + 2;
}

QByteArray csvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

} // namespace

std::size_t writeIsoTime(char* out, Timestamp time, bool markUtc) {
    const Timestamp::Civil civil = time.civil();
    char* p = out;
    if (civil.year >= 0 && civil.year <= 9999) {
        p = writeDigits(p, civil.year, 4);
    } else {
        *p++ = civil.year < 0 ? '-' : '+';
        p = writeDigits(p, civil.year < 0 ? -civil.year : civil.year, 6);
    }
    *p++ = '-';
    p = writeTwo(p, civil.month);
    *p++ = '-';
    p = writeTwo(p, civil.day);
    *p++ = 'T';
    p = writeTwo(p, civil.hour);
    *p++ = ':';
    p = writeTwo(p, civil.minute);
    *p++ = ':';
    p = writeTwo(p, civil.second);
    *p++ = '.';
    p = writeDigits(p, civil.microsecond, 6);
    if (markUtc && time.isUtc()) {
        *p++ = 'Z';
    }
    return std::size_t(p - out);
}

QString runFieldText(Dimension dimension, StringId id) {
    const DimensionInfo& info = infoOf(dimension);
    QString text = StringPool::instance().text(id);
    return info.runsShowWritten ? text : info.keyOf(text);
}

QByteArray RunCsvWriter::header() {
    QByteArray line = "time";
    for (const DimensionInfo& info : dimensions) {
        line += ',';
        line += info.name.toLatin1();
    }
    return line + '\n';
}

const QByteArray& RunCsvWriter::field(std::size_t dimension, StringId id) {
    std::vector<std::uint32_t>& slotOf = m_slotOfId[dimension];
    if (id >= slotOf.size()) {
        slotOf.resize(std::size_t(id) + 1, unknown);
    }
    if (slotOf[id] == unknown) {
        slotOf[id] = std::uint32_t(m_fields.size());
        m_fields.push_back(csvField(runFieldText(Dimension(dimension), id)));
    }
    return m_fields[slotOf[id]];
}

void RunCsvWriter::append(QByteArray& out, std::span<const UsageRecord> runs) {
    char time[maxIsoTimeLength];
    for (const UsageRecord& run : runs) {
        out.append(time, qsizetype(writeIsoTime(time, run.timestamp(), true)));
        forEachDimension([&](auto d) {
            out += ',';
            out += field(d, dimensions[d].idOf(run));
        });
        out += '\n';
    }
}

} // namespace tallyscope
