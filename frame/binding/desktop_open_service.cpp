/*
 * Opens one text, either as a local file or as a web address, through QDesktopServices, and
 * answers whether it was accepted.
 */
#include "frame/binding/desktop_open_service.h"

#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace tallyscope {

DesktopOpenService::DesktopOpenService(QString name, Target target)
    : m_name(std::move(name))
    , m_target(target) {}

QCoro::Task<QVariant> DesktopOpenService::invoke(QString method, QVariantList arguments) {
    if (method != u"open") {
        // Any method other than "open" is rejected before the arguments are looked at.
        throw unknownMethod(m_name, method);
    }
    if (arguments.size() != 1 || !arguments.front().canConvert<QString>()) {
        throw std::invalid_argument(
            QStringLiteral("%1.open takes one text").arg(m_name).toStdString());
    }
    const QString text = arguments.front().toString();
    // A file text becomes a local-file URL. Any other text is parsed strictly.
    const QUrl url =
        m_target == Target::file ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::StrictMode);
    // Web addresses must be absolute, so a text without a scheme, such as "docs/page", is
    // rejected.
    if (!url.isValid() || url.isEmpty() || (m_target == Target::webAddress && url.isRelative())) {
        throw std::invalid_argument(
            QStringLiteral("%1.open: not a valid address: %2").arg(m_name, text).toStdString());
    }
    // The bool from openUrl is returned inside the QVariant.
    co_return QDesktopServices::openUrl(url);
}

} // namespace tallyscope
