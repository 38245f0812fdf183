#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace tallyscope {

// A year file that could not be read: which one, and why.
class FileReadError : public std::runtime_error {
public:
    FileReadError(QString path, QString reason)
        : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString())
        , m_path(std::move(path))
        , m_reason(std::move(reason)) {}

    const QString& path() const noexcept { return m_path; }
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace tallyscope
