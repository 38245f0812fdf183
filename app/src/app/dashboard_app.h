#pragma once

#include "state/orv_component.h"

namespace tallyscope {

// The root component below the providers: the root frame titled "Orv - tallyscope" with the
// loading screen as its first screen and the application's texts ahead of the frame's. It
// requires the application service above it (the look-up fails without one).
class DashboardApp : public OrvComponent {
    Q_OBJECT

public:
    using OrvComponent::OrvComponent;

protected:
    void initState() override;
};

} // namespace tallyscope
