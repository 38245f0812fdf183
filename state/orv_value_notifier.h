#pragma once

#include "state/orv_change_notifier.h"

#include <utility>

namespace tallyscope {

// An observable value: setting a different value notifies the listeners.
template <class T>
class OrvValueNotifier : public OrvChangeNotifier {
public:
    explicit OrvValueNotifier(T initial)
        : m_value(std::move(initial)) {}

    const T& value() const { return m_value; }
    void setValue(T value) {
        if (value == m_value) {
            return;
        }
        m_value = std::move(value);
        notifyListeners();
    }

private:
    T m_value;
};

} // namespace tallyscope
