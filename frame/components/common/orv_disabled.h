#pragma once

#include "state/orv_component.h"

namespace tallyscope {

class OrvInheritedOpacity;

// The one way to disable a control: a disabled child is drawn at the customer scheme's disabled
// opacity and gets no input (it is disabled as a Qt widget, so neither pointer nor keyboard
// reaches it). Inside an OrvDisabled that already dims, a disabled one blocks input without
// dimming again, so nested disabled controls are dimmed once.
class OrvDisabled : public OrvComponent {
    Q_OBJECT

public:
    OrvDisabled(bool disabled, QWidget* child, QWidget* parent = nullptr);

    bool isDisabled() const { return m_disabled; }
    // Hides QWidget::setDisabled, which would block input without dimming.
    void setDisabled(bool disabled);

    QWidget* child() const;
    // The marker around the child; it carries an opacity while this one dims.
    OrvInheritedOpacity* marker() const { return m_marker; }
    bool dims() const;

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    // Takes the opacity again from the markers above, and tells the ones below.
    void refresh();
    double disabledOpacity() const;

    OrvInheritedOpacity* m_marker;
    bool m_disabled;
};

} // namespace tallyscope
