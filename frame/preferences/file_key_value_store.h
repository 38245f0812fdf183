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
//
// A file that cannot be parsed reads as empty, so that it never keeps the program from starting.
// Before the first write over it, it is moved aside as "<file>.unreadable-<UTC time>" (logged
// once, at warning level), so that the settings it holds can still be recovered by hand.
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
    struct Contents {
        QJsonObject values;
        // Why the file could not be parsed; empty when it could, or when there is none.
        QString unreadable;
    };

    Contents readAll(const QString& key) const;
    // The value under `key`; an unreadable file is logged and counts as empty.
    QJsonValue readValue(const QString& key) const;
    // Renames the unreadable file out of the way and yields its new path.
    QString moveAside(const QString& key) const;
    void writeAll(const QString& key, const QJsonObject& values) const;
    // Replaces the one key's value, keeping the others.
    void writeValue(const QString& key, const QJsonValue& value) const;

    QString m_filePath;
};

} // namespace tallyscope
