#include "frame/preferences/orv_preferences.h"

#include "frame/preferences/key_value_store_registry.h"

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvPreferences, "OrvPreferences")

QCoro::Task<> OrvPreferences::set(QString key, QVariant value) {
    const auto store = KeyValueStoreRegistry::open(key);
    if (value.typeId() == QMetaType::QString) {
        co_await store->setString(key, value.toString());
    } else if (value.typeId() == QMetaType::Bool) {
        co_await store->setBool(key, value.toBool());
    } else {
        qCCritical(lcOrvPreferences) << "Invalid Type";
    }
}

QCoro::Task<std::optional<bool>> OrvPreferences::getBool(QString key) {
    const auto store = KeyValueStoreRegistry::open(key);
    co_return co_await store->getBool(key);
}

QCoro::Task<std::optional<QString>> OrvPreferences::getString(QString key) {
    const auto store = KeyValueStoreRegistry::open(key);
    co_return co_await store->getString(key);
}

} // namespace tallyscope
