#pragma once

#include "frame/themes/orv_text_style.h"

#include <QString>

#include <array>

namespace tallyscope {

// The frame's type scale: named partial styles that merge into the style they are applied to.
class OrvTypography {
public:
    enum class Style {
        sans,
        mono,
        xSmall,
        small,
        base,
        large,
        xLarge,
        x2Large,
        x3Large,
        x4Large,
        x5Large,
        x6Large,
        x7Large,
        x8Large,
        x9Large,
        thin,
        light,
        extraLight,
        normal,
        medium,
        semiBold,
        bold,
        extraBold,
        black,
        italic,
        h1,
        h2,
        h3,
        h4,
        p,
        blockQuote,
        inlineCode,
        lead,
        textLarge,
        textSmall,
        textMuted,
    };
    static constexpr int styleCount = static_cast<int>(Style::textMuted) + 1;

    // Logical family names; the font loader maps them onto the embedded Geist fonts.
    static constexpr const char* sansFamily = "GeistSans";
    static constexpr const char* monoFamily = "GeistMono";

    // The Geist type scale, unscaled.
    static OrvTypography geist();

    // Every style that has a size gets it multiplied by the factor.
    OrvTypography scale(double factor) const;

    const OrvTextStyle& style(Style style) const { return m_styles[static_cast<int>(style)]; }
    static QString styleName(Style style);

    const OrvTextStyle& sans() const { return style(Style::sans); }
    const OrvTextStyle& mono() const { return style(Style::mono); }
    const OrvTextStyle& xSmall() const { return style(Style::xSmall); }
    const OrvTextStyle& small() const { return style(Style::small); }
    const OrvTextStyle& base() const { return style(Style::base); }
    const OrvTextStyle& large() const { return style(Style::large); }
    const OrvTextStyle& xLarge() const { return style(Style::xLarge); }
    const OrvTextStyle& x2Large() const { return style(Style::x2Large); }
    const OrvTextStyle& x3Large() const { return style(Style::x3Large); }
    const OrvTextStyle& x4Large() const { return style(Style::x4Large); }
    const OrvTextStyle& x5Large() const { return style(Style::x5Large); }
    const OrvTextStyle& x6Large() const { return style(Style::x6Large); }
    const OrvTextStyle& x7Large() const { return style(Style::x7Large); }
    const OrvTextStyle& x8Large() const { return style(Style::x8Large); }
    const OrvTextStyle& x9Large() const { return style(Style::x9Large); }
    const OrvTextStyle& thin() const { return style(Style::thin); }
    const OrvTextStyle& light() const { return style(Style::light); }
    const OrvTextStyle& extraLight() const { return style(Style::extraLight); }
    const OrvTextStyle& normal() const { return style(Style::normal); }
    const OrvTextStyle& medium() const { return style(Style::medium); }
    const OrvTextStyle& semiBold() const { return style(Style::semiBold); }
    const OrvTextStyle& bold() const { return style(Style::bold); }
    const OrvTextStyle& extraBold() const { return style(Style::extraBold); }
    const OrvTextStyle& black() const { return style(Style::black); }
    const OrvTextStyle& italic() const { return style(Style::italic); }
    const OrvTextStyle& h1() const { return style(Style::h1); }
    const OrvTextStyle& h2() const { return style(Style::h2); }
    const OrvTextStyle& h3() const { return style(Style::h3); }
    const OrvTextStyle& h4() const { return style(Style::h4); }
    const OrvTextStyle& p() const { return style(Style::p); }
    const OrvTextStyle& blockQuote() const { return style(Style::blockQuote); }
    const OrvTextStyle& inlineCode() const { return style(Style::inlineCode); }
    const OrvTextStyle& lead() const { return style(Style::lead); }
    const OrvTextStyle& textLarge() const { return style(Style::textLarge); }
    const OrvTextStyle& textSmall() const { return style(Style::textSmall); }
    const OrvTextStyle& textMuted() const { return style(Style::textMuted); }

    bool operator==(const OrvTypography&) const = default;

private:
    explicit OrvTypography(std::array<OrvTextStyle, styleCount> styles);

    std::array<OrvTextStyle, styleCount> m_styles;
};

} // namespace tallyscope
