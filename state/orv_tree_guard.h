#pragma once

#include "state/orv_component.h"

#include <QPointer>

namespace tallyscope {

// Remembers a widget across an asynchronous step (co_await) and tells whether it is still part
// of the screen tree: alive, not being destroyed, not replaced. Check it after every co_await
// before touching the widget's state.
template <class W = QWidget>
class OrvTreeGuard {
public:
    explicit OrvTreeGuard(W* widget)
        : m_widget(widget) {}

    bool isInTree() const { return OrvComponent::isInTree(m_widget.data()); }
    explicit operator bool() const { return isInTree(); }

    W* get() const { return m_widget.data(); }
    W* operator->() const { return m_widget.data(); }

private:
    QPointer<W> m_widget;
};

} // namespace tallyscope
