#pragma once

#include "state/orv_component.h"
#include "state/orv_value_notifier.h"

#include <functional>

namespace tallyscope {

// What consumers and selectors share: the notification counter and the rebuild trigger. A
// watched model's notification never rebuilds synchronously; it hands a trigger change to
// futureWrapper, and a trigger change only marks the component for rebuilding, so several
// notifications in one turn end in one rebuild.
class OrvConsumerBase : public OrvComponent {
    Q_OBJECT

public:
    ~OrvConsumerBase() override;

    // Change notifications received, minus one (-1 before the first).
    int counter() const { return m_counter; }
    // The rebuild trigger's value: the counter value of the last notification applied.
    int trigger() const { return m_trigger.value(); }

protected:
    explicit OrvConsumerBase(QWidget* parent);

    // The change handler of a watched model: counts the notification and defers the trigger
    // change.
    void ON_Change();
    // Hands futureWrapper the change of the trigger to k; first (if given) runs before it.
    // Nothing runs if the component has left the tree by then.
    void deferTrigger(int k, std::function<void()> first = {});

    int m_counter = -1;

private:
    OrvValueNotifier<int> m_trigger{-1};
};

} // namespace tallyscope
