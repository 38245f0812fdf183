#pragma once

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <optional>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvPreferences)

// The frame's access to the key-value preferences store. Every operation opens a fresh handle on
// the registered store and performs one read or one write; store failures reach the caller.
class OrvPreferences {
public:
    OrvPreferences() = delete;

    // Writes a text or a boolean. A value of any other type is refused: the severe log line
    // "Invalid Type", nothing written, and the operation completes normally.
    static QCoro::Task<> set(QString key, QVariant value);
    static QCoro::Task<std::optional<bool>> getBool(QString key);
    static QCoro::Task<std::optional<QString>> getString(QString key);
};

} // namespace tallyscope
