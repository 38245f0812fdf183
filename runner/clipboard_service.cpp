/*
 * Answers the clipboard service's two methods by name against the application's system clipboard.
 * Any other method name throws the base class's unknown-method error.
 */
#include "clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace tallyscope {

QCoro::Task<QVariant> ClipboardService::invoke(QString method, QVariantList arguments) {
    if (method == u"getText") {
        co_return QGuiApplication::clipboard()->text();
    }
    if (method == u"setText") {
        // Exactly one argument is accepted. Its text form is what gets stored, so a number arrives
        // as its decimal text.
        if (arguments.size() != 1) {
            throw std::invalid_argument("clipboard.setText takes one text");
        }
        QGuiApplication::clipboard()->setText(arguments.front().toString());
        co_return QVariant();
    }
    throw unknownMethod(name(), method);
}

} // namespace tallyscope
