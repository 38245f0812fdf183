#pragma once

#include "frame/schemes/orv_customer_scheme.h"

namespace tallyscope {

// The customer schemes the frame ships: the maker's own (Tolvane) and a neutral one.
class OrvCustomerSchemes {
public:
    OrvCustomerSchemes() = delete;

    static OrvCustomerScheme schemeTolvane() { return _schemeTolvane(); }
    static OrvCustomerScheme schemeNeutral() { return _schemeNeutral(); }

private:
    static OrvCustomerScheme _schemeTolvane();
    static OrvCustomerScheme _schemeNeutral();
};

} // namespace tallyscope
