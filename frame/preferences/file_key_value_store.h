#pragma once

#include "frame/preferences/key_value_store.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tallyscope {

// The key-value store in one JSON file: an object whose members are the keys, each holding a
// JSON string or boolean. Nothing is cached: every operation reads the file afresh, and every
// write replaces the file atomically so that a crash never loses the other keys. The work is done
// when the operation is called; its answer arrives on a later turn of the event loop, as a
// platform store's would.
class FileKeyValueStore : public KeyValueStore {
public:
    explicit FileKeyValueStore(QString filePath);

    // preferences.json in the "tallyscope" folder of the per-user configuration location.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<std::optional<bool>> getBool(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> setBool(QString key, bool value) override;

private:
    QJsonObject readAll(const QString& key) const;
    void writeAll(const QString& key, const QJsonObject& values) const;
    // Replaces the one key's value, keeping the others.
    void writeValue(const QString& key, const QJsonValue& value) const;

    QString m_filePath;
};

} // namespace tallyscope
