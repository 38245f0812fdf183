#pragma once

#include "frame/components/control/orv_content_button.h"

class QHBoxLayout;

namespace tallyscope {

class OrvIcon;

// The face of a select: the selected value as its builder shows it and the expand icon, in a
// bordered field at least as wide as the select's minimum width. Pressing it opens the pop-up.
class OrvSelectField : public OrvContentButton {
    Q_OBJECT

public:
    explicit OrvSelectField(QWidget* parent = nullptr);

    // Shows value (nothing shows an empty field); the previous one is deleted.
    void setValueView(QWidget* value);
    QWidget* valueView() const { return m_value; }
    OrvIcon* expandIcon() const { return m_expand; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshMargins();

    QWidget* m_row;
    QHBoxLayout* m_layout;
    QWidget* m_value = nullptr;
    OrvIcon* m_expand;
};

} // namespace tallyscope
