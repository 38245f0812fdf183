#pragma once

#include "frame/components/display/orv_icon_glyph.h"
#include "frame/components/display/orv_icons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tallyscope {

// One icon of OrvIcons, drawn as its glyph in the ambient icon size of the theme (or a size of
// its own) and in the given colour, else the text colour of its palette (inside a button that is
// the button's foreground, inside the app bar the bar's).
class OrvIcon : public QWidget {
    Q_OBJECT

public:
    explicit OrvIcon(OrvIcons icon, std::optional<QColor> color = std::nullopt,
                     QWidget* parent = nullptr);

    // The glyph of an icon, as the table gives it.
    static const OrvIconGlyph& iconData(OrvIcons icon);
    // The character drawn for an icon in the embedded Lucide font: the glyph looked up by its
    // name. Nothing for glyphs of fonts the program does not ship, and without the font.
    static std::optional<char32_t> drawnCodePoint(OrvIcons icon);

    OrvIcons icon() const { return m_icon; }
    void setIcon(OrvIcons icon);
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);
    // A size of its own in logical pixels (the failure page's large alert); nothing takes the
    // theme's.
    void setIconSize(std::optional<double> size);
    // The size it draws at.
    int iconSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void takeAmbientSize();

    OrvIcons m_icon;
    std::optional<QColor> m_color;
    std::optional<double> m_size;
    double m_ambientSize;
};

} // namespace tallyscope
