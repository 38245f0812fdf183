#pragma once

#include "random_source.h"
#include "sample_catalog.h"

#include <cstdint>
#include <string>

namespace tallyscope {

// Writes the text of one sample year file: runs in chronological order, most of them on
// weekdays in office hours, fewer in summer and around Christmas, with the odd bad line
// (a header, a cut-off line, a date in the wrong form) that real files contain.
class YearFileGenerator {
public:
    YearFileGenerator(const SampleCatalog& catalog, std::uint64_t seed);

    // Appends exactly `lines` lines of `year`'s file (1 to 9999) to `out`.
    void generate(int year, std::int64_t lines, std::string& out);

private:
    struct Run {
        std::int64_t micros = 0; // of the day, local
        std::size_t app = 0;
        std::size_t user = 0;
    };
    void appendRun(std::int64_t day, const Run& run, std::string& out);
    void appendBadLine(int year, std::string& out);

    const SampleCatalog& m_catalog;
    std::uint64_t m_seed;
    RandomSource m_random;
};

} // namespace tallyscope
