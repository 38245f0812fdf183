#include "app/application_impl.h"

#include "frame/preferences/key_value_store_registry.h"

namespace tallyscope {

QCoro::Task<QString> ApplicationImpl::getCookie(QString name) {
    const auto store = KeyValueStoreRegistry::open(name);
    const std::optional<QString> value = co_await store->getString(name);
    co_return value.value_or(QString());
}

QCoro::Task<> ApplicationImpl::setCookie(QString name, QString value) {
    const auto store = KeyValueStoreRegistry::open(name);
    co_await store->setString(name, value);
}

} // namespace tallyscope
