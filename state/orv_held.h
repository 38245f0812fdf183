#pragma once

#include <memory>
#include <type_traits>

namespace tallyscope {

// Whether a provider holds its value by pointer (models, services, anything polymorphic or not
// copyable) or by value (enumerations and small values such as a component context).
// Specialise it to choose otherwise for a type.
template <class T>
struct OrvHeldByPointer
    : std::bool_constant<std::is_polymorphic_v<T> || !std::is_copy_constructible_v<T>> {};

template <class T>
inline constexpr bool orvHeldByPointer = OrvHeldByPointer<T>::value;

// What a provider's create yields for a pointer-held type: a new object the provider owns
// (from a std::unique_ptr), or an object owned elsewhere that the provider only lends (from a
// plain pointer, which must outlive the provider).
template <class T>
class OrvHeld {
public:
    template <class U>
    requires std::is_convertible_v<U*, T*>
    OrvHeld(std::unique_ptr<U> owned) // NOLINT: implicit by design
        : m_owned(std::move(owned))
        , m_ptr(m_owned.get()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> OrvHeld(U* lent) // NOLINT: implicit by design
        : m_ptr(lent) {}

    T* get() const { return m_ptr; }
    bool isOwned() const { return m_owned != nullptr; }
    std::unique_ptr<T> takeOwned() { return std::move(m_owned); }

private:
    std::unique_ptr<T> m_owned;
    T* m_ptr = nullptr;
};

} // namespace tallyscope
