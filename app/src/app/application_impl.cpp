/*
 * Implements the cookie calls on KeyValueStoreRegistry: each call opens a store by the cookie's
 * name and reads or writes the string at that same name.
 */
#include "app/application_impl.h"

#include "frame/preferences/key_value_store_registry.h"

namespace tallyscope {

QCoro::Task<QString> ApplicationImpl::getCookie(QString name) {
    const auto store = KeyValueStoreRegistry::open(name);
    QCoro::Task<std::optional<QString>> reading = store->getString(name);
    const std::optional<QString> value = co_await reading;
    // A key with no stored value reads back as an empty QString.
    co_return value.value_or(QString());
}

QCoro::Task<> ApplicationImpl::setCookie(QString name, QString value) {
    const auto store = KeyValueStoreRegistry::open(name);
    QCoro::Task<> writing = store->setString(name, value);
    co_await writing;
}

} // namespace tallyscope
