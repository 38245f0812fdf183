#pragma once

#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_schemes.h"
#include "support/provider_root.h"

#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace tallyscope::testing {

// An application root as the root frame builds it, small: the customer scheme, dark mode and
// locale models and a provided theme, text sets and component context (app) at the top, a
// recording preferences store, and below them a page, attached to navigatorKey as the root
// navigator would be, that the test fills. With application, the application service (a
// FakeApplication) is provided above everything, as the entry does.
struct ControlRoot : ProviderRoot {
    using Fill = std::function<void(QVBoxLayout* page)>;

    OrvCustomerSchemeModel& customerSchemeModel = customerScheme;

    explicit ControlRoot(const Fill& fill,
                         OrvCustomerScheme scheme = OrvCustomerSchemes::schemeTolvane(),
                         QSize size = {480, 360}, bool application = false)
        : ProviderRoot(
              [fill](QWidget*) {
                  auto* made = new QWidget;
                  made->setObjectName(QStringLiteral("page"));
                  fill(new QVBoxLayout(made));
                  return made;
              },
              {.size = size,
               .scheme = std::move(scheme),
               .frameModels = false,
               .application = application,
               .appContext = true,
               .store = true}) {}

    OrvColorScheme scheme() const { return OrvColorSchemes::schemeTolvane(darkMode.mode()); }

    // The window as it is drawn now.
    QImage image() { return window.grab().toImage(); }
    // The colour drawn at a point of a widget.
    QColor pixel(QWidget* widget, QPoint at) {
        return QColor(image().pixel(widget->mapTo(&window, at)));
    }
};

// The colour an opaque pixel gets when over is drawn on under.
inline QColor composite(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(over.redF(), under.redF())),
                            static_cast<float>(mix(over.greenF(), under.greenF())),
                            static_cast<float>(mix(over.blueF(), under.blueF())));
}

// Whether two colours differ by at most tolerance in every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace tallyscope::testing
