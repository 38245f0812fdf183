/*
 * A zero-sized widget that lets mouse events pass through to whatever lies below it.
 */
#include "frame/components/common/orv_nothing.h"

namespace tallyscope {

OrvNothing::OrvNothing(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace tallyscope
