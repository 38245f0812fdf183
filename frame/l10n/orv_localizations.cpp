/*
 * Keeps the text sets of one provided holder and finds them for widgets. load maps each set type
 * to its loaded set, keeps the old map when nothing relevant changed, and otherwise posts a
 * LanguageChange to the scope. The static lookups walk outward through
 * OrvProvider<OrvLocalizations> nodes, nearest first.
 */
#include "frame/l10n/orv_localizations.h"

#include "state/orv_provider.h"

#include <QCoreApplication>
#include <QEvent>

namespace tallyscope {

OrvLocalizations::OrvLocalizations(QWidget* scope)
    : m_scope(scope) {}

bool OrvLocalizations::load(const QLocale& locale, Delegates delegates) {
    // Delegates are compared pairwise by position, so the same kinds in another order count as a
    // change and reload.
    bool keep = m_loaded && locale == m_locale && delegates.size() == m_delegates.size();
    for (std::size_t i = 0; keep && i < delegates.size(); ++i) {
        keep = delegates[i]->setType() == m_delegates[i]->setType() &&
               !delegates[i]->shouldReload(*m_delegates[i]);
    }
    if (keep) {
        // Stored even when the sets are kept, so the next load asks shouldReload against these
        // delegates.
        m_delegates = std::move(delegates);
        return false;
    }

    std::map<std::type_index, std::shared_ptr<const void>> sets;
    for (const auto& delegate : delegates) {
        const auto type = delegate->setType();
        // The first delegate per type wins. An unsupported locale, e.g. fr with only English and
        // Dutch loaders, leaves that type without a set, and lookups for it yield nullptr.
        if (sets.contains(type) || !delegate->isSupported(locale)) {
            continue;
        }
        sets.emplace(type, delegate->load(locale));
    }

    // Members change only after every delegate's load has returned, so an exception leaves the
    // previous state whole.
    m_locale = locale;
    m_loaded = true;
    m_delegates = std::move(delegates);
    m_sets = std::move(sets);
    if (m_scope) {
        QCoreApplication::postEvent(m_scope.data(), new QEvent(QEvent::LanguageChange));
    }
    return true;
}

const void* OrvLocalizations::findErased(std::type_index type) const {
    const auto it = m_sets.find(type);
    return it == m_sets.end() ? nullptr : it->second.get();
}

const void* OrvLocalizations::lookupErased(const QWidget* context, std::type_index type) {
    using Node = OrvProvider<OrvLocalizations>;
    // findNode(node) steps to the next provider outward, so a holder lacking the type defers to
    // those above it.
    for (Node* node = Node::findNode(context); node != nullptr; node = Node::findNode(node)) {
        if (const void* set = node->value().findErased(type)) {
            return set;
        }
    }
    return nullptr;
}

bool OrvLocalizations::anyLoadedAbove(const QWidget* context) {
    using Node = OrvProvider<OrvLocalizations>;
    for (Node* node = Node::findNode(context); node != nullptr; node = Node::findNode(node)) {
        if (node->value().isLoaded()) {
            return true;
        }
    }
    return false;
}

} // namespace tallyscope
