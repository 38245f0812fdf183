/*
 * Maps one licence paragraph to the kind of element that shows it and to its margins.
 */
#include "frame/pages/license_paragraph_look.h"

namespace tallyscope {

LicenseParagraphLook licenseParagraphLook(const OrvLicenseParagraph& paragraph, int inset) {
    using Kind = LicenseParagraphLook::Kind;
    // A separator takes precedence over any indent, and a negative indent marks a heading.
    const Kind kind = paragraph.isSeparator() ? Kind::divider
                      : paragraph.indent < 0  ? Kind::heading
                                              : Kind::text;
    // An indent of 2 with an inset of 8 gives 16 on the left; zero or negative indents get none.
    const int left = paragraph.indent > 0 ? inset * paragraph.indent : 0;
    return {kind, QMargins(left, 0, 0, inset)};
}

} // namespace tallyscope
