#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallyscope::testing {

// The angle of point p around centre, in degrees clockwise from 12 o'clock, 0 to 360.
inline qreal clockAngle(QPointF p, QPointF centre) {
    const QPointF offset = p - centre;
    const qreal degrees = std::atan2(offset.x(), -offset.y()) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Whether point p of a pie lies on the slice from start over span degrees, or within a pixel
// of its edges.
inline bool onSlice(QPointF p, QPointF centre, qreal radius, qreal start, qreal span) {
    if (std::fmod(clockAngle(p, centre) - start + 720, 360) <= span) {
        return true;
    }
    for (const qreal edge : {start, start + span}) {
        const qreal radians = edge * std::numbers::pi / 180;
        const QPointF along = QPointF(std::sin(radians), -std::cos(radians)) * radius;
        const qreal t = std::clamp(
            QPointF::dotProduct(p - centre, along) / QPointF::dotProduct(along, along), 0.0, 1.0);
        if (QLineF(p, centre + along * t).length() <= 1) {
            return true;
        }
    }
    return false;
}

// Whether every point of rect, a pixel apart, that lies over the pie is on the slice.
inline bool outsideOrOnOwnSlice(const QRectF& rect, QPointF centre, qreal radius, qreal start,
                                qreal span) {
    for (qreal x = rect.left(); x <= rect.right(); x += 1) {
        for (qreal y = rect.top(); y <= rect.bottom(); y += 1) {
            const QPointF p(x, y);
            if (QLineF(p, centre).length() < radius && !onSlice(p, centre, radius, start, span)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tallyscope::testing
