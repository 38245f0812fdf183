#include "preferences_store_service.h"

#include "core/not_implemented_exception.h"
#include "frame/preferences/key_value_store.h"
#include "frame/preferences/key_value_store_registry.h"

#include <stdexcept>

namespace tallyscope {

QCoro::Task<QVariant> PreferencesStoreService::invoke(QString method, QVariantList arguments) {
    const bool read = method == u"getString" || method == u"getBool";
    const bool write = method == u"setString" || method == u"setBool";
    if (!read && !write) {
        throw NotImplementedException(
            QStringLiteral("preferences store.%1: the preferences store has no such method")
                .arg(method));
    }
    if (arguments.size() != (read ? 1 : 2)) {
        throw std::invalid_argument(
            QStringLiteral("preferences store.%1: wrong number of arguments")
                .arg(method)
                .toStdString());
    }
    const QString key = arguments.at(0).toString();
    auto store = KeyValueStoreRegistry::open(key);
    QVariant answer;
    if (method == u"getString") {
        const std::optional<QString> value = co_await store->getString(key);
        answer = value ? QVariant(*value) : QVariant();
    } else if (method == u"getBool") {
        const std::optional<bool> value = co_await store->getBool(key);
        answer = value ? QVariant(*value) : QVariant();
    } else if (method == u"setString") {
        co_await store->setString(key, arguments.at(1).toString());
    } else {
        co_await store->setBool(key, arguments.at(1).toBool());
    }
    co_return answer;
}

} // namespace tallyscope
