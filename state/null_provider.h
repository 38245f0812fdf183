#pragma once

#include "state/orv_type_name.h"

namespace tallyscope {

// The provided type of the placeholder provider that an empty OrvMultiProvider gets.
struct NullProvider {
    bool operator==(const NullProvider&) const = default;
};

template <>
struct OrvTypeName<NullProvider> {
    static QString name() { return QStringLiteral("_NullProvider"); }
};

} // namespace tallyscope
