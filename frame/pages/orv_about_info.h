#pragma once

#include <QString>

namespace tallyscope {

// What the about page ("/about") tells about the application above its licence list.
struct OrvAboutInfo {
    QString applicationName;
    QString version = {};
    // One or two sentences; empty shows none.
    QString description = {};
    QString copyright = {};
};

} // namespace tallyscope
