#pragma once

#include "state/orv_component.h"
#include "state/orv_frame_callbacks.h"

#include <QPointer>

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
        QPointer<Component> self(this);
        OrvFrameCallbacks::addPostFrameCallback(this, [self, callback = std::move(callback)] {
            if (!self) {
                return;
            }
            auto* mixin = static_cast<OrvPostFrameCallbackMixin*>(self.data());
            if (OrvComponent::isInTree(mixin)) {
                callback();
            }
            mixin->setState({});
        });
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
