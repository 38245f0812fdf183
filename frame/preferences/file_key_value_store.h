#pragma once

#include "frame/preferences/key_value_store.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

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
//
// Nor does an entry that cannot serve as the file keep the program from starting: a directory,
// a named pipe or anything else that is no regular file (never opened, so nothing blocks), a
// file that cannot be opened for reading, or one larger than maxFileBytes. It reads as empty,
// and since it may be the user's own, it is left exactly as it is: every write fails with
// KeyValueStoreError::Kind::io instead of replacing it. Why the file is not used is logged
// once, at critical level, however many handles read it.
class FileKeyValueStore : public KeyValueStore {
public:
    // More than any set of preferences needs; a larger file is not read.
    static constexpr qint64 maxFileBytes = qint64(1) << 20;

    // What the handles on one file share: the problem last logged, so that each is logged once
    // (again only after the file was fine in between).
    class Diagnostics {
    public:
        void report(const QString& problem);
        void clear() { m_logged.clear(); }

    private:
        QString m_logged;
    };

    explicit FileKeyValueStore(QString filePath,
                               std::shared_ptr<Diagnostics> diagnostics = nullptr);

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
        // Why the entry cannot serve as the file at all; empty when it can, or when there is
        // none.
        QString unusable;
    };

    Contents readAll() const;
    // The line that says why the file is not used.
    QString unusableText(const QString& reason) const;
    // The value under `key`; an unreadable file is logged and counts as empty.
    QJsonValue readValue(const QString& key) const;
    // Renames the unreadable file out of the way and yields its new path.
    QString moveAside(const QString& key) const;
    void writeAll(const QString& key, const QJsonObject& values) const;
    // Replaces the one key's value, keeping the others.
    void writeValue(const QString& key, const QJsonValue& value) const;

    QString m_filePath;
    std::shared_ptr<Diagnostics> m_diagnostics;
};

} // namespace tallyscope
