#include "core/failure_text.h"

#include <stdexcept>

namespace tallyscope {

QString failureText(const std::exception_ptr& failure) {
    if (!failure) {
        return QStringLiteral("unknown failure");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace tallyscope
