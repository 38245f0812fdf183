#pragma once

#include <QString>

namespace tallyscope {

// One year file on the loading screen and how far it got.
struct FileStatus {
    QString label;
    // 0: nothing reported yet; between 0 and 1: the share received; 1 or more: done;
    // negative: failed.
    double progress = 0;
};

// "record-<year>.tsv", the name the loader and the cache give a year's file.
QString yearFileLabel(int year);

// The status column of a row: "✗" when failed, "✓" when done, else the whole percentage with
// halves rounded up ("38%" for 0.375; "100%" for 0.999, which is not done yet).
QString fileStatusText(double progress);

} // namespace tallyscope
