#pragma once

#include "state/orv_change_notifier.h"
#include "state/orv_held.h"
#include "state/orv_logging.h"
#include "state/orv_provider_base.h"
#include "state/orv_provider_not_found_exception.h"
#include "state/orv_type_name.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

namespace tallyscope {

class OrvProviderEntry;

namespace detail {

// The observable model inside a provided value, if it is one.
template <class T>
OrvChangeNotifier* asNotifier(T* value) {
    if constexpr (std::is_base_of_v<OrvChangeNotifier, T>) {
        return value;
    } else if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<OrvChangeNotifier*>(value);
    } else {
        return nullptr;
    }
}

} // namespace detail

// How a provider makes its value. For a pointer-held T, create yields an OrvHeld<T>: a
// std::unique_ptr for a value the provider owns, a plain pointer for one it lends; for a value
// type, create yields the T itself.
template <class T>
struct OrvProviderOptions {
    using CreateResult = std::conditional_t<orvHeldByPointer<T>, OrvHeld<T>, T>;
    using Argument = std::conditional_t<orvHeldByPointer<T>, T&, const T&>;

    // Called once, with the provider as context, when the provider enters the tree and before
    // anything below it is built. Required.
    std::function<CreateResult(QWidget* context)> create = {};
    // Called once right after create with the new value. Whatever it starts runs on unawaited.
    std::function<void(Argument)> onCreated = {};
    // Dispose of the value (when it is an observable model) when the provider leaves the tree.
    // Lent values are never deleted; owned values are deleted with the provider either way.
    bool autoDispose = true;
};

// A node of the screen tree that offers one value of exactly type T to every component below
// it. Look-ups (of, maybeOf, watch) match the exact T: a provider of an interface is not found
// by a look-up of its implementation, nor the reverse; inner providers shadow outer ones.
template <class T>
class OrvProvider : public OrvProviderBase {
public:
    using Options = OrvProviderOptions<T>;
    using Argument = typename Options::Argument;

    explicit OrvProvider(Options options, QWidget* child = nullptr, QWidget* parent = nullptr)
        : OrvProviderBase(parent)
        , m_options(std::move(options)) {
        enclose(child);
    }

    ~OrvProvider() override {
        beginLeaving();
        // The components below may still hold the value (listeners); they go first.
        destroySubtree();
        dispose();
    }

    // A provider configuration for OrvMultiProvider, which supplies the enclosed component.
    static OrvProviderEntry entry(Options options);

    const std::type_info& providedType() const override { return typeid(T); }
    bool hasValue() const override {
        if constexpr (orvHeldByPointer<T>) {
            return m_value != nullptr;
        } else {
            return m_value.has_value();
        }
    }

    // The value, made on the first call if the provider has not entered the tree yet.
    Argument value() {
        mount();
        if (!hasValue()) {
            throw OrvProviderNotFoundException::forOf(orvTypeName<T>());
        }
        return *m_value;
    }

    // Takes a new configuration as a rebuild by the parent would. The value made by the first
    // create stays; no function of the new configuration is called.
    void reconfigure(Options options) { m_options = std::move(options); }
    bool autoDispose() const { return m_options.autoDispose; }

    // Leaves the tree: disposes of the value when autoDispose is set. Runs from the destructor;
    // a second disposal is reported and does nothing else.
    void dispose() {
        if (!m_options.autoDispose || !hasValue()) {
            return;
        }
        if (m_disposed) {
            qCCritical(lcOrvProvider) << "Already disposed";
            return;
        }
        m_disposed = true;
        OrvChangeNotifier* notifier = nullptr;
        if constexpr (orvHeldByPointer<T>) {
            notifier = detail::asNotifier(m_value);
        }
        if (notifier == nullptr) {
            return;
        }
        try {
            notifier->dispose();
        } catch (const std::exception& e) {
            qCCritical(lcOrvProvider).noquote() << e.what();
        } catch (...) {
            qCCritical(lcOrvProvider) << "dispose threw a non-standard exception";
        }
    }
    bool isDisposed() const { return m_disposed; }

    // Look-ups for exactly T, walking up from the asking widget (the widget itself excluded).
    // of: the value, or OrvProviderNotFoundException "Provider <T> not found.".
    static Argument of(const QWidget* context) {
        OrvProvider* node = findNode(context);
        if (node == nullptr) {
            throw OrvProviderNotFoundException::forOf(orvTypeName<T>());
        }
        return node->value();
    }
    // The value that serves scope and everything below it: scope's own when scope is a provider
    // of T, else the nearest above it (as of, with its failure). For code that changes what a
    // subtree is given (a theme, a language) at the subtree's root.
    static Argument servingAt(QWidget* scope) {
        if (auto* node = qobject_cast<OrvProviderBase*>(scope);
            node != nullptr && node->providedType() == typeid(T)) {
            return static_cast<OrvProvider*>(node)->value();
        }
        return of(scope);
    }
    // maybeOf: nothing when no provider encloses context. With depend, the nearest component at
    // or above context subscribes to the provider record.
    static auto maybeOf(const QWidget* context, bool depend = false) {
        OrvProvider* node = findNode(context);
        if (node != nullptr && depend) {
            node->addDependent(nearestComponent(context));
        }
        if constexpr (orvHeldByPointer<T>) {
            return node != nullptr ? node->m_value : static_cast<T*>(nullptr);
        } else {
            return node != nullptr ? node->m_value : std::optional<T>();
        }
    }

    // The nearest provider node of T above context; one whose create failed answers nothing.
    static OrvProvider* findNode(const QWidget* context) {
        auto* node = static_cast<OrvProvider*>(OrvProviderBase::find(context, typeid(T)));
        return node != nullptr && node->hasValue() ? node : nullptr;
    }

protected:
    void initState() override {
        if constexpr (orvHeldByPointer<T>) {
            OrvHeld<T> held = m_options.create(this);
            m_value = held.get();
            m_owned = held.takeOwned();
            if (m_options.onCreated && m_value != nullptr) {
                m_options.onCreated(*m_value);
            }
        } else {
            m_value.emplace(m_options.create(this));
            if (m_options.onCreated) {
                m_options.onCreated(*m_value);
            }
        }
    }

private:
    Options m_options;
    std::conditional_t<orvHeldByPointer<T>, T*, std::optional<T>> m_value{};
    std::unique_ptr<T> m_owned;
    bool m_disposed = false;
};

// Free forms of the look-ups: of<T>(context), maybeOf<T>(context, depend).
template <class T>
decltype(auto) of(const QWidget* context) {
    return OrvProvider<T>::of(context);
}

template <class T>
auto maybeOf(const QWidget* context, bool depend = false) {
    return OrvProvider<T>::maybeOf(context, depend);
}

// One provider of an OrvMultiProvider list: makes the provider around the component that the
// nesting hands it.
class OrvProviderEntry {
public:
    using Factory = std::function<OrvProviderBase*(QWidget* enclosed)>;

    explicit OrvProviderEntry(Factory factory)
        : m_factory(std::move(factory)) {}

    OrvProviderBase* make(QWidget* enclosed) const { return m_factory(enclosed); }

private:
    Factory m_factory;
};

template <class T>
OrvProviderEntry OrvProvider<T>::entry(Options options) {
    return OrvProviderEntry([options = std::move(options)](QWidget* enclosed) {
        return new OrvProvider<T>(options, enclosed);
    });
}

} // namespace tallyscope
