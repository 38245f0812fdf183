#pragma once

#include "state/orv_component.h"

#include <functional>

namespace tallyscope {

class OrvScaffold;
class OrvScrollContainerV2;

// The gallery's home page: a scaffold with an app bar (title, dark-mode toggle, locale picker)
// over a scrolled column of cards, one per kind of control, inside a minimum-size container.
class FrameGalleryPage : public OrvComponent {
    Q_OBJECT

public:
    // What the page buttons open.
    struct Actions {
        std::function<void()> openAbout;
        std::function<void()> openLicense;
        std::function<void()> openFailed;
    };

    static constexpr int minimumWidth = 1100;
    static constexpr int minimumHeight = 700;

    explicit FrameGalleryPage(Actions actions, QWidget* parent = nullptr);

    OrvScaffold* scaffold() const { return m_scaffold; }
    OrvScrollContainerV2* scroller() const { return m_scroller; }

private:
    OrvScrollContainerV2* m_scroller;
    OrvScaffold* m_scaffold;
};

} // namespace tallyscope
