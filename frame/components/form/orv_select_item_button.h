#pragma once

#include "frame/components/control/orv_content_button.h"

#include <utility>

namespace tallyscope {

// The untyped part of a select's item: a ghost button listing one item in the pop-up, lit in
// the primary colour at a low opacity while hovered or focused, and a little more while it
// shows the selected value.
class OrvSelectItemButtonBase : public OrvContentButton {
    Q_OBJECT

public:
    explicit OrvSelectItemButtonBase(QWidget* child, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    bool m_selected = false;
};

// An item of an OrvSelect<T>: its value and what shows it.
template <class T>
class OrvSelectItemButton : public OrvSelectItemButtonBase {
public:
    OrvSelectItemButton(T value, QWidget* child, QWidget* parent = nullptr)
        : OrvSelectItemButtonBase(child, parent)
        , m_value(std::move(value)) {}

    const T& value() const { return m_value; }

private:
    T m_value;
};

} // namespace tallyscope
