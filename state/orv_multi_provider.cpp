#include "state/orv_multi_provider.h"

#include "state/null_provider.h"

namespace tallyscope {

OrvMultiProvider::OrvMultiProvider(std::vector<OrvProviderEntry> providers, QWidget* child,
                                   QWidget* parent)
    : OrvComponent(parent) {
    if (providers.empty()) {
        providers.push_back(OrvProvider<NullProvider>::entry(
            {.create = [](QWidget*) { return NullProvider{}; }, .autoDispose = true}));
    }
    // Built inside out; nothing is created before the nodes enter the tree, outermost first.
    QWidget* enclosed = child;
    for (auto it = providers.rbegin(); it != providers.rend(); ++it) {
        m_outermost = it->make(enclosed);
        enclosed = m_outermost;
    }
    setView(m_outermost);
}

OrvMultiProvider::~OrvMultiProvider() {
    beginLeaving();
    destroySubtree();
}

} // namespace tallyscope
