#pragma once

#include "state/orv_consumer.h"

#include <concepts>

namespace tallyscope {

// A component that watches one model of type A and depends on a value selected from it. The
// builder gets the current selection; the view is rebuilt only when the selection changes.
//
// compare(previous, next) says whether two selections count as the same (default: ==; without
// == every new selection counts as a change). On a change, onSelectionChanged(previous, next)
// runs on the deferred turn that also marks the view for rebuilding, if the selector is still
// in the tree.
template <class A, class S>
class OrvSelector : public OrvConsumerBase {
public:
    using Argument = typename OrvProvider<A>::Argument;
    struct Options {
        std::function<S(Argument model)> selector = {};
        std::function<QWidget*(QWidget* context, Argument model, const S& selection,
                               QWidget* child)>
            builder = {};
        std::function<bool(const S& previous, const S& next)> compare = {};
        std::function<void(const S& previous, const S& next)> onSelectionChanged = {};
    };

    explicit OrvSelector(Options options, QWidget* parent = nullptr)
        : OrvConsumerBase(parent)
        , m_options(std::move(options)) {}

    ~OrvSelector() override {
        beginLeaving();
        unsubscribe();
    }

    const std::optional<S>& selection() const { return _select; }
    const std::optional<S>& previous() const { return _previous; }

    void didChangeDependencies() override {
        subscribe();
        scheduleRebuild();
    }

protected:
    void initState() override {
        _counter = 0;
        subscribe();
    }

    void rebuild() override { setView(m_options.builder(this, *_model, *_select, nullptr)); }

private:
    void subscribe() {
        detail::OrvStored<A> found = detail::watchStored<A>(this);
        if (m_subscribed && found == _model) {
            return;
        }
        unsubscribe();
        _model = std::move(found);
        m_subscribed = true;
        m_notifier = detail::storedNotifier<A>(_model);
        if (m_notifier != nullptr) {
            m_listenerId = m_notifier->addListener([this] { onModelChanged(); });
        }
        S selected = m_options.selector(*_model);
        if (_counter == 0) {
            _select = selected;
            _previous = std::move(selected);
        } else {
            applySelection(std::move(selected));
        }
    }

    void unsubscribe() {
        if (m_notifier != nullptr) {
            m_notifier->removeListener(m_listenerId);
        }
        m_notifier = nullptr;
        m_listenerId = 0;
    }

    void onModelChanged() { applySelection(m_options.selector(*_model)); }

    void applySelection(S next) {
        if (_select.has_value() && same(*_select, next)) {
            return;
        }
        _previous = _select;
        _select = std::move(next);
        ++_counter;
        std::function<void()> tell;
        if (m_options.onSelectionChanged && _previous.has_value()) {
            tell = [callback = m_options.onSelectionChanged, previous = *_previous,
                    next = *_select] { callback(previous, next); };
        }
        deferTrigger(_counter, std::move(tell));
    }

    bool same(const S& previous, const S& next) const {
        if (m_options.compare) {
            return m_options.compare(previous, next);
        }
        if constexpr (std::equality_comparable<S>) {
            return previous == next;
        } else {
            return false;
        }
    }

    Options m_options;
    detail::OrvStored<A> _model{};
    std::optional<S> _previous;
    std::optional<S> _select;
    OrvChangeNotifier* m_notifier = nullptr;
    OrvChangeNotifier::ListenerId m_listenerId = 0;
    bool m_subscribed = false;
};

} // namespace tallyscope
