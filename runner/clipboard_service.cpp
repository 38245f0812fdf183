#include "clipboard_service.h"

#include "core/not_implemented_exception.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace tallyscope {

QCoro::Task<QVariant> ClipboardService::invoke(QString method, QVariantList arguments) {
    if (method == u"getText") {
        co_return QGuiApplication::clipboard()->text();
    }
    if (method == u"setText") {
        if (arguments.size() != 1) {
            throw std::invalid_argument("clipboard.setText takes one text");
        }
        QGuiApplication::clipboard()->setText(arguments.front().toString());
        co_return QVariant();
    }
    throw NotImplementedException(
        QStringLiteral("clipboard.%1: the clipboard service has no such method").arg(method));
}

} // namespace tallyscope
