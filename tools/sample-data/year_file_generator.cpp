#include "year_file_generator.h"

#include "data/records/timestamp.h"

#include <algorithm>
#include <vector>

namespace tallyscope {

namespace {

constexpr std::int64_t microsPerSecond = Timestamp::microsPerSecond;
constexpr std::int64_t microsPerHour = 3600 * microsPerSecond;

// Share of the runs that start in each hour of the day: office hours with a lunch dip.
constexpr std::uint64_t hourWeights[24] = {0, 0,  0,  0,  0,  0, 1, 4, 12, 16, 16, 14,
                                           8, 12, 15, 14, 12, 6, 3, 2, 2,  1,  1,  0};

const char* const header = "timestamp\tapplication\tversion\tuser\tmachine\tos";

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// 0 is Sunday.
int weekday(std::int64_t day) {
    return int(floorMod(day + 4, 7));
}

std::int64_t lastSunday(std::int64_t year, int month) {
    const std::int64_t last = daysFromCivil(year, month + 1, 1) - 1;
    return last - weekday(last);
}

// Central European time: one hour ahead of UTC, two in summer time.
int utcOffsetHours(std::int64_t day, std::int64_t year) {
    return day >= lastSunday(year, 3) && day < lastSunday(year, 10) ? 2 : 1;
}

// How busy a day is, in thousandths of an ordinary weekday.
std::uint64_t dayWeight(std::int64_t day, RandomSource& random) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    std::uint64_t weight = 1000;
    const int wd = weekday(day);
    if (wd == 0) {
        weight = 70;
    } else if (wd == 6) {
        weight = 120;
    }
    if ((month == 7 && dayOfMonth >= 15) || month == 8) {
        weight = weight * 6 / 10;
    }
    if (month == 12 && dayOfMonth >= 24) {
        weight = weight * 2 / 10;
    } else if (month == 12 && dayOfMonth >= 20) {
        weight = weight * 7 / 10;
    } else if (month == 1 && dayOfMonth == 1) {
        weight = weight / 10;
    }
    return weight * (850 + random.below(301)) / 1000;
}

void appendDigits(std::string& out, std::int64_t value, int width) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0) {
        out += digits[--n];
    }
}

void appendTime(std::string& out, std::int64_t day, std::int64_t micros, TimeStyle style) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    int offset = 0;
    if (style == TimeStyle::utc || style == TimeStyle::offset) {
        offset = utcOffsetHours(day, year);
    }
    // Runs start after 06:00, so taking two hours off never changes the date.
    const std::int64_t shown = style == TimeStyle::utc ? micros - offset * microsPerHour : micros;
    const std::int64_t seconds = shown / microsPerSecond;
    const bool compact = style == TimeStyle::compact;
    appendDigits(out, year, 4);
    if (!compact) {
        out += '-';
    }
    appendDigits(out, month, 2);
    if (!compact) {
        out += '-';
    }
    appendDigits(out, dayOfMonth, 2);
    out += (style == TimeStyle::plain || style == TimeStyle::commaMillis) ? ' ' : 'T';
    appendDigits(out, seconds / 3600, 2);
    if (!compact) {
        out += ':';
    }
    appendDigits(out, seconds / 60 % 60, 2);
    if (!compact) {
        out += ':';
    }
    appendDigits(out, seconds % 60, 2);
    switch (style) {
    case TimeStyle::fraction:
        out += '.';
        appendDigits(out, shown % microsPerSecond, 6);
        break;
    case TimeStyle::commaMillis:
        out += ',';
        appendDigits(out, shown % microsPerSecond / 1000, 3);
        break;
    case TimeStyle::utc:
        out += 'Z';
        break;
    case TimeStyle::offset:
        out += "+0";
        appendDigits(out, offset, 1);
        out += ":00";
        break;
    default:
        break;
    }
}

} // namespace

YearFileGenerator::YearFileGenerator(const SampleCatalog& catalog, std::uint64_t seed)
    : m_catalog(catalog)
    , m_seed(seed)
    , m_random(seed) {}

