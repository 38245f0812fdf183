#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tallyscope {

// Observable model: a list of listener callbacks that are called synchronously when the model
// changes. Every frame model derives from it. Lives on the UI thread; no locks.
class OrvChangeNotifier {
public:
    using Listener = std::function<void()>;
    // Identifies one registration; 0 never identifies a listener.
    using ListenerId = std::uint64_t;

    OrvChangeNotifier() = default;
    virtual ~OrvChangeNotifier();

    OrvChangeNotifier(const OrvChangeNotifier&) = delete;
    OrvChangeNotifier& operator=(const OrvChangeNotifier&) = delete;

    // Registers a listener; the same callable may be added more than once. After dispose the
    // listener is not kept and 0 is returned.
    ListenerId addListener(Listener listener);
    // Removes one registration; unknown ids (also 0) are ignored.
    void removeListener(ListenerId id);
    bool hasListeners() const;

    // Calls every listener registered when the call starts, once, in registration order. A
    // listener removed meanwhile is skipped; one added meanwhile waits for the next notification.
    // Does nothing once disposed or without listeners.
    virtual void notifyListeners();

    // Drops every listener; the first call only, later calls do nothing. Subclasses that release
    // their own resources override it and call the base.
    virtual void dispose();

    bool isDisposed() const { return m_disposed; }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
    bool m_disposed = false;
};

} // namespace tallyscope
