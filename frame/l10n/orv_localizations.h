#pragma once

#include "frame/l10n/orv_localizations_delegate.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace tallyscope {

// Holds the text sets loaded for the current locale. A provider offers it
// (OrvProvider<OrvLocalizations>) to a subtree, and every component below finds the sets through
// lookup<T>(context); text sets implement their `of(context)` on top of it. A component shows
// new texts when Qt delivers QEvent::LanguageChange to it, re-reading them in changeEvent as
// Qt's own widgets do; nothing is rebuilt.
class OrvLocalizations {
public:
    using Delegates = std::vector<std::shared_ptr<const OrvLocalizationsDelegate>>;

    // scope is the subtree told about new sets: the provider that offers this holder.
    explicit OrvLocalizations(QWidget* scope);

    OrvLocalizations(const OrvLocalizations&) = delete;
    OrvLocalizations& operator=(const OrvLocalizations&) = delete;

    // Loads every kind of set through the first delegate that supports the locale. With the same
    // locale and delegates of the same kinds, none of which asks for a reload, the sets already
    // loaded are kept. A failing load leaves the previous sets in place and propagates.
    // When the sets change, one QEvent::LanguageChange is posted to the scope, which hands it on
    // to every widget below; Qt merges events posted to the scope before it is delivered, so
    // several loads in one pass reach each widget once. Returns whether the sets changed.
    bool load(const QLocale& locale, Delegates delegates);

    QLocale locale() const { return m_locale; }
    bool isLoaded() const { return m_loaded; }
    QWidget* scope() const { return m_scope.data(); }

    template <typename T>
    const T* find() const {
        return static_cast<const T*>(findErased(std::type_index(typeid(T))));
    }

    // The set of type T held by the nearest provided holder above context that holds one.
    template <typename T>
    static const T* lookup(const QWidget* context) {
        return static_cast<const T*>(lookupErased(context, std::type_index(typeid(T))));
    }

    // Whether a holder provided above context has loaded its sets. Until one has, a text that
    // cannot be looked up is simply not there yet.
    static bool anyLoadedAbove(const QWidget* context);

private:
    const void* findErased(std::type_index type) const;
    static const void* lookupErased(const QWidget* context, std::type_index type);

    QPointer<QWidget> m_scope;
    QLocale m_locale;
    bool m_loaded = false;
    Delegates m_delegates;
    std::map<std::type_index, std::shared_ptr<const void>> m_sets;
};

} // namespace tallyscope
