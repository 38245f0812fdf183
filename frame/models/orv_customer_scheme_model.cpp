#include "frame/models/orv_customer_scheme_model.h"

#include "frame/schemes/orv_customer_schemes.h"

namespace tallyscope {

OrvCustomerSchemeModel::OrvCustomerSchemeModel()
    : _scheme(OrvCustomerSchemes::schemeTolvane()) {}

void OrvCustomerSchemeModel::setScheme(OrvCustomerScheme scheme) {
    _scheme = std::move(scheme);
    notifyListeners();
}

} // namespace tallyscope
