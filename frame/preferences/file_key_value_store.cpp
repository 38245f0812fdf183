#include "frame/preferences/file_key_value_store.h"

#include "frame/preferences/key_value_store_error.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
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
    const QJsonValue value = readValue(key);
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
    const QJsonValue value = readValue(key);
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
    Contents contents = readAll(key);
    if (!contents.unreadable.isEmpty()) {
        // Replacing it would lose every setting for the sake of one bad byte.
        const QString kept = moveAside(key);
        qCWarning(lcStore).noquote()
            << QStringLiteral("The unreadable preferences file %1 (%2) was kept as %3")
                   .arg(m_filePath, contents.unreadable, kept);
    }
    contents.values.insert(key, value);
    writeAll(key, contents.values);
}

QJsonValue FileKeyValueStore::readValue(const QString& key) const {
    const Contents contents = readAll(key);
    if (!contents.unreadable.isEmpty()) {
        // An unreadable file must not keep the program from starting: it counts as empty.
        qCCritical(lcStore).noquote()
            << QStringLiteral("Ignoring the unreadable preferences file %1 (%2)")
                   .arg(m_filePath, contents.unreadable);
    }
    return contents.values.value(key);
}

FileKeyValueStore::Contents FileKeyValueStore::readAll(const QString& key) const {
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
    if (error.error != QJsonParseError::NoError) {
        return {{}, QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)};
    }
    if (!document.isObject()) {
        return {{}, QStringLiteral("no JSON object")};
    }
    return {document.object(), {}};
}

QString FileKeyValueStore::moveAside(const QString& key) const {
    // Basic ISO 8601 without colons, which some file systems refuse in names.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString base = m_filePath + QStringLiteral(".unreadable-") + stamp;
    QString kept = base;
    for (int n = 2; QFileInfo::exists(kept); ++n) {
        kept = base + QLatin1Char('-') + QString::number(n);
    }
    QFile file(m_filePath);
    if (!file.rename(kept)) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot keep the unreadable %1 as %2: %3")
                                     .arg(m_filePath, kept, file.errorString()));
    }
    return kept;
}

void FileKeyValueStore::writeAll(const QString& key, const QJsonObject& values) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot create the folder %1").arg(folder));
    }
    QSaveFile file(m_filePath);
    // Unbuffered: a buffered flush cut short by a full disk loses the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw KeyValueStoreError(
            KeyValueStoreError::Kind::io, key,
            QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString()));
    }
    // A short write is no error to QSaveFile, which would then commit a truncated file; and a
    // write cut short by a full disk reports no error of its own: only the next one tells why.
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            break;
        }
        written += qsizetype(count);
    }
    if (written < bytes.size() || !file.flush()) {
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
