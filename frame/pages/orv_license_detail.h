#pragma once

#include "frame/licenses/orv_license_paragraph.h"

#include <QString>

namespace tallyscope {

// The argument of "/license": one package's licence text.
struct OrvLicenseDetail {
    QString packageName;
    OrvLicenseParagraphs paragraphs;
};

} // namespace tallyscope