void YearFileGenerator::generate(int year, std::int64_t lines, std::string& out) {
    // Every year draws from its own sequence, so a year's file does not depend on
    // which other years are made in the same run.
    m_random = RandomSource(m_seed * 0x100000001B3ULL + std::uint64_t(year));
    if (lines <= 0) {
        return;
    }

    std::int64_t badLeft = lines / 20'000;
    if (m_random.chance(500)) {
        out += header;
        out += '\n';
        --lines;
    }
    badLeft = std::min(badLeft, lines);
    std::int64_t runsLeft = lines - badLeft;

    const std::int64_t first = daysFromCivil(year, 1, 1);
    const std::int64_t last = daysFromCivil(year + 1, 1, 1);
    std::vector<std::uint64_t> cumulative;
    std::uint64_t total = 0;
    for (std::int64_t day = first; day < last; ++day) {
        total += dayWeight(day, m_random);
        cumulative.push_back(total);
    }
    const WeightedChoice hourChoice(
        std::vector<std::uint64_t>(std::begin(hourWeights), std::end(hourWeights)));

    // Runs per day in proportion to the day's weight, rounded so that they add up.
    const std::int64_t runs = runsLeft;
    std::int64_t given = 0;
    std::vector<Run> dayRuns;
    for (std::size_t i = 0; i < cumulative.size(); ++i) {
        const auto upTo =
            std::int64_t((unsigned __int128)cumulative[i] * std::uint64_t(runs) / total);
        dayRuns.clear();
        for (std::int64_t n = upTo - given; n > 0; --n) {
            Run run;
            run.app = m_catalog.appChoice.pick(m_random);
            run.user = m_catalog.userChoice.pick(m_random);
            run.micros = std::int64_t(hourChoice.pick(m_random)) * microsPerHour +
                         std::int64_t(m_random.below(std::uint64_t(microsPerHour)));
            // Ordered by the time as written, which keeps only what the user's style shows.
            switch (m_catalog.users[run.user].timeStyle) {
            case TimeStyle::fraction:
                break;
            case TimeStyle::commaMillis:
                run.micros -= run.micros % 1000;
                break;
            default:
                run.micros -= run.micros % microsPerSecond;
                break;
            }
            dayRuns.push_back(run);
        }
        given = upTo;
        std::stable_sort(dayRuns.begin(), dayRuns.end(),
                         [](const Run& a, const Run& b) { return a.micros < b.micros; });
        for (const Run& run : dayRuns) {
            if (badLeft > 0 &&
                m_random.below(std::uint64_t(badLeft + runsLeft)) < std::uint64_t(badLeft)) {
                appendBadLine(year, out);
                --badLeft;
            }
            appendRun(first + std::int64_t(i), run, out);
            --runsLeft;
        }
    }
    for (; badLeft > 0; --badLeft) {
        appendBadLine(year, out);
    }
}

void YearFileGenerator::appendRun(std::int64_t day, const Run& run, std::string& out) {
    const SampleApp& app = m_catalog.apps[run.app];
    const SampleUser& user = m_catalog.users[run.user];

    appendTime(out, day, run.micros, user.timeStyle);
    out += '\t';
    out += (!app.sloppyName.empty() && m_random.chance(5)) ? app.sloppyName : app.name;
    out += '\t';
    appendDigits(out, app.major, 1);
    out += '.';
    appendDigits(out, (day / 60) % 10, 1);
    out += '.';
    appendDigits(out, (day / 7) % 20, 1);
    out += '\t';
    if (!user.name.empty() && m_random.chance(8)) {
        // Hand-typed names now and then carry a stray space.
        if (m_random.chance(500)) {
            out += ' ';
            out += user.name;
        } else {
            out += user.name;
            out += ' ';
        }
    } else {
        out += user.name;
    }
    out += '\t';
    out += user.machine;
    out += '\t';
    if (m_random.chance(3)) {
        // An operating system that did not report itself.
    } else if (m_random.chance(2)) {
        out += "Windows  11";
    } else {
        out += m_catalog.os[user.os];
    }
    out += '\n';
}

void YearFileGenerator::appendBadLine(int year, std::string& out) {
    switch (m_random.below(5)) {
    case 0: // a line cut off after three fields
        appendDigits(out, year, 4);
        out += "-06-01 10:00:00\tExcelBridge\t1.0";
        break;
    case 1: // a date the year-file format does not know
        appendDigits(out, year, 4);
        out += "/06/01 10:00:00\tExcelBridge\t1.0.0\tjdoe\tWS-0001\tWindows 11";
        break;
    case 2: // a header in the middle, from files joined together
        out += header;
        break;
    case 3:
        out += "   ";
        break;
    default: // an empty line
        break;
    }
    out += '\n';
}

} // namespace tallyscope
