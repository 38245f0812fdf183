/*
 * Places pie labels greedily, one slice at a time. place sorts the slices by span, largest first.
 * For each slice it asks candidates for a cost-sorted list of rectangles on rays through that
 * slice, and keeps the first rectangle that lies inside the bounds, covers only its own slice of
 * the pie, and stays gap away from labels already taken. candidates uses clearingDistance, a
 * bisection, to find where a label just clears the rim. Every angle here runs clockwise from 12
 * o'clock, with y pointing down.
 */
#include "widgets/charts/pie_label_layout.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tallyscope {

namespace {

// Steps of the search: along a ray in pixels, across the slice in degrees at the finest.
constexpr qreal radialStep = 2;
constexpr qreal finestAngleStep = 1.5;
constexpr int raysPerHalfSlice = 12;

// True when any part of the closed segment from..to touches rect. Points on the segment are from +
// t·(to − from) with t in [0, 1], and each side narrows that range.
bool segmentHitsRect(QPointF from, QPointF to, const QRectF& rect) {
    // Liang-Barsky: clip the segment's parameter range against the four sides.
    const qreal dx = to.x() - from.x();
    const qreal dy = to.y() - from.y();
    // The pairs are the left, right, top and bottom sides; q[i] < 0 means from lies outside that
    // side.
    const qreal p[] = {-dx, dx, -dy, dy};
    const qreal q[] = {from.x() - rect.left(), rect.right() - from.x(), from.y() - rect.top(),
                       rect.bottom() - from.y()};
    qreal enter = 0;
    qreal leave = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: either wholly outside it, or this side sets no limit.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const qreal t = q[i] / p[i];
        // A negative p means the segment crosses this side going inward, so it can only raise the
        // entry parameter; a positive p lowers the exit.
        if (p[i] < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

// The angle of offset from the centre, in degrees clockwise from 12 o'clock, 0 to 360.
qreal angleOf(QPointF offset) {
    // atan2(x, −y) turns the y-down offset into a clockwise angle: straight up (0, −1) gives 0 and
    // right (1, 0) gives 90.
    const qreal degrees = std::atan2(offset.x(), -offset.y()) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

bool angleWithin(qreal degrees, qreal start, qreal span) {
    // Adding 720 keeps fmod's argument positive. Example: degrees 10, start 350, span 30 gives
    // fmod(380, 360) = 20 ≤ 30, so the angle lies within the slice across 0°.
    return std::fmod(degrees - start + 720, 360) <= span;
}

} // namespace

// A negative radius is clamped to 0, which makes place return no labels at all.
PieLabelLayout::PieLabelLayout(QPointF centre, qreal radius, qreal distance, QRectF bounds)
    : m_centre(centre)
    , m_radius(std::max<qreal>(0, radius))
    , m_distance(distance)
    , m_bounds(bounds) {}

QPointF PieLabelLayout::direction(qreal degrees) {
    const qreal radians = degrees * std::numbers::pi / 180;
    // The inverse of angleOf: 90 gives (1, 0) and 180 gives (0, 1), pointing down the screen.
    return {std::sin(radians), -std::cos(radians)};
}

QRectF PieLabelLayout::rectAt(qreal degrees, qreal along, QSizeF size) const {
    const QPointF at = m_centre + direction(degrees) * along;
    return {at - QPointF(size.width() / 2, size.height() / 2), size};
}

qreal PieLabelLayout::distanceToCentre(const QRectF& rect) const {
    // Distance from the centre to the rectangle's nearest point, which is 0 when the centre lies
    // inside. Example: centre x 100 and left 110 give dx 10.
    const qreal dx = std::max({rect.left() - m_centre.x(), 0.0, m_centre.x() - rect.right()});
    const qreal dy = std::max({rect.top() - m_centre.y(), 0.0, m_centre.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

qreal PieLabelLayout::clearingDistance(qreal degrees, QSizeF size) const {
    // The rectangle's distance from the centre only grows as it moves out along the ray.
    const qreal wanted = m_radius + gap;
    // At high the rectangle's centre is a full diagonal past wanted, so its nearest point surely
    // clears; low is treated as not clearing.
    qreal low = 0;
    qreal high = wanted + std::hypot(size.width(), size.height());
    for (int i = 0; i < 40; ++i) {
        const qreal middle = (low + high) / 2;
        (distanceToCentre(rectAt(degrees, middle, size)) >= wanted ? high : low) = middle;
    }
    return high;
}

bool PieLabelLayout::onOwnSliceOrOutside(const QRectF& rect, qreal startAngle,
                                         qreal angleSpan) const {
    // Touching the whole-pie slice is always allowed.
    if (distanceToCentre(rect) >= m_radius || angleSpan >= 360) {
        return true;
    }
    // A rectangle over the centre touches the apex of every slice.
    if (rect.contains(m_centre)) {
        return false;
    }
    // The part of the rectangle over the pie is convex. Crossing neither edge of the slice, it
    // lies wholly inside the slice or wholly outside it; its point nearest the centre tells.
    for (const qreal edge : {startAngle, startAngle + angleSpan}) {
        if (segmentHitsRect(m_centre, m_centre + direction(edge) * m_radius, rect)) {
            return false;
        }
    }
    // The point of rect nearest the centre; its angle decides.
    const QPointF nearest(std::clamp(m_centre.x(), rect.left(), rect.right()),
                          std::clamp(m_centre.y(), rect.top(), rect.bottom()));
    return angleWithin(angleOf(nearest - m_centre), startAngle, angleSpan);
}

std::vector<PieLabelLayout::Candidate> PieLabelLayout::candidates(const Slice& slice) const {
    const qreal middle = slice.startAngle + slice.angleSpan / 2;
    const QPointF home = m_centre + direction(middle) * m_distance;
    // Rays strictly inside the slice, so a label never leaves the angles its slice covers.
    const qreal reach = slice.angleSpan / 2 * 0.9;
    const qreal step = std::max(finestAngleStep, reach / raysPerHalfSlice);
    std::vector<qreal> rays{middle};
    for (qreal offset = step; offset <= reach; offset += step) {
        rays.push_back(middle - offset);
        rays.push_back(middle + offset);
    }
    std::vector<Candidate> found;
    const auto add = [&](qreal degrees, qreal along) {
        const QRectF rect = rectAt(degrees, along, slice.labelSize);
        found.push_back({rect, QLineF(rect.center(), home).length()});
    };
    for (const qreal degrees : rays) {
        const qreal clear = clearingDistance(degrees, slice.labelSize);
        // Steps in from past the rim toward the centre; positions over other slices are rejected
        // later in place.
        for (qreal along = clear + maxReachPastRim; along > 0; along -= radialStep) {
            add(degrees, along);
        }
        // The exact clearing point, which the 2-pixel steps may miss.
        add(degrees, clear);
    }
    // The preferred point itself, at cost 0.
    add(middle, m_distance);
    // Stable, so equal costs keep ray order: the middle ray first, then nearer offsets.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    return found;
}

std::vector<std::optional<QRectF>> PieLabelLayout::place(const std::vector<Slice>& slices) const {
    std::vector<std::optional<QRectF>> placed(slices.size());
    // No pie or no room: every slice stays without a label.
    if (m_radius <= 0 || m_bounds.isEmpty()) {
        return placed;
    }
    // Stable, so slices with equal spans choose in slice order.
    std::vector<std::size_t> order(slices.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return slices[a].angleSpan > slices[b].angleSpan;
    });
    std::vector<QRectF> taken;
    for (const std::size_t index : order) {
        const Slice& slice = slices[index];
        // A slice with an empty label takes no space.
        if (slice.labelSize.isEmpty()) {
            continue;
        }
        for (const Candidate& candidate : candidates(slice)) {
            const QRectF& rect = candidate.rect;
            if (!m_bounds.contains(rect) ||
                !onOwnSliceOrOutside(rect, slice.startAngle, slice.angleSpan)) {
                continue;
            }
            // The other rectangles are not inflated, so two labels end up at least gap apart.
            const QRectF spaced = rect.adjusted(-gap, -gap, gap, gap);
            if (std::any_of(taken.cbegin(), taken.cend(),
                            [&](const QRectF& other) { return spaced.intersects(other); })) {
                continue;
            }
            placed[index] = rect;
            taken.push_back(rect);
            // The cheapest acceptable candidate wins; if none is acceptable, the slice keeps no
            // label.
            break;
        }
    }
    return placed;
}

} // namespace tallyscope
