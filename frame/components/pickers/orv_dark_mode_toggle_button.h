#pragma once

#include "state/orv_component.h"

namespace tallyscope {

class OrvButton;

// Switches between light and dark mode: an icon button showing the mode a press switches to
// (the moon in light mode, the sun otherwise). It follows the provided OrvDarkModeModel.
class OrvDarkModeToggleButton : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvDarkModeToggleButton(QWidget* parent = nullptr);

    // The button, once the toggle is in the tree.
    OrvButton* button() const;
};

} // namespace tallyscope
