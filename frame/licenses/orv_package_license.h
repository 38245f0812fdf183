#pragma once

#include "frame/licenses/orv_license_paragraph.h"

#include <QString>

namespace tallyscope {

// What the licence source delivers for one package: its name, a short summary of its licences
// and the paragraphs of all of them, a separator paragraph between two licences.
struct OrvPackageLicense {
    QString packageName;
    QString summary;
    OrvLicenseParagraphs paragraphs;
};

} // namespace tallyscope
