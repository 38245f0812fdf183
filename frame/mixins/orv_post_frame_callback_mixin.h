#pragma once

#include "state/orv_component.h"

#include <functional>

namespace tallyscope {

// Mixed into a component (Component derives from OrvComponent): runs a callback after the next
// frame of the component's window.
template <class Component = OrvComponent>
class OrvPostFrameCallbackMixin : public Component {
public:
    using Component::Component;

    // Registers a one-time callback for after the next frame; does not ask for a frame. When the
    // frame has been drawn, callback runs if the component is still in the tree, and then
    // setState runs with an empty change either way. Nothing runs once the component is destroyed.
    void postFrameCallback(std::function<void()> callback) {
        this->OrvComponent::postFrameCallback(std::move(callback), [this] { setState({}); });
    }

    // Applies change and marks the component for rebuilding; out of the tree it only applies it.
    virtual void setState(const std::function<void()>& change) {
        if (change) {
            change();
        }
        if (OrvComponent::isInTree(this)) {
            this->scheduleRebuild();
        }
    }
};

} // namespace tallyscope
