#pragma once

#include <QString>

#include <string_view>

namespace tallyscope {

namespace detail {

// Drops every namespace qualifier from a compiler-written type name, also inside template
// arguments: "tallyscope::OrvBox<tallyscope::OrvScaffoldModel>" -> "OrvBox<OrvScaffoldModel>".
QString stripTypeQualifiers(std::string_view name);

template <class T>
constexpr std::string_view rawTypeName() {
    // GCC and Clang write "... [with T = ns::Name; ...]" or "... [T = ns::Name]".
    constexpr std::string_view pretty = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr auto start = pretty.find(marker) + marker.size();
    constexpr auto end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
}

} // namespace detail

// The system's name of a type, as used in look-up failures: the C++ type name without its
// namespaces. Specialise it where the system's name differs from the C++ one.
template <class T>
struct OrvTypeName {
    static QString name() {
        static const QString n = detail::stripTypeQualifiers(detail::rawTypeName<T>());
        return n;
    }
};

template <class T>
QString orvTypeName() {
    return OrvTypeName<T>::name();
}

} // namespace tallyscope
