#include "frame/preferences/file_key_value_store.h"

#include "frame/preferences/key_value_store_error.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <chrono>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcStore, "FileKeyValueStore")

// Lets the caller's synchronous work finish before the answer is delivered.
QCoro::Task<> nextTurn() {
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await pause;
}

KeyValueStoreError wrongType(const QString& key, const QString& wanted) {
    return KeyValueStoreError(KeyValueStoreError::Kind::type, key,
                              QStringLiteral("the stored value is not a %1").arg(wanted));
}

} // namespace

FileKeyValueStore::FileKeyValueStore(QString filePath)
    : m_filePath(std::move(filePath)) {}

QString FileKeyValueStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tallyscope/preferences.json");
}

QCoro::Task<std::optional<QString>> FileKeyValueStore::getString(QString key) {
    const QJsonValue value = readAll(key).value(key);
    QCoro::Task<> waiting = nextTurn();
    co_await waiting;
    if (value.isUndefined()) {
        co_return std::nullopt;
    }
    if (!value.isString()) {
        throw wrongType(key, QStringLiteral("text"));
    }
    co_return value.toString();
}

QCoro::Task<std::optional<bool>> FileKeyValueStore::getBool(QString key) {
    const QJsonValue value = readAll(key).value(key);
    QCoro::Task<> waiting = nextTurn();
    co_await waiting;
    if (value.isUndefined()) {
        co_return std::nullopt;
    }
    if (!value.isBool()) {
        throw wrongType(key, QStringLiteral("boolean"));
    }
    co_return value.toBool();
}

QCoro::Task<> FileKeyValueStore::setString(QString key, QString value) {
    writeValue(key, value);
    QCoro::Task<> waiting = nextTurn();
    co_await waiting;
}

QCoro::Task<> FileKeyValueStore::setBool(QString key, bool value) {
    writeValue(key, value);
    QCoro::Task<> waiting = nextTurn();
    co_await waiting;
}

void FileKeyValueStore::writeValue(const QString& key, const QJsonValue& value) const {
    QJsonObject values = readAll(key);
    values.insert(key, value);
    writeAll(key, values);
}

QJsonObject FileKeyValueStore::readAll(const QString& key) const {
    QFile file(m_filePath);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw KeyValueStoreError(
            KeyValueStoreError::Kind::io, key,
            QStringLiteral("cannot read %1: %2").arg(m_filePath, file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // An unreadable file must not keep the program from starting: it counts as empty and the
        // next write replaces it.
        qCCritical(lcStore).noquote() << "Ignoring the unreadable preferences file" << m_filePath;
        return {};
    }
    return document.object();
}

void FileKeyValueStore::writeAll(const QString& key, const QJsonObject& values) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot create the folder %1").arg(folder));
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw KeyValueStoreError(
            KeyValueStoreError::Kind::io, key,
            QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString()));
    }
    // A short write is no error to QSaveFile, which would then commit a truncated file.
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot write %1: %2").arg(m_filePath, reason));
    }
    if (!file.commit()) {
        throw KeyValueStoreError(
            KeyValueStoreError::Kind::io, key,
            QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString()));
    }
}

} // namespace tallyscope
