/*
 * Writes runs as CSV rows and times as ISO 8601 text, putting digits straight into a byte buffer
 * rather than building strings. writeIsoTime and RunCsvWriter::append use the same date and time
 * writers, both working from whole days found by floor division. A RunCsvWriter keeps each
 * dimension id's encoded, quoted field in m_fields, reached through per-dimension slot tables, so
 * each distinct text is encoded once across every append call. It also keeps the date text of the
 * last day it wrote, so a run of records on one day formats that date only once.
 */
#include "data/aggregates/run_csv.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tallyscope {

namespace {

// Pads with zeros on the left up to width digits, and writes a longer number in full: 42 at width
// 4 gives "0042", and 123456 at width 4 stays "123456".
char* writeDigits(char* out, std::int64_t value, int width) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto n = end - digits; n < width; ++n) {
        *out++ = '0';
    }
    std::memcpy(out, digits, std::size_t(end - digits));
    return out + (end - digits);
}

// Expects a value from 0 to 99: 7 gives "07".
char* writeTwo(char* out, std::int64_t value) {
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
    return out + 2;
}

// "2024-03-05T": the day, four-digit years plain, others with their sign and six digits.
char* writeDate(char* out, std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    // Years from 0 to 9999 take four digits. Other years take a sign and six digits, so year -5
    // gives "-000005".
    if (year >= 0 && year <= 9999) {
        out = writeDigits(out, year, 4);
    } else {
        *out++ = year < 0 ? '-' : '+';
        out = writeDigits(out, year < 0 ? -year : year, 6);
    }
    *out++ = '-';
    out = writeTwo(out, month);
    *out++ = '-';
    out = writeTwo(out, dayOfMonth);
    *out++ = 'T';
    return out;
}

// "10:00:00.000000" from the microseconds since midnight.
char* writeTimeOfDay(char* out, std::int64_t micros) {
    // Whole seconds come first. For example, 36000123456 micros gives 36000 seconds, written as
    // "10:00:00", and leaves the fraction 123456.
    const std::int64_t seconds = micros / Timestamp::microsPerSecond;
    out = writeTwo(out, seconds / 3600);
    *out++ = ':';
    out = writeTwo(out, seconds / 60 % 60);
    *out++ = ':';
    out = writeTwo(out, seconds % 60);
    *out++ = '.';
    std::int64_t fraction = micros % Timestamp::microsPerSecond;
    // Fills six fixed places from the last digit backwards, so leading zeros appear: a fraction of
    // 42 gives "000042".
    for (int i = 5; i >= 0; --i) {
        out[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return out + 6;
}

// C++ division truncates toward zero, which would put the time just before midnight of day 0 on
// day 0. The check steps back one day: micros -1 gives day 0, and since 0 > -1 the result is day
// -1.
std::int64_t dayOfMicros(std::int64_t micros) {
    const std::int64_t day = micros / Timestamp::microsPerDay;
    return day * Timestamp::microsPerDay > micros ? day - 1 : day;
}

// Quotes the field only when it holds a comma, quote, CR or LF. Each inner quote is doubled, so
// a"b becomes "a""b".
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
    const std::int64_t day = dayOfMicros(time.micros());
    // Because the day is floored, the time of day passed on is never negative, even for times
    // before day 0.
    char* end = writeTimeOfDay(writeDate(out, day), time.micros() - day * Timestamp::microsPerDay);
    if (markUtc && time.isUtc()) {
        *end++ = 'Z';
    }
    return std::size_t(end - out);
}

QString runFieldText(Dimension dimension, StringId id) {
    const DimensionInfo& info = infoOf(dimension);
    QString text = info.textOf(id);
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

// The slot table grows on demand and is filled with unknown. A new id is encoded once, appended to
// m_fields, and keeps that slot for the writer's lifetime.
std::uint32_t RunCsvWriter::fieldSlot(std::size_t dimension, StringId id) {
    std::vector<std::uint32_t>& slotOf = m_slotOfId[dimension];
    if (id >= slotOf.size()) {
        slotOf.resize(std::size_t(id) + 1, unknown);
    }
    if (slotOf[id] == unknown) {
        slotOf[id] = std::uint32_t(m_fields.size());
        m_fields.push_back(csvField(runFieldText(Dimension(dimension), id)));
    }
    return slotOf[id];
}

void RunCsvWriter::append(QByteArray& out, std::span<const UsageRecord> runs) {
    // Written in place: a row is a few dozen bytes, and appending piece by piece would cost more
    // than making them. Runs in time order share their day, whose text is made once.
    constexpr qsizetype rowGuess = 80;
    qsizetype used = out.size();
    // Makes room for rowGuess bytes per run up front. Longer rows grow the buffer below, and the
    // unused tail is cut off at the end.
    out.resize(used + qsizetype(runs.size()) * rowGuess);
    char* data = out.data();
    for (const UsageRecord& run : runs) {
        // Slots first: making a field may move the others.
        std::array<std::uint32_t, dimensionCount> slotOf{};
        forEachDimension([&](auto d) { slotOf[d] = fieldSlot(d, dimensions[d].idOf(run)); });
        std::array<const QByteArray*, dimensionCount> fields{};
        // This is the worst case for the row: the longest time text, a comma per dimension and the
        // newline.
        qsizetype need = qsizetype(maxIsoTimeLength) + qsizetype(dimensionCount) + 1;
        for (std::size_t d = 0; d < dimensionCount; ++d) {
            fields[d] = &m_fields[slotOf[d]];
            need += fields[d]->size();
        }
        if (used + need > out.size()) {
            // Growth at least doubles the buffer, so many long rows cost only a few reallocations.
            out.resize(std::max(out.size() * 2, used + need));
            // A resize may move the buffer, so the pointer is fetched again.
            data = out.data();
        }
        char* p = data + used;
        const Timestamp time = run.timestamp();
        const std::int64_t day = dayOfMicros(time.micros());
        // m_day starts at 0. Without the length check, a first run on day 0 would copy an empty
        // date.
        if (day != m_day || m_dateLength == 0) {
            m_day = day;
            m_dateLength = std::size_t(writeDate(m_date.data(), day) - m_date.data());
        }
        std::memcpy(p, m_date.data(), m_dateLength);
        p = writeTimeOfDay(p + m_dateLength, time.micros() - day * Timestamp::microsPerDay);
        if (time.isUtc()) {
            *p++ = 'Z';
        }
        for (const QByteArray* field : fields) {
            *p++ = ',';
            std::memcpy(p, field->constData(), std::size_t(field->size()));
            p += field->size();
        }
        *p++ = '\n';
        used = p - data;
    }
    // Cuts the buffer down to the bytes actually written.
    out.resize(used);
}

} // namespace tallyscope
