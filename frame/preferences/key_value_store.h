#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tallyscope {

// One open handle on the per-user key-value preferences store, which keeps text and boolean values
// under text keys across runs. Each operation is one read or one write; every failure is a
// KeyValueStoreError. A read of a key that holds the other type fails with Kind::type.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
    virtual QCoro::Task<std::optional<bool>> getBool(QString key) = 0;
    virtual QCoro::Task<> setString(QString key, QString value) = 0;
    virtual QCoro::Task<> setBool(QString key, bool value) = 0;
};

} // namespace tallyscope
