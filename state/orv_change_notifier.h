#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace tallyscope {

// Observable model: a list of listener callbacks that are called synchronously when the model
// changes. Every frame model derives from it. Lives on the UI thread; no locks.
//
// It is a QObject, so late steps of a model (a coroutine resuming after co_await, a queued
// callback) guard themselves with a QPointer or a context object, and Qt code can connect to
// changed(). changed() is emitted once per notification, after every listener has run; it is not
// emitted when a listener disposed of the model meanwhile, and never after dispose.
class OrvChangeNotifier : public QObject {
    Q_OBJECT

public:
    using Listener = std::function<void()>;
    // Identifies one registration; 0 never identifies a listener.
    using ListenerId = std::uint64_t;

    explicit OrvChangeNotifier(QObject* parent = nullptr);
    ~OrvChangeNotifier() override;

    // Registers a listener; the same callable may be added more than once. After dispose the
    // listener is not kept and 0 is returned.
    ListenerId addListener(Listener listener);
    // Removes one registration; unknown ids (also 0) are ignored.
    void removeListener(ListenerId id);
    bool hasListeners() const;

    // Calls every listener registered when the call starts, once, in registration order, then
    // emits changed(). A listener removed meanwhile is skipped; one added meanwhile waits for the
    // next notification. Does nothing once disposed; without listeners only changed() is emitted.
    virtual void notifyListeners();

    // Drops every listener and every connection to changed(); the first call only, later calls
    // do nothing. Subclasses that release their own resources override it and call the base.
    virtual void dispose();

    bool isDisposed() const { return m_disposed; }

signals:
    void changed();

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
