/*
 * Holds the customer scheme, which starts as OrvCustomerSchemes::schemeTolvane() unless one is
 * given.
 */
#include "frame/models/orv_customer_scheme_model.h"

#include "frame/schemes/orv_customer_schemes.h"

namespace tallyscope {

OrvCustomerSchemeModel::OrvCustomerSchemeModel()
    : m_scheme(OrvCustomerSchemes::schemeTolvane()) {}

void OrvCustomerSchemeModel::setScheme(OrvCustomerScheme scheme) {
    m_scheme = std::move(scheme);
    // Every call notifies, with no check for an equal scheme.
    notifyListeners();
}

} // namespace tallyscope
