#include "frame/l10n/orv_localizations.h"

namespace tallyscope {

OrvLocalizations::OrvLocalizations(QWidget* host)
    : QObject(host) {}

void OrvLocalizations::load(const QLocale& locale, Delegates delegates) {
    bool keep = m_loaded && locale == m_locale && delegates.size() == m_delegates.size();
    for (std::size_t i = 0; keep && i < delegates.size(); ++i) {
        keep = delegates[i]->setType() == m_delegates[i]->setType() &&
               !delegates[i]->shouldReload(*m_delegates[i]);
    }
    if (keep) {
        m_delegates = std::move(delegates);
        return;
    }

    std::map<std::type_index, std::shared_ptr<const void>> sets;
    for (const auto& delegate : delegates) {
        const auto type = delegate->setType();
        if (sets.contains(type) || !delegate->isSupported(locale)) {
            continue;
        }
        sets.emplace(type, delegate->load(locale));
    }

    m_locale = locale;
    m_loaded = true;
    m_delegates = std::move(delegates);
    m_sets = std::move(sets);
    emit changed();
}

OrvLocalizations* OrvLocalizations::attachedTo(const QWidget* widget) {
    if (!widget) {
        return nullptr;
    }
    return widget->findChild<OrvLocalizations*>(QString(), Qt::FindDirectChildrenOnly);
}

const void* OrvLocalizations::findErased(std::type_index type) const {
    const auto it = m_sets.find(type);
    return it == m_sets.end() ? nullptr : it->second.get();
}

const void* OrvLocalizations::lookupErased(const QWidget* context, std::type_index type) {
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (const auto* holder = attachedTo(widget)) {
            if (const void* set = holder->findErased(type)) {
                return set;
            }
        }
    }
    return nullptr;
}

} // namespace tallyscope
