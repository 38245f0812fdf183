/*
 * Routes each preference read or write through a handle opened from KeyValueStoreRegistry for that
 * one call, so a store registered or replaced later is picked up by the next call.
 */
#include "frame/preferences/orv_preferences.h"

#include "frame/preferences/key_value_store_registry.h"

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvPreferences, "OrvPreferences")

// Every awaited task is made in a statement of its own: GCC 12 destroys temporaries of a
// co_await expression twice.

QCoro::Task<> OrvPreferences::set(QString key, QVariant value) {
    // Opening comes before the type check, so with no store registered even a value of an
    // unsupported type throws instead of logging.
    const auto store = KeyValueStoreRegistry::open(key);
    if (value.typeId() == QMetaType::QString) {
        QCoro::Task<> writing = store->setString(key, value.toString());
        co_await writing;
    } else if (value.typeId() == QMetaType::Bool) {
        QCoro::Task<> writing = store->setBool(key, value.toBool());
        co_await writing;
    } else {
        qCCritical(lcOrvPreferences) << "Invalid Type";
    }
}

QCoro::Task<std::optional<bool>> OrvPreferences::getBool(QString key) {
    // store stays alive across the suspension, until the read has completed.
    const auto store = KeyValueStoreRegistry::open(key);
    QCoro::Task<std::optional<bool>> reading = store->getBool(key);
    co_return co_await reading;
}

QCoro::Task<std::optional<QString>> OrvPreferences::getString(QString key) {
    const auto store = KeyValueStoreRegistry::open(key);
    QCoro::Task<std::optional<QString>> reading = store->getString(key);
    co_return co_await reading;
}

} // namespace tallyscope
