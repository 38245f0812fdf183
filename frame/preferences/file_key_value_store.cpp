/*
 * Stores preferences in one JSON file without any cache. Each get reads the file through readValue
 * and readAll; each set goes through writeValue, which reads it again, merges the one key and
 * rewrites the whole file through QSaveFile. readFileBytes yields the bytes or a reason the entry
 * cannot be used, and readAll also tells an unparseable file apart; reads treat both cases as
 * empty, while writes refuse over an unusable entry and move an unparseable file aside first.
 * Every public operation does its work synchronously and then awaits a zero-length timer, so the
 * result is delivered on a later turn of the event loop. The shared Diagnostics keep one problem
 * from being logged twice in a row.
 */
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

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcStore, "FileKeyValueStore")

// Lets the caller's synchronous work finish before the answer is delivered.
QCoro::Task<> nextTurn() {
    // Even a zero-millisecond timer fires only from the event loop, so the coroutine resumes only
    // after control has returned there.
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await pause;
}

KeyValueStoreError wrongType(const QString& key, const QString& wanted) {
    return KeyValueStoreError(KeyValueStoreError::Kind::type, key,
                              QStringLiteral("the stored value is not a %1").arg(wanted));
}

QString systemError(int error) {
    // strerror's text is converted from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why an entry of this status cannot serve as the file, or an empty text when it can.
QString unusableEntry(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return QStringLiteral("it is a directory, not a file");
    }
    if (!S_ISREG(status.st_mode)) {
        return QStringLiteral("it is not a regular file");
    }
    // A file of 1048577 bytes is refused; one of exactly maxFileBytes is accepted.
    if (status.st_size > FileKeyValueStore::maxFileBytes) {
        return QStringLiteral("it holds %1 bytes, more than the %2 preferences may take")
            .arg(qint64(status.st_size))
            .arg(FileKeyValueStore::maxFileBytes);
    }
    return {};
}

// Owns one descriptor and closes it on every return path of readFileBytes; copying is deleted so
// it is closed only once, and a negative value means there is none to close.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// The bytes of the file, or why the entry cannot serve as the file. Nothing but a regular file
// is opened, and that without blocking, in case a pipe took its place in between.
struct FileBytes {
    std::optional<QByteArray> bytes; // nothing when there is no entry, or it is unusable
    QString unusable;
};

FileBytes readFileBytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // The first check goes by path, before anything is opened, so a pipe or a device is never
    // opened.
    if (::stat(name.constData(), &status) != 0) {
        // A missing entry is no problem: both fields stay empty and the store reads as holding no
        // values.
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt, QStringLiteral("it cannot be read: %1").arg(systemError(errno))};
    }
    if (QString unusable = unusableEntry(status); !unusable.isEmpty()) {
        return {std::nullopt, unusable};
    }
    int fd = -1;
    // Retries the open for as long as a signal interrupts it.
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // The entry vanished between stat and open, and is treated as missing.
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt, QStringLiteral("it cannot be read: %1").arg(systemError(errno))};
    }
    const Descriptor file(fd);
    // The checks are repeated on the open descriptor, because the entry may have been replaced
    // between stat and open; only fstat describes the file actually read.
    if (::fstat(file.get(), &status) != 0) {
        return {std::nullopt, QStringLiteral("it cannot be read: %1").arg(systemError(errno))};
    }
    if (QString unusable = unusableEntry(status); !unusable.isEmpty()) {
        return {std::nullopt, unusable};
    }
    // One byte more than allowed shows a file that grew meanwhile.
    QByteArray bytes(qsizetype(FileKeyValueStore::maxFileBytes + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    // Reads until the buffer of maxFileBytes + 1 bytes is full or end of file is reached; a read
    // of zero bytes ends the loop.
    while (filled < bytes.size()) {
        const ssize_t count =
            ::read(file.get(), bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return {std::nullopt, QStringLiteral("it cannot be read: %1").arg(systemError(errno))};
        }
        if (count == 0) {
            break;
        }
        filled += qsizetype(count);
    }
    // Reached only when the buffer filled completely, that is, when the file grew past the limit
    // after fstat.
    if (filled > FileKeyValueStore::maxFileBytes) {
        return {std::nullopt, QStringLiteral("it holds more than the %1 bytes preferences may take")
                                  .arg(FileKeyValueStore::maxFileBytes)};
    }
    // Cut to the bytes actually read, so an empty file yields an empty array that is still
    // present.
    bytes.truncate(filled);
    return {std::move(bytes), {}};
}

} // namespace

void FileKeyValueStore::Diagnostics::report(const QString& problem) {
    // The same problem as last logged is skipped; a different one is logged and replaces it.
    if (problem == m_logged) {
        return;
    }
    m_logged = problem;
    qCCritical(lcStore).noquote() << problem;
}

FileKeyValueStore::FileKeyValueStore(QString filePath, std::shared_ptr<Diagnostics> diagnostics)
    : m_filePath(std::move(filePath))
    , m_diagnostics(diagnostics ? std::move(diagnostics) : std::make_shared<Diagnostics>()) {}

