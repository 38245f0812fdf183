#pragma once

#include "state/orv_consumer_base.h"
#include "state/read_context.h"

#include <array>
#include <optional>
#include <tuple>
#include <utility>

namespace tallyscope {

namespace detail {

// How a consumer keeps a watched value: the provider's object for pointer-held types, a copy
// for value types.
template <class T>
using OrvStored = std::conditional_t<orvHeldByPointer<T>, T*, std::optional<T>>;

template <class T>
OrvStored<T> watchStored(const QWidget* context) {
    if constexpr (orvHeldByPointer<T>) {
        return &watch<T>(context);
    } else {
        return watch<T>(context);
    }
}

template <class T>
OrvChangeNotifier* storedNotifier(const OrvStored<T>& stored) {
    if constexpr (orvHeldByPointer<T>) {
        return asNotifier(stored);
    } else {
        return nullptr;
    }
}

} // namespace detail

// A component that looks up the provided values of Ts in order, listens to those that are
// observable models and shows what builder makes of them. builder runs on the first build, when
// the component is rebuilt from outside, and once per turn after a watched model notified.
// Values that are not models (an enumeration, a component context) are read but not listened to.
//
// builder gets the consumer as context, the values in type order and a child, which is always
// null. It may return the widget it returned last time: that widget is kept as it is, so its
// state survives; a different widget replaces it.
template <class... Ts>
class OrvConsumerOf : public OrvConsumerBase {
public:
    using Builder = std::function<QWidget*(
        QWidget* context, typename OrvProvider<Ts>::Argument... values, QWidget* child)>;

    explicit OrvConsumerOf(Builder builder, QWidget* parent = nullptr)
        : OrvConsumerBase(parent)
        , m_builder(std::move(builder)) {}

    ~OrvConsumerOf() override {
        beginLeaving();
        unsubscribe();
    }

    // The values found by the last subscription, in type order.
    const std::tuple<detail::OrvStored<Ts>...>& models() const { return m_models; }

    void didChangeDependencies() override {
        subscribe();
        scheduleRebuild();
    }

protected:
    void initState() override { subscribe(); }

    void rebuild() override {
        QWidget* built = std::apply(
            [this](const auto&... stored) { return m_builder(this, *stored..., nullptr); },
            m_models);
        setView(built);
    }

private:
    static constexpr std::size_t N = sizeof...(Ts);

    void subscribe() {
        // Braced initialisation evaluates the look-ups in type order.
        std::tuple<detail::OrvStored<Ts>...> found{detail::watchStored<Ts>(this)...};
        if (m_subscribed && found == m_models) {
            return;
        }
        unsubscribe();
        m_models = std::move(found);
        m_subscribed = true;
        listen(std::index_sequence_for<Ts...>{});
    }

    template <std::size_t... I>
    void listen(std::index_sequence<I...>) {
        m_notifiers = {detail::storedNotifier<Ts>(std::get<I>(m_models))...};
        for (std::size_t i = 0; i < N; ++i) {
            m_listenerIds[i] = m_notifiers[i] != nullptr
                                   ? m_notifiers[i]->addListener([this] { ON_Change(); })
                                   : 0;
        }
    }

    void unsubscribe() {
        for (std::size_t i = 0; i < N; ++i) {
            if (m_notifiers[i] != nullptr) {
                m_notifiers[i]->removeListener(m_listenerIds[i]);
            }
            m_notifiers[i] = nullptr;
            m_listenerIds[i] = 0;
        }
    }

    Builder m_builder;
    std::tuple<detail::OrvStored<Ts>...> m_models{};
    std::array<OrvChangeNotifier*, N> m_notifiers{};
    std::array<OrvChangeNotifier::ListenerId, N> m_listenerIds{};
    bool m_subscribed = false;
};

template <class A>
using OrvConsumer = OrvConsumerOf<A>;
template <class A, class B>
using OrvConsumer2 = OrvConsumerOf<A, B>;
template <class A, class B, class C>
using OrvConsumer3 = OrvConsumerOf<A, B, C>;

} // namespace tallyscope
