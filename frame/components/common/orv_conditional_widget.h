#pragma once

#include "state/orv_component.h"

#include <functional>

namespace tallyscope {

// Shows what one of two builders makes, chosen by a condition. A builder runs when its branch
// is first shown and again only when the condition changes back to it, so the content of a
// branch keeps its state while the condition holds. A missing builder shows OrvNothing.
class OrvConditionalWidget : public OrvComponent {
    Q_OBJECT

public:
    // Makes the branch's content with the component as context.
    using Builder = std::function<QWidget*(QWidget* context)>;

    OrvConditionalWidget(bool condition, Builder whenTrue, Builder whenFalse,
                         QWidget* parent = nullptr);

    bool condition() const { return m_condition; }
    void setCondition(bool condition);

protected:
    void rebuild() override;

private:
    bool m_condition;
    Builder m_whenTrue;
    Builder m_whenFalse;
    // The branch the view was made for; unset before the first build.
    int m_shown = -1;
};

} // namespace tallyscope
