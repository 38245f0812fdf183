#include "state/orv_change_notifier.h"

#include <algorithm>

namespace tallyscope {

OrvChangeNotifier::OrvChangeNotifier(QObject* parent)
    : QObject(parent) {}

OrvChangeNotifier::~OrvChangeNotifier() = default;

OrvChangeNotifier::ListenerId OrvChangeNotifier::addListener(Listener listener) {
    if (m_disposed || !listener) {
        return 0;
    }
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void OrvChangeNotifier::removeListener(ListenerId id) {
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [id](const Entry& e) { return e.id == id; });
    if (it != m_listeners.end()) {
        m_listeners.erase(it);
    }
}

bool OrvChangeNotifier::hasListeners() const {
    return !m_listeners.empty();
}

void OrvChangeNotifier::notifyListeners() {
    if (m_disposed) {
        return;
    }
    // Listeners may add or remove listeners (or dispose the model) while they run, so walk a
    // snapshot of ids and look each one up again before calling it.
    std::vector<ListenerId> ids;
    ids.reserve(m_listeners.size());
    for (const Entry& e : m_listeners) {
        ids.push_back(e.id);
    }
    for (const ListenerId id : ids) {
        const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const Entry& e) { return e.id == id; });
        if (it == m_listeners.end()) {
            continue;
        }
        // Copy: the listener may remove itself, which would destroy the stored callable.
        Listener listener = it->listener;
        listener();
    }
    if (!m_disposed) {
        emit changed();
    }
}

void OrvChangeNotifier::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_listeners.clear();
    disconnect(this, &OrvChangeNotifier::changed, nullptr, nullptr);
}

} // namespace tallyscope
