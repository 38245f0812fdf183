/*
 * Builds its view from the builder of the current branch, but only when that branch differs from
 * the one last built or no view exists. A builder that is missing or returns null is replaced by
 * OrvNothing.
 */
#include "frame/components/common/orv_conditional_widget.h"

#include "frame/components/common/orv_nothing.h"

namespace tallyscope {

OrvConditionalWidget::OrvConditionalWidget(bool condition, Builder whenTrue, Builder whenFalse,
                                           QWidget* parent)
    : OrvComponent(parent)
    , m_condition(condition)
    , m_whenTrue(std::move(whenTrue))
    , m_whenFalse(std::move(whenFalse)) {}

void OrvConditionalWidget::setCondition(bool condition) {
    if (condition == m_condition) {
        return;
    }
    m_condition = condition;
    scheduleRebuild();
}

void OrvConditionalWidget::rebuild() {
    const int branch = m_condition ? 1 : 0;
    // m_shown starts at -1, so the first rebuild always builds, and a missing view also forces a
    // build.
    if (branch == m_shown && view() != nullptr) {
        return;
    }
    const Builder& builder = m_condition ? m_whenTrue : m_whenFalse;
    QWidget* made = builder ? builder(this) : nullptr;
    setView(made != nullptr ? made : new OrvNothing);
    m_shown = branch;
}

} // namespace tallyscope
