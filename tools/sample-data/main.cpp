// sample-data: deterministic, realistic year files for demos, tests and benchmarks.

#include "sample_catalog.h"
#include "year_file_generator.h"

#include "data/records/timestamp.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace tallyscope;

namespace {

const char* const usage = "usage: sample-data --out DIR --lines N [--seed S] [--from YEAR] "
                          "[--to YEAR]\n";

// Printed after the usage line by --help.
const char* const helpDetails =
    "\n"
    "Writes the year files record-YEAR.tsv for every year from --from (default 2024) to\n"
    "--to (default the current year) into DIR, creating it when needed and replacing\n"
    "files of the same name.\n"
    "\n"
    "  --out DIR    folder for the year files\n"
    "  --lines N    lines in total over all the years, bad lines included; later years\n"
    "               get more (usage grows by about a third a year)\n"
    "  --seed S     a whole number (default 1); the same arguments give the same bytes\n"
    "  --from YEAR  first year, 1 to 9999 (default 2024)\n"
    "  --to YEAR    last year, 1 to 9999 (default the current year); every year is\n"
    "               filled to 31 December\n";

// lines starts at -1 to mark that --lines was not given. parse replaces `to` with the current year
// before reading any argument.
struct Options {
    std::string out;
    std::int64_t lines = -1;
    std::uint64_t seed = 1;
    int from = 2024;
    int to = 0;
};

// Thrown by parse and number and caught in main, which prints the message and the usage line, then
// exits with 2.
class UsageError {
public:
    std::string message;
};

// The whole text must be a number in range. For example, "12x", " 5" and "+5" are rejected, and so
// is "-1" for the unsigned seed. A value that overflows T fails in from_chars itself.
template <typename T>
T number(std::string_view name, std::string_view text, T min, T max) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw UsageError{std::string(name) + " needs a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + std::string(text) + "'"};
    }
    return value;
}

// The year in the local time zone at the moment of the call.
int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

Options parse(int argc, char** argv) {
    Options options;
    options.to = currentYear();
    // Every option takes the next argument as its value, even one starting with "--". When an
    // option repeats, the last value wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help is handled where it appears, so any bad argument before it still fails first.
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            std::fputs(helpDetails, stdout);
            std::exit(0);
        }
        // An unknown argument is reported before any missing value.
        if (arg != "--out" && arg != "--lines" && arg != "--seed" && arg != "--from" &&
            arg != "--to") {
            throw UsageError{"unknown argument '" + std::string(arg) + "'"};
        }
        if (i + 1 >= argc) {
            throw UsageError{std::string(arg) + " needs a value"};
        }
        const std::string_view value = argv[++i];
        if (arg == "--out") {
            options.out = value;
        } else if (arg == "--lines") {
            // 0 is allowed and gives empty year files.
            options.lines = number<std::int64_t>(arg, value, 0, 1'000'000'000'000);
        } else if (arg == "--seed") {
            options.seed = number<std::uint64_t>(arg, value, 0, UINT64_MAX);
        } else if (arg == "--from") {
            options.from = number<int>(arg, value, 1, 9999);
        } else {
            options.to = number<int>(arg, value, 1, 9999);
        }
    }
    if (options.out.empty()) {
        throw UsageError{"--out is required"};
    }
    if (options.lines < 0) {
        throw UsageError{"--lines is required"};
    }
    // `to` defaults to the current year, so a --from after the current year also needs --to.
    if (options.from > options.to) {
        throw UsageError{"--from must not come after --to"};
    }
    return options;
}

// Lines per year: in proportion to the year's length and to a growth of a third a
// year, rounded so that they add up to `total` exactly.
std::vector<std::int64_t> linesPerYear(int from, int to, std::int64_t total) {
    std::vector<double> shares;
    double sum = 0;
    for (int year = from; year <= to; ++year) {
        // 365 or 366, taken from the day numbers of two consecutive 1 January dates.
        const auto days = double(daysFromCivil(year + 1, 1, 1) - daysFromCivil(year, 1, 1));
        // Each year weighs 4/3 as much per day as the year before.
        shares.push_back(days * std::pow(4.0 / 3.0, year - from));
        sum += shares.back();
    }
    std::vector<std::int64_t> lines;
    double cumulative = 0;
    std::int64_t given = 0;
    for (const double share : shares) {
        cumulative += share;
        // Rounding the cumulative share, and giving each year the difference, keeps rounding
        // errors from adding up. For example, 2023 to 2024 with a total of 10 gives shares 365 and
        // 488. The first year gets round(4.28) = 4 lines, and the second gets 10 - 4 = 6.
        const auto upTo = std::int64_t(std::llround(double(total) * (cumulative / sum)));
        lines.push_back(std::min(upTo, total) - given);
        given = std::min(upTo, total);
    }
    // Adds any difference floating point left after the last year, so the years sum to `total`.
    // parse guarantees from ≤ to, so the vector is never empty here.
    lines.back() += total - given;
    return lines;
}

// Why writing `text` to `path` failed, or nothing when it worked. The text goes to a
// temporary file that replaces the old one only once it is complete and on the storage
// device: a reader of the old file keeps reading it whole, and a full disk or a crash never
// leaves a truncated year file behind.
std::string writeFile(const std::string& path, const std::string& text) {
    // decodeName turns the path's local 8-bit encoding into a QString.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString().toStdString();
    }
    // A short write is no error to QSaveFile, which would then commit a truncated file.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        const std::string failure = file.errorString().toStdString();
        // Dropping the temporary file leaves any old year file as it was.
        file.cancelWriting();
        return failure;
    }
    // fsync runs before commit, so the data is on the device before the new file takes the old
    // one's name.
    if (::fsync(file.handle()) != 0) {
        const std::string failure = std::strerror(errno);
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) {
        return file.errorString().toStdString();
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "sample-data: %s\n%s", error.message.c_str(), usage);
        return 2;
    }

    std::error_code error;
    // Succeeds when the folder already exists.
    std::filesystem::create_directories(options.out, error);
    if (error) {
        std::fprintf(stderr, "sample-data: %s: %s\n", options.out.c_str(), error.message().c_str());
        return 1;
    }

    // The same seed feeds both the catalog and the generator, so the same arguments produce the
    // same bytes.
    const SampleCatalog catalog(options.seed);
    YearFileGenerator generator(catalog, options.seed);
    const std::vector<std::int64_t> lines = linesPerYear(options.from, options.to, options.lines);
    std::string text;
    for (int year = options.from; year <= options.to; ++year) {
        const std::int64_t count = lines[std::size_t(year - options.from)];
        text.clear();
        // One buffer is reused for every year, with about 96 bytes per line reserved in advance.
        text.reserve(std::size_t(count) * 96);
        generator.generate(year, count, text);

        const std::string path =
            (std::filesystem::path(options.out) / ("record-" + std::to_string(year) + ".tsv"))
                .string();
        // The first failure stops the run. Years already written stay in place.
        if (const std::string failure = writeFile(path, text); !failure.empty()) {
            std::fprintf(stderr, "sample-data: %s: %s\n", path.c_str(), failure.c_str());
            return 1;
        }
    }
    return 0;
}
