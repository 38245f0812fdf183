#pragma once

#include "state/orv_consumer_base.h"
#include "state/read_context.h"

#include <array>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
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

// The widget type that a view factory makes.
template <class Create>
using OrvMadeView = std::remove_pointer_t<std::invoke_result_t<Create&, QWidget*>>;

// A view factory (context -> pointer to a widget type) and an updater of that view with the
// given values.
template <class Create, class Update, class... Args>
concept OrvViewParts = std::invocable<Create&, QWidget*> &&
    requires(Create& create, Update& update, OrvMadeView<Create>& view, Args... values) {
    { create(static_cast<QWidget*>(nullptr)) } -> std::convertible_to<QWidget*>;
    requires std::derived_from<OrvMadeView<Create>, QWidget>;
    update(view, values...);
};

} // namespace detail

// A component that looks up the provided values of Ts in order, listens to those that are
// observable models and shows a view of them. The view is built on the first build, when the
// component is rebuilt from outside, and once per pass after a watched model notified. Values
// that are not models (an enumeration, a component context) are read but not listened to.
//
// Two forms:
// - create and update (the one to use): create makes the view once, on the first build, with the
//   consumer as context; update pushes the values, in type order, into that view on every build,
//   the first included. The view and its children are never replaced, so typed text, focus,
//   scroll positions and selections survive every notification.
// - builder: called with the consumer as context, the values in type order and a child, which is
//   always null; what it returns is shown. Returning the widget of last time keeps it; a new
//   widget replaces the old one, whose state is lost.
template <class... Ts>
class OrvConsumerOf : public OrvConsumerBase {
public:
    using Builder = std::function<QWidget*(
        QWidget* context, typename OrvProvider<Ts>::Argument... values, QWidget* child)>;

    template <class Create, class Update>
    requires detail::OrvViewParts<Create, Update, typename OrvProvider<Ts>::Argument...>
    OrvConsumerOf(Create create, Update update, QWidget* parent = nullptr)
        : OrvConsumerBase(parent)
        , m_create([create = std::move(create)](QWidget* context) -> QWidget* {
            return create(context);
        })
        , m_update([update = std::move(update)](QWidget& view,
                                                typename OrvProvider<Ts>::Argument... values) {
            update(static_cast<detail::OrvMadeView<Create>&>(view), values...);
        }) {}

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
        if (m_update) {
            if (view() == nullptr) {
                QWidget* made = m_create(this);
                if (made == nullptr) {
                    throw std::logic_error("The consumer's create made no widget");
                }
                setView(made);
            }
            std::apply([this](const auto&... stored) { m_update(*view(), *stored...); }, m_models);
            return;
        }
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
    std::function<QWidget*(QWidget* context)> m_create;
    std::function<void(QWidget& view, typename OrvProvider<Ts>::Argument... values)> m_update;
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
