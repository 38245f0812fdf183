#pragma once

#include "frame/licenses/orv_license_paragraph.h"

#include <QMargins>

namespace tallyscope {

// How the licence page shows one paragraph.
struct LicenseParagraphLook {
    enum class Kind { divider, heading, text };

    Kind kind;
    // Around the element: 'inset' × the indent on the left (none for a heading), 'inset' below.
    QMargins margins;
};

LicenseParagraphLook licenseParagraphLook(const OrvLicenseParagraph& paragraph, int inset);

} // namespace tallyscope
