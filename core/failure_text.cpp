#include "core/failure_text.h"

#include <QUnhandledException>

#include <stdexcept>

namespace tallyscope {

QString failureText(const std::exception_ptr& failure) {
    if (!failure) {
        return QStringLiteral("unknown failure");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapper) {
        // What a QtConcurrent task threw, handed on by its QFuture: its own what() says only
        // "std::exception".
        return wrapper.exception() ? failureText(wrapper.exception())
                                   : QStringLiteral("unknown failure");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace tallyscope
