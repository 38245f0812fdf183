/*
 * Stands in for the preferences key-value store in tests by keeping values in a shared in-memory
 * Contents. install registers an opener with the registry, and every store that opener makes reads
 * and writes the same Contents, which the test keeps to seed values, read the write log or switch
 * failure on. Every get and set goes through read or write, which throw a KeyValueStoreError while
 * failing is set, and reads can be made to finish on a later turn of the event loop.
 */
#pragma once

#include "frame/preferences/key_value_store.h"
#include "frame/preferences/key_value_store_error.h"
#include "frame/preferences/key_value_store_registry.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <memory>

namespace tallyscope::testing {

// A key-value store in memory that records every write as "key=value" and can be made to fail.
class RecordingKeyValueStore : public KeyValueStore {
public:
    // Shared by the test and every store the opener makes, so a write through one store is seen by
    // the others and by the test.
    struct Contents {
        QHash<QString, QVariant> values;
        QStringList writes;
        bool failing = false;
        // Reads answer on a later turn of the event loop instead of at once.
        bool deferAnswers = false;
    };

    explicit RecordingKeyValueStore(std::shared_ptr<Contents> contents)
        : m_contents(std::move(contents)) {}

    // Registers a fresh recording store as the preferences store and returns its contents.
    static std::shared_ptr<Contents> install() {
        auto contents = std::make_shared<Contents>();
        KeyValueStoreRegistry::registerOpener(
            [contents] { return std::make_unique<RecordingKeyValueStore>(contents); });
        return contents;
    }

    QCoro::Task<std::optional<QString>> getString(QString key) override {
        // The value is taken before any deferral, so a write made while this read waits is not
        // seen by it, and a failure is thrown before the coroutine suspends.
        const QVariant value = read(key, QMetaType::QString);
        if (m_contents->deferAnswers) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        co_return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    QCoro::Task<std::optional<bool>> getBool(QString key) override {
        const QVariant value = read(key, QMetaType::Bool);
        if (m_contents->deferAnswers) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        co_return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
    }

    QCoro::Task<> setString(QString key, QString value) override {
        write(key, value);
        co_return;
    }

    QCoro::Task<> setBool(QString key, bool value) override {
        write(key, value);
        co_return;
    }

private:
    // A missing key gives an invalid QVariant, which the getters turn into nullopt; a stored value
    // of another type, such as a bool read through getString, throws a type error.
    QVariant read(const QString& key, QMetaType::Type type) const {
        if (m_contents->failing) {
            throw KeyValueStoreError(KeyValueStoreError::Kind::io, key, "store failure");
        }
        const QVariant value = m_contents->values.value(key);
        if (value.isValid() && value.typeId() != type) {
            throw KeyValueStoreError(KeyValueStoreError::Kind::type, key, "wrong type");
        }
        return value;
    }

    // Failure is checked before anything changes, so a failed write leaves both values and writes
    // as they were. A bool true is logged as key=true.
    void write(const QString& key, const QVariant& value) {
        if (m_contents->failing) {
            throw KeyValueStoreError(KeyValueStoreError::Kind::io, key, "store failure");
        }
        m_contents->values.insert(key, value);
        m_contents->writes << key + "=" + value.toString();
    }

    std::shared_ptr<Contents> m_contents;
};

} // namespace tallyscope::testing
