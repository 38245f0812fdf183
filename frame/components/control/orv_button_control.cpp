/*
 * Paints a custom fill as a rounded shape before QPushButton's own painting, so the style sheet's
 * border and focus ring land on top of it. The hovered or normal colour is chosen from underMouse
 * each time the button paints.
 */
#include "frame/components/control/orv_button_control.h"

#include "frame/themes/orv_style_sheet.h"
#include "frame/themes/orv_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyscope {

void OrvButtonControl::setCustomFill(std::optional<Fill> fill) {
    if (fill == m_fill) {
        return;
    }
    m_fill = std::move(fill);
    update();
}

bool OrvButtonControl::isCircle() const {
    return property("orvShape").toString() == QLatin1String("circle");
}

void OrvButtonControl::paintEvent(QPaintEvent* event) {
    if (m_fill) {
        const QRectF box = QRectF(rect());
        // The circle shape uses half the height as its radius, so a 40-pixel-high button gets
        // radius 20 and round ends. Other shapes use the theme's control radius.
        const double radius =
            isCircle() ? box.height() / 2 : themeControlRadius(OrvTheme::of(this));
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, underMouse() ? m_fill->hovered : m_fill->normal);
    }
    OrvContentButton::paintEvent(event);
}

} // namespace tallyscope
