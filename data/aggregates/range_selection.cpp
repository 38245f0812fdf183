/*
 * Converts range selections to and from their stored text and parses chart and date keys. One
 * table of preset names is read in both directions. A custom range is stored as two dayKey texts
 * joined by '/', and it is read back through dayFromKey, which checks the exact shape before Qt's
 * ISO parse validates the calendar date. dateOfDay and dayOfDate convert between day numbers and
 * QDate.
 */
#include "data/aggregates/range_selection.h"

#include "data/records/timestamp.h"

#include <QDate>

#include <array>
#include <utility>

namespace tallyscope {

namespace {

struct PresetName {
    RangePreset preset;
    QStringView name;
};

// Custom is absent because it is stored with its days.
constexpr std::array presetNames{
    PresetName{RangePreset::allTime, u"allTime"},
    PresetName{RangePreset::last7Days, u"last7Days"},
    PresetName{RangePreset::last30Days, u"last30Days"},
    PresetName{RangePreset::last90Days, u"last90Days"},
    PresetName{RangePreset::thisMonth, u"thisMonth"},
    PresetName{RangePreset::lastMonth, u"lastMonth"},
    PresetName{RangePreset::thisYear, u"thisYear"},
    PresetName{RangePreset::lastYear, u"lastYear"},
    PresetName{RangePreset::last12Months, u"last12Months"},
};

constexpr QStringView customPrefix = u"custom:";
constexpr QChar customSeparator = u'/';

// An invalid QDate, such as one for 30 February, yields nothing instead of a day number.
std::optional<std::int64_t> validDay(const QDate& date) {
    if (!date.isValid()) {
        return std::nullopt;
    }
    return dayOfDate(date);
}

} // namespace

std::optional<DayRange> RangeSelection::days(std::int64_t today) const {
    if (preset == RangePreset::custom) {
        // Returns the stored days; when custom holds none, the result is nothing, as for all time.
        return custom;
    }
    return presetRange(preset, today);
}

QString storedRangeText(const RangeSelection& selection) {
    if (selection.preset == RangePreset::custom && selection.custom) {
        return customPrefix.toString() + dayKey(selection.custom->first) + customSeparator +
               dayKey(selection.custom->last);
    }
    for (const auto& [preset, name] : presetNames) {
        if (preset == selection.preset) {
            return name.toString();
        }
    }
    // Reached for a custom preset without days, since custom is not in presetNames.
    return presetNames.front().name.toString();
}

std::optional<RangeSelection> rangeSelectionFromText(QStringView text) {
    for (const auto& [preset, name] : presetNames) {
        // An exact, case-sensitive match against the stored names.
        if (text == name) {
            return RangeSelection{preset, std::nullopt};
        }
    }
    if (!text.startsWith(customPrefix)) {
        return std::nullopt;
    }
    const QStringView dates = text.mid(customPrefix.size());
    // The first '/' splits the two dates. A second '/' stays in the last part, which then fails
    // dayFromKey's length check.
    const qsizetype split = dates.indexOf(customSeparator);
    if (split < 0) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> first = dayFromKey(dates.left(split));
    const std::optional<std::int64_t> last = dayFromKey(dates.mid(split + 1));
    // A one-day range, with first equal to last, is accepted.
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return RangeSelection::customDays({*first, *last});
}

std::optional<std::int64_t> dayFromKey(QStringView key) {
    // Exactly YYYY-MM-DD: Qt's ISO reading also takes other shapes of ten characters.
    static constexpr QStringView shape = u"9999-99-99";
    if (key.size() != shape.size()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        // Each '9' of the shape stands for any ASCII digit, and every other character must match
        // itself, so "2025/07/04" fails at the first '/'.
        const bool digitWanted = shape[i] == u'9';
        const bool isDigit = key[i] >= u'0' && key[i] <= u'9';
        if (digitWanted ? !isDigit : key[i] != shape[i]) {
            return std::nullopt;
        }
    }
    return validDay(QDate::fromString(key.toString(), Qt::ISODate));
}

std::optional<DayRange> daysOfTimeKey(QStringView key) {
    // Seven characters are read as a month: the key plus "-01" must parse, and the last day is one
    // month later minus one day, so "2024-02" gives 1 to 29 February 2024.
    if (key.size() == 7) {
        const QDate month = QDate::fromString(key.toString() + QStringLiteral("-01"), Qt::ISODate);
        const std::optional<std::int64_t> first = validDay(month);
        const std::optional<std::int64_t> last = validDay(month.addMonths(1).addDays(-1));
        if (!first || !last) {
            return std::nullopt;
        }
        return DayRange{*first, *last};
    }
    // Any other length goes through the strict day check.
    const std::optional<std::int64_t> day = dayFromKey(key);
    if (!day) {
        return std::nullopt;
    }
    return DayRange{*day, *day};
}

QDate dateOfDay(std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    return QDate(static_cast<int>(year), month, dayOfMonth);
}

std::int64_t dayOfDate(const QDate& date) {
    return daysFromCivil(date.year(), date.month(), date.day());
}

QString shortDate(const QLocale& locale, std::int64_t day) {
    return locale.toString(dateOfDay(day), QLocale::ShortFormat);
}

} // namespace tallyscope
