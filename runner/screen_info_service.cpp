/*
 * Answers "screens" with one map per display, with the primary display moved to the front. Each
 * rectangle is flattened by rect into a list of x, y, width and height.
 */
#include "screen_info_service.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>

namespace tallyscope {

namespace {

QVariantList rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

QCoro::Task<QVariant> ScreenInfoService::invoke(QString method, QVariantList) {
    if (method != u"screens") {
        throw unknownMethod(name(), method);
    }
    QList<QScreen*> screens = QGuiApplication::screens();
    // Removing and then prepending keeps the primary screen from appearing twice. With no primary
    // screen, the platform's order stands.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    QVariantList answer;
    // With no screens, the answer is an empty list.
    for (const QScreen* screen : screens) {
        answer.append(QVariantMap{
            {QStringLiteral("name"), screen->name()},
            {QStringLiteral("geometry"), rect(screen->geometry())},
            {QStringLiteral("availableGeometry"), rect(screen->availableGeometry())},
            {QStringLiteral("devicePixelRatio"), screen->devicePixelRatio()},
        });
    }
    co_return answer;
}

} // namespace tallyscope
