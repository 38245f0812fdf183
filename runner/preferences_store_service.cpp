/*
 * Routes the four preference methods to the key-value store that the registry opens for the key.
 * It checks the method name first, then the argument count, then awaits a read or a write. Reads
 * answer the stored value, or a null QVariant when none is stored; writes answer a null QVariant.
 */
#include "preferences_store_service.h"

#include "frame/preferences/key_value_store.h"
#include "frame/preferences/key_value_store_registry.h"

#include <stdexcept>
#include <utility>

namespace tallyscope {

QCoro::Task<QVariant> PreferencesStoreService::invoke(QString method, QVariantList arguments) {
    const bool read = method == u"getString" || method == u"getBool";
    const bool write = method == u"setString" || method == u"setBool";
    if (!read && !write) {
        throw unknownMethod(name(), method);
    }
    // Reads take only the key; writes take a key and a value. For example, setBool with one
    // argument throws before any store is opened.
    if (arguments.size() != (read ? 1 : 2)) {
        throw std::invalid_argument(
            QStringLiteral("preferences store.%1: wrong number of arguments")
                .arg(method)
                .toStdString());
    }
    const QString key = arguments.at(0).toString();
    // The registry is asked with the key itself, and a handle is opened on every call.
    auto store = KeyValueStoreRegistry::open(key);
    QVariant answer;
    if (method == u"getString") {
        QCoro::Task<std::optional<QString>> reading = store->getString(key);
        const std::optional<QString> value = co_await std::move(reading);
        answer = value ? QVariant(*value) : QVariant();
    } else if (method == u"getBool") {
        QCoro::Task<std::optional<bool>> reading = store->getBool(key);
        const std::optional<bool> value = co_await std::move(reading);
        answer = value ? QVariant(*value) : QVariant();
    } else {
        QCoro::Task<> writing = method == u"setString"
                                    ? store->setString(key, arguments.at(1).toString())
                                    : store->setBool(key, arguments.at(1).toBool());
        co_await std::move(writing);
    }
    co_return answer;
}

} // namespace tallyscope
