#pragma once

#include "state/orv_component.h"
#include "state/orv_provider.h"

#include <vector>

namespace tallyscope {

// Nests a list of providers around one child: the first provider is the outermost and the last
// encloses child, as if written one inside the other. Values are made outermost first, so each
// provider's create can see the providers before it in the list and none after it. An empty
// list becomes one provider of NullProvider, so the child is always enclosed by a provider.
class OrvMultiProvider : public OrvComponent {
    Q_OBJECT

public:
    OrvMultiProvider(std::vector<OrvProviderEntry> providers, QWidget* child,
                     QWidget* parent = nullptr);
    ~OrvMultiProvider() override;

    // The outermost provider node.
    OrvProviderBase* outermost() const { return m_outermost; }

private:
    OrvProviderBase* m_outermost = nullptr;
};

} // namespace tallyscope
