#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace tallyscope {

// Where the labels of a pie go, as plain geometry. A label prefers the point `distance` from the
// centre on its slice's middle angle. Where that point does not do, it takes the nearest free
// place that is still on a ray through its own slice, moving inward over its slice or outward
// just past the rim; where there is none, the slice has no label. Larger slices choose first.
//
// Every rectangle returned lies inside the bounds, keeps `gap` from every other one, and covers
// the pie only where its own slice lies (or lies wholly outside the pie).
class PieLabelLayout {
public:
    struct Slice {
        // Degrees clockwise from 12 o'clock.
        qreal startAngle = 0;
        qreal angleSpan = 0;
        QSizeF labelSize;
    };

    // The smallest room kept between two labels.
    static constexpr qreal gap = 2;
    // How far past the rim a label may move outward.
    static constexpr qreal maxReachPastRim = 40;

    PieLabelLayout(QPointF centre, qreal radius, qreal distance, QRectF bounds);

    // One entry per slice, in slice order: the rectangle of its label, or none.
    std::vector<std::optional<QRectF>> place(const std::vector<Slice>& slices) const;

    // Whether rect lies wholly outside the pie, or covers of it only the slice that starts at
    // startAngle and spans angleSpan degrees.
    bool onOwnSliceOrOutside(const QRectF& rect, qreal startAngle, qreal angleSpan) const;

    // The unit vector pointing at angle (degrees clockwise from 12 o'clock), y downwards.
    static QPointF direction(qreal degrees);

private:
    struct Candidate {
        QRectF rect;
        qreal cost;
    };

    std::vector<Candidate> candidates(const Slice& slice) const;
    // How far along the ray at angle a rectangle of size must go to clear the rim.
    qreal clearingDistance(qreal degrees, QSizeF size) const;
    QRectF rectAt(qreal degrees, qreal along, QSizeF size) const;
    qreal distanceToCentre(const QRectF& rect) const;

    QPointF m_centre;
    qreal m_radius;
    qreal m_distance;
    QRectF m_bounds;
};

} // namespace tallyscope
