#include "state/orv_consumer_base.h"

#include "state/future_wrapper.h"

#include <QPointer>

namespace tallyscope {

OrvConsumerBase::OrvConsumerBase(QWidget* parent)
    : OrvComponent(parent) {
    _notifier.addListener([this] { scheduleRebuild(); });
}

OrvConsumerBase::~OrvConsumerBase() {
    beginLeaving();
    _notifier.dispose();
}

void OrvConsumerBase::ON_Change() {
    ++_counter;
    deferTrigger(_counter);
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
        if (self->_notifier.value() != k) {
            self->_notifier.setValue(k);
        }
    });
}

} // namespace tallyscope
