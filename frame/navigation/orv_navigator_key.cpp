/*
 * Keeps a weak pointer to the root navigator, so the key reads null once that widget is destroyed.
 */
#include "frame/navigation/orv_navigator_key.h"

namespace tallyscope {

QWidget* OrvNavigatorKey::currentContext() const {
    return m_navigator.data();
}

void OrvNavigatorKey::attach(QWidget* navigator) {
    m_navigator = navigator;
}

void OrvNavigatorKey::detach(const QWidget* navigator) {
    // A navigator that has already been replaced leaves the newer one attached.
    if (m_navigator == navigator) {
        m_navigator = nullptr;
    }
}

OrvNavigatorKey& navigatorKey() {
    static OrvNavigatorKey key;
    return key;
}

} // namespace tallyscope
