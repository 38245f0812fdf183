#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace tallyscope::testing {

// Runs posted events, microtasks and deferred deletes until nothing is left to do now.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace tallyscope::testing
