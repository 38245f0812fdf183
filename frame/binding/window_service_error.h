#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A failure of the window-management service: no service is registered, or the window is gone.
class WindowServiceError : public std::runtime_error {
public:
    explicit WindowServiceError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace tallyscope
