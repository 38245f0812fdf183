#pragma once

#include "frame/schemes/orv_customer_scheme.h"
#include "state/orv_change_notifier.h"

namespace tallyscope {

// Which customer scheme applies: the maker's own unless another is given. The program does not
// change it while it runs.
class OrvCustomerSchemeModel : public OrvChangeNotifier {
    Q_OBJECT

public:
    OrvCustomerSchemeModel();
    explicit OrvCustomerSchemeModel(OrvCustomerScheme scheme)
        : m_scheme(std::move(scheme)) {}

    const OrvCustomerScheme& scheme() const { return m_scheme; }
    // Replaces the scheme and notifies.
    void setScheme(OrvCustomerScheme scheme);

private:
    OrvCustomerScheme m_scheme;
};

} // namespace tallyscope
