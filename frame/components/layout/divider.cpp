/*
 * Sets up a frameless line, one pixel high, that stretches across the available width and never
 * grows taller.
 */
#include "frame/components/layout/divider.h"

namespace tallyscope {

Divider::Divider(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace tallyscope
