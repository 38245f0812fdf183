/*
 * Removes namespace qualifiers from a compiler-written type name. It copies characters one by one
 * and, at each "::", erases the qualifier it has just copied.
 */
#include "state/orv_type_name.h"

namespace tallyscope::detail {

namespace {

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

QString stripTypeQualifiers(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Example: "a::B<c::D>" copies "a" and erases it at the first "::". It then copies "B<c"
        // and erases "c" at the second "::", because '<' is not an identifier character, which
        // leaves "B<D>".
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            // Remove the qualifier just written: an identifier, or an unnamed namespace
            // ("{anonymous}" from GCC, "(anonymous namespace)" from Clang).
            if (!out.empty() && (out.back() == '}' || out.back() == ')')) {
                // An unnamed namespace ends in a bracket. Everything back to the matching opening
                // bracket is removed, including that bracket.
                const char open = out.back() == '}' ? '{' : '(';
                while (!out.empty() && out.back() != open) {
                    out.pop_back();
                }
                if (!out.empty()) {
                    out.pop_back();
                }
            }
            while (!out.empty() && isIdentifierChar(out.back())) {
                out.pop_back();
            }
            ++i;
            continue;
        }
        out.push_back(name[i]);
    }
    return QString::fromStdString(out);
}

} // namespace tallyscope::detail
