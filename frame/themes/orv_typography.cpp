#include "frame/themes/orv_typography.h"

#include <utility>

namespace tallyscope {

namespace {

OrvTextStyle sized(double size, std::optional<int> weight = std::nullopt) {
    return OrvTextStyle{.fontSize = size, .fontWeight = weight};
}

OrvTextStyle weighted(int weight) {
    return OrvTextStyle{.fontWeight = weight};
}

} // namespace

OrvTypography::OrvTypography(std::array<OrvTextStyle, styleCount> styles)
    : m_styles(std::move(styles)) {}

OrvTypography OrvTypography::geist() {
    using S = Style;
    std::array<OrvTextStyle, styleCount> styles;
    auto set = [&styles](S style, OrvTextStyle value) {
        styles[static_cast<int>(style)] = std::move(value);
    };
    set(S::sans, OrvTextStyle{.fontFamily = QString::fromLatin1(sansFamily)});
    set(S::mono, OrvTextStyle{.fontFamily = QString::fromLatin1(monoFamily)});
    set(S::xSmall, sized(12));
    set(S::small, sized(14));
    set(S::base, sized(16));
    set(S::large, sized(18));
    set(S::xLarge, sized(20));
    set(S::x2Large, sized(24));
    set(S::x3Large, sized(30));
    set(S::x4Large, sized(36));
    set(S::x5Large, sized(48));
    set(S::x6Large, sized(60));
    set(S::x7Large, sized(72));
    set(S::x8Large, sized(96));
    set(S::x9Large, sized(144));
    set(S::thin, weighted(100));
    set(S::light, weighted(300));
    set(S::extraLight, weighted(200));
    set(S::normal, weighted(400));
    set(S::medium, weighted(500));
    set(S::semiBold, weighted(600));
    set(S::bold, weighted(700));
    set(S::extraBold, weighted(800));
    set(S::black, weighted(900));
    set(S::italic, OrvTextStyle{.italic = true});
    set(S::h1, sized(36, 800));
    set(S::h2, sized(30, 600));
    set(S::h3, sized(24, 600));
    set(S::h4, sized(18, 600));
    set(S::p, sized(16, 400));
    set(S::blockQuote, OrvTextStyle{.fontSize = 16, .fontWeight = 400, .italic = true});
    set(S::inlineCode, OrvTextStyle{.fontSize = 14,
                                    .fontWeight = 600,
                                    .fontFamily = QString::fromLatin1(monoFamily)});
    set(S::lead, sized(20));
    set(S::textLarge, sized(20, 600));
    set(S::textSmall, sized(14, 500));
    set(S::textMuted, sized(14, 400));
    return OrvTypography(std::move(styles));
}

OrvTypography OrvTypography::scale(double factor) const {
    std::array<OrvTextStyle, styleCount> styles;
    for (int i = 0; i < styleCount; ++i) {
        styles[i] = m_styles[i].scaled(factor);
    }
    return OrvTypography(std::move(styles));
}

QString OrvTypography::styleName(Style style) {
    static constexpr std::array<const char*, styleCount> names = {
        "sans",       "mono",       "xSmall",   "small",     "base",      "large",
        "xLarge",     "x2Large",    "x3Large",  "x4Large",   "x5Large",   "x6Large",
        "x7Large",    "x8Large",    "x9Large",  "thin",      "light",     "extraLight",
        "normal",     "medium",     "semiBold", "bold",      "extraBold", "black",
        "italic",     "h1",         "h2",       "h3",        "h4",        "p",
        "blockQuote", "inlineCode", "lead",     "textLarge", "textSmall", "textMuted",
    };
    return QString::fromLatin1(names[static_cast<int>(style)]);
}

} // namespace tallyscope
