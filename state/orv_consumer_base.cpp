/*
 * Implements the deferred rebuild path: each change notification bumps the counter, and a
 * futureWrapper task later sets the trigger, whose listener schedules a rebuild.
 */
#include "state/orv_consumer_base.h"

#include "state/future_wrapper.h"

#include <QPointer>

namespace tallyscope {

OrvConsumerBase::OrvConsumerBase(QWidget* parent)
    : OrvComponent(parent) {
    m_trigger.addListener([this] { scheduleRebuild(); });
}

OrvConsumerBase::~OrvConsumerBase() {
    beginLeaving();
    m_trigger.dispose();
}

void OrvConsumerBase::ON_Change() {
    ++m_counter;
    deferTrigger(m_counter);
}

void OrvConsumerBase::deferTrigger(int k, std::function<void()> first) {
    QPointer<OrvConsumerBase> self(this);
    futureWrapper([self, k, first = std::move(first)] {
        if (!isInTree(self.data())) {
            return;
        }
        if (first) {
            first();
            if (!isInTree(self.data())) {
                return;
            }
        }
        // Notifications 0, 1 and 2 in one turn set the trigger three times, yet scheduleRebuild
        // keeps only one pending rebuild.
        if (self->m_trigger.value() != k) {
            self->m_trigger.setValue(k);
        }
    });
}

} // namespace tallyscope
