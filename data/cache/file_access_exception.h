#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A file or directory that could not be read, written, created or removed.
class FileAccessException : public std::runtime_error {
public:
    FileAccessException(QString path, QString reason);

    const QString& path() const noexcept { return m_path; }
    const QString& reason() const noexcept { return m_reason; }
    // "<reason>: <path>"
    QString text() const;

private:
    QString m_path;
    QString m_reason;
};

} // namespace tallyscope
