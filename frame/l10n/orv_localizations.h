#pragma once

#include "frame/l10n/orv_localizations_delegate.h"

#include <QLocale>
#include <QObject>
#include <QWidget>

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace tallyscope {

// Holds the text sets loaded for the current locale at one place of the screen tree: it is
// attached to its host widget, and every component below the host finds the sets through
// lookup<T>(context). Text sets implement their `of(context)` on top of it.
class OrvLocalizations : public QObject {
    Q_OBJECT

public:
    using Delegates = std::vector<std::shared_ptr<const OrvLocalizationsDelegate>>;

    explicit OrvLocalizations(QWidget* host);

    // Loads every kind of set through the first delegate that supports the locale. With the same
    // locale and delegates of the same kinds, none of which asks for a reload, the sets already
    // loaded are kept. A failing load leaves the previous sets in place and propagates.
    void load(const QLocale& locale, Delegates delegates);

    QLocale locale() const { return m_locale; }
    bool isLoaded() const { return m_loaded; }

    template <typename T>
    const T* find() const {
        return static_cast<const T*>(findErased(std::type_index(typeid(T))));
    }

    // The set of type T held by the nearest holder at or above context that holds one.
    template <typename T>
    static const T* lookup(const QWidget* context) {
        return static_cast<const T*>(lookupErased(context, std::type_index(typeid(T))));
    }

    // The holder attached directly to this widget, if any.
    static OrvLocalizations* attachedTo(const QWidget* widget);

signals:
    // The sets were replaced; components that show them should rebuild.
    void changed();

private:
    const void* findErased(std::type_index type) const;
    static const void* lookupErased(const QWidget* context, std::type_index type);

    QLocale m_locale;
    bool m_loaded = false;
    Delegates m_delegates;
    std::map<std::type_index, std::shared_ptr<const void>> m_sets;
};

} // namespace tallyscope
