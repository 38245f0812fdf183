#pragma once

#include "state/orv_consumer.h"

#include <concepts>

namespace tallyscope {

// A component that watches one model of type A and depends on a value selected from it. The
// view is built again only when the selection changes: either through create and update (the
// view, a View, is made once and update pushes the model and the selection into it, so its state
// survives) or through builder (what it returns is shown, as for consumers).
//
// compare(previous, next) says whether two selections count as the same (default: ==; without
// == every new selection counts as a change). On a change, onSelectionChanged(previous, next)
// runs on the deferred turn that also marks the view for rebuilding, if the selector is still
// in the tree.
template <class A, class S, class View = QWidget>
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
        std::function<View*(QWidget* context)> create = {};
        std::function<void(View& view, Argument model, const S& selection)> update = {};
    };

    explicit OrvSelector(Options options, QWidget* parent = nullptr)
        : OrvConsumerBase(parent)
        , m_options(std::move(options)) {}

    ~OrvSelector() override {
        beginLeaving();
        unsubscribe();
    }

    const std::optional<S>& selection() const { return m_select; }
    const std::optional<S>& previous() const { return m_previous; }

    void didChangeDependencies() override {
        subscribe();
        scheduleRebuild();
    }

protected:
    void initState() override {
        m_counter = 0;
        subscribe();
    }

    void rebuild() override {
        if (m_options.update) {
            View* current = ensureView<View>([this] {
                View* made = m_options.create(this);
                if (made == nullptr) {
                    throw std::logic_error("The selector's create made no widget");
                }
                return made;
            });
            m_options.update(*current, *m_model, *m_select);
            return;
        }
        setView(m_options.builder(this, *m_model, *m_select, nullptr));
    }

private:
    void subscribe() {
        detail::OrvStored<A> found = detail::watchStored<A>(this);
        if (m_subscribed && found == m_model) {
            return;
        }
        unsubscribe();
        m_model = std::move(found);
        m_subscribed = true;
        m_notifier = detail::storedNotifier<A>(m_model);
        if (m_notifier != nullptr) {
            m_listenerId = m_notifier->addListener([this] { onModelChanged(); });
        }
        S selected = m_options.selector(*m_model);
        if (m_counter == 0) {
            m_select = selected;
            m_previous = std::move(selected);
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

    void onModelChanged() { applySelection(m_options.selector(*m_model)); }

    void applySelection(S next) {
        if (m_select.has_value() && same(*m_select, next)) {
            return;
        }
        m_previous = m_select;
        m_select = std::move(next);
        ++m_counter;
        std::function<void()> tell;
        if (m_options.onSelectionChanged && m_previous.has_value()) {
            tell = [callback = m_options.onSelectionChanged, previous = *m_previous,
                    next = *m_select] { callback(previous, next); };
        }
        deferTrigger(m_counter, std::move(tell));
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
    detail::OrvStored<A> m_model{};
    std::optional<S> m_previous;
    std::optional<S> m_select;
    OrvChangeNotifier* m_notifier = nullptr;
    OrvChangeNotifier::ListenerId m_listenerId = 0;
    bool m_subscribed = false;
};

} // namespace tallyscope
