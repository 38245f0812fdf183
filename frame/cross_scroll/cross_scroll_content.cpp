#include "frame/cross_scroll/cross_scroll_content.h"

#include "state/orv_component.h"

#include <QEvent>

#include <algorithm>

namespace tallyscope {

CrossScrollContent::CrossScrollContent(bool horizontalScroll, QWidget* parent)
    : QWidget(parent)
    , m_horizontalScroll(horizontalScroll) {
    // Always, so QScrollArea asks heightForWidth, which answers for children with and without a
    // height for their width; asking the child whether it has one would lay it out, and with
    // that polish it, before it is in the tree.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CrossScrollContent::setChild(QWidget* child) {
    if (child == m_child) {
        return;
    }
    if (QWidget* old = m_child.data()) {
        old->hide();
        OrvComponent::deactivateTree(old);
        old->deleteLater();
    }
    m_child = child;
    if (child != nullptr) {
        child->setParent(this);
        // A child added to a widget on screen stays hidden until told otherwise.
        if (isVisible()) {
            child->show();
        }
    }
    updateGeometry();
    placeChild();
}

void CrossScrollContent::setHorizontalScroll(bool horizontalScroll) {
    if (horizontalScroll == m_horizontalScroll) {
        return;
    }
    m_horizontalScroll = horizontalScroll;
    updateGeometry();
}

void CrossScrollContent::setPadding(const QMargins& padding) {
    if (padding == m_padding) {
        return;
    }
    m_padding = padding;
    updateGeometry();
    placeChild();
}

QSize CrossScrollContent::childMinimum() const {
    if (m_child.isNull()) {
        return {0, 0};
    }
    // An explicit minimum (a fixed size) wins over the hint, as in Qt's layouts.
    QSize minimum = m_child->minimumSizeHint().expandedTo(QSize(0, 0));
    const QSize set = m_child->minimumSize();
    if (set.width() > 0) {
        minimum.setWidth(set.width());
    }
    if (set.height() > 0) {
        minimum.setHeight(set.height());
    }
    return minimum.boundedTo(m_child->maximumSize());
}

QSize CrossScrollContent::minimumSizeHint() const {
    const QSize minimum = childMinimum();
    const int width =
        m_horizontalScroll ? minimum.width() + m_padding.left() + m_padding.right() : 0;
    return {width, minimum.height() + m_padding.top() + m_padding.bottom()};
}

QSize CrossScrollContent::sizeHint() const {
    if (m_child.isNull()) {
        return {0, 0};
    }
    const QSize hint = m_child->sizeHint().expandedTo(childMinimum());
    return hint.grownBy(m_padding);
}

bool CrossScrollContent::hasHeightForWidth() const {
    return true;
}

int CrossScrollContent::heightForWidth(int width) const {
    int height = childMinimum().height();
    if (!m_child.isNull() && m_child->hasHeightForWidth()) {
        const int inner = std::max(0, width - m_padding.left() - m_padding.right());
        height = std::max(height, m_child->heightForWidth(inner));
    }
    return height + m_padding.top() + m_padding.bottom();
}

bool CrossScrollContent::event(QEvent* event) {
    // The content has no layout of its own, so a change of the child's size hints reaches the
    // view only through here.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    }
    return QWidget::event(event);
}

void CrossScrollContent::resizeEvent(QResizeEvent* event) {
    placeChild();
    QWidget::resizeEvent(event);
}

void CrossScrollContent::placeChild() {
    if (m_child.isNull()) {
        return;
    }
    const QRect inner = rect().marginsRemoved(m_padding);
    const QSize size = inner.size().boundedTo(m_child->maximumSize()).expandedTo(QSize(0, 0));
    m_child->setGeometry(QRect(inner.topLeft(), size));
}

} // namespace tallyscope