QString FileKeyValueStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tallyscope/preferences.json");
}

QCoro::Task<std::optional<QString>> FileKeyValueStore::getString(QString key) {
    // The file is read before the pause, so the value reflects the file as it was when the call
    // was made.
    const QJsonValue value = readValue(key);
    QCoro::Task<> waiting = nextTurn();
    co_await waiting;
    // QJsonObject::value yields undefined for a missing key, which becomes nullopt.
    if (value.isUndefined()) {
        co_return std::nullopt;
    }
    if (!value.isString()) {
        // A JSON null or number under the key is a wrong type too. The exception reaches the
        // caller when it awaits the task, after the pause.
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
    // The write happens before the pause; an exception from it reaches the caller when the task is
    // awaited.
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
    Contents contents = readAll();
    // The entry is left untouched: the problem is logged once, and the write is refused.
    if (!contents.unusable.isEmpty()) {
        m_diagnostics->report(unusableText(contents.unusable));
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("not stored, as the preferences file %1 is left as "
                                                "it is: %2")
                                     .arg(m_filePath, contents.unusable));
    }
    // If the rename fails, moveAside throws and nothing is written.
    if (!contents.unreadable.isEmpty()) {
        // Replacing it would lose every setting for the sake of one bad byte.
        const QString kept = moveAside(key);
        qCWarning(lcStore).noquote()
            << QStringLiteral("The unreadable preferences file %1 (%2) was kept as %3")
                   .arg(m_filePath, contents.unreadable, kept);
    }
    // Only this key is replaced and the others are kept; after a move aside the values are empty,
    // so the new file holds this key alone.
    contents.values.insert(key, value);
    writeAll(key, contents.values);
}

QString FileKeyValueStore::unusableText(const QString& reason) const {
    return QStringLiteral("Not using the preferences file %1, which is left as it is: %2")
        .arg(m_filePath, reason);
}

QJsonValue FileKeyValueStore::readValue(const QString& key) const {
    const Contents contents = readAll();
    // A file that cannot be used must not keep the program from starting: it counts as empty.
    if (!contents.unusable.isEmpty()) {
        m_diagnostics->report(unusableText(contents.unusable));
    } else if (!contents.unreadable.isEmpty()) {
        m_diagnostics->report(QStringLiteral("Ignoring the unreadable preferences file %1 (%2)")
                                  .arg(m_filePath, contents.unreadable));
    } else {
        // A clean read resets the diagnostics, so a problem that comes back later is logged again.
        m_diagnostics->clear();
    }
    return contents.values.value(key);
}

FileKeyValueStore::Contents FileKeyValueStore::readAll() const {
    FileBytes file = readFileBytes(m_filePath);
    if (!file.unusable.isEmpty()) {
        // For an unusable entry, the values and the parse reason stay empty.
        return {{}, {}, file.unusable};
    }
    if (!file.bytes) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*file.bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // The reason combines Qt's parse error text with the byte offset at which parsing stopped.
        return {{}, QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset), {}};
    }
    if (!document.isObject()) {
        // Valid JSON that is an array or a scalar is unreadable too.
        return {{}, QStringLiteral("no JSON object"), {}};
    }
    return {document.object(), {}, {}};
}

QString FileKeyValueStore::moveAside(const QString& key) const {
    // Basic ISO 8601 without colons, which some file systems refuse in names.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString base = m_filePath + QStringLiteral(".unreadable-") + stamp;
    QString kept = base;
    // If the name is taken, "-2", then "-3" and so on is appended to the base until a free name is
    // found.
    for (int n = 2; QFileInfo::exists(kept); ++n) {
        kept = base + QLatin1Char('-') + QString::number(n);
    }
    QFile file(m_filePath);
    // A failed rename throws, so writeValue stops before the unreadable file is replaced.
    if (!file.rename(kept)) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot keep the unreadable %1 as %2: %3")
                                     .arg(m_filePath, kept, file.errorString()));
    }
    return kept;
}

void FileKeyValueStore::writeAll(const QString& key, const QJsonObject& values) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot create the folder %1").arg(folder));
    }
    // QSaveFile writes to a temporary file and puts it in the target's place only on commit, so an
    // interrupted write leaves the old file whole.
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
        // A count of zero or less stops the loop, and the check below reports it.
        if (count <= 0) {
            break;
        }
        written += qsizetype(count);
    }
    // The flush brings out the reason for a write that was cut short; on either failure,
    // cancelWriting makes sure the temporary file is discarded instead of committed.
    if (written < bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw KeyValueStoreError(KeyValueStoreError::Kind::io, key,
                                 QStringLiteral("cannot write %1: %2").arg(m_filePath, reason));
    }
    // A failed commit leaves the previous file in place.
    if (!file.commit()) {
        throw KeyValueStoreError(
            KeyValueStoreError::Kind::io, key,
            QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString()));
    }
}

} // namespace tallyscope
