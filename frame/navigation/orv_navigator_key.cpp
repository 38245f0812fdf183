#include "frame/navigation/orv_navigator_key.h"

namespace tallyscope {

QWidget* OrvNavigatorKey::currentContext() const {
    return _navigator.data();
}

void OrvNavigatorKey::attach(QWidget* navigator) {
    _navigator = navigator;
}

void OrvNavigatorKey::detach(const QWidget* navigator) {
    if (_navigator == navigator) {
        _navigator = nullptr;
    }
}

OrvNavigatorKey& navigatorKey() {
    static OrvNavigatorKey key;
    return key;
}

} // namespace tallyscope
