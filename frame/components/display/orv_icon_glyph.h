#pragma once

#include "frame/components/display/orv_icons.h"

namespace tallyscope {

// The fonts the glyphs of OrvIcons come from. Only Lucide is built into the program; the glyphs
// of the others are kept as the table names them and draw nothing.
enum class OrvIconFont {
    lucide,
    // The maker's own icon font.
    orvQuarnelIcons,
    // The toolkit's built-in Material icons, named.
    material,
    materialCommunityIcons,
    bootstrapIcons,
    // The icon-font edition of the Material icons.
    materialIcons,
    fontAwesome,
    evilIcons,
    antDesign,
    foundation,
};

// One glyph: a code point of its font, and a name. Lucide glyphs carry both: the code point of
// the Lucide font the table was made for, and the glyph's name, by which the shipped font is
// drawn (its version numbers some glyphs differently). Glyphs of the Material families are
// named only (code point 0); those of the maker's font have a code point only.
struct OrvIconGlyph {
    OrvIconFont font;
    char32_t codePoint;
    const char* name;

    friend bool operator==(const OrvIconGlyph& a, const OrvIconGlyph& b);
};

// The glyph of an icon.
const OrvIconGlyph& orvIconGlyph(OrvIcons icon);

} // namespace tallyscope
