#include "fuzz_targets.h"

#include "frame/preferences/file_key_value_store.h"
#include "frame/preferences/key_value_store_error.h"
#include "support/task_waiting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace tallyscope::fuzzing {

namespace {

// What the reader may answer for `key` of a file whose JSON is `document`: the string or
// boolean there, nothing when the file holds no object or the object no such key, and a
// type failure for a value of another type.
template <typename Value>
void requireAnswer(FileKeyValueStore& store, const QJsonDocument& document, const QString& key) {
    // QCoro::waitFor alone never returns when the task throws.
    const auto outcome = [&] {
        if constexpr (std::is_same_v<Value, QString>) {
            return testing::waitForOutcome(store.getString(key));
        } else {
            return testing::waitForOutcome(store.getBool(key));
        }
    }();
    const QJsonValue stored =
        document.isObject() ? document.object().value(key) : QJsonValue(QJsonValue::Undefined);
    constexpr bool text = std::is_same_v<Value, QString>;
    if (outcome.failure) {
        const auto error = outcome.template failureAs<KeyValueStoreError>();
        require(error && error->kind() == KeyValueStoreError::Kind::type,
                "a readable file fails by type only");
        require(!stored.isUndefined() && (text ? !stored.isString() : !stored.isBool()),
                "a type failure only for a value of the other type");
        return;
    }
    const std::optional<Value>& answer = *outcome.value;
    if (!answer) {
        require(stored.isUndefined(), "nothing is answered only for a key the file lacks");
    } else if constexpr (text) {
        require(stored.isString() && stored.toString() == *answer, "the text is the file's");
    } else {
        require(stored.isBool() && stored.toBool() == *answer, "the boolean is the file's");
    }
}

} // namespace

void preferencesReader(const std::uint8_t* data, std::size_t size) {
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("preferences.json"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(bytes) == bytes.size(),
                "the fixture file is written");
    }
    // Whatever the reader makes of a file it cannot parse, a file that is a JSON object
    // must be read as that object.
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        document = QJsonDocument();
    }
    FileKeyValueStore store(path);
    requireAnswer<QString>(store, document, QStringLiteral("theme.mode"));
    requireAnswer<bool>(store, document, QStringLiteral("fixed.drawer.only.icons"));
}

} // namespace tallyscope::fuzzing
