#pragma once

#include "app/service_registration.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class QWidget;

namespace tallyscope {

// What the entry runs, for tests to watch and replace; appMain() runs the defaults.
struct AppStart {
    QList<ServiceRegistration> registrations = inProcessServiceRegistrations();
    // Told the name of each start-up step as it begins.
    std::function<void(const QString& step)> onStep = {};
    // Receives the screen tree; the program's view host (NativeServiceRegistry) when null.
    QWidget* viewHost = nullptr;
    // Where a failed registration is reported; standard error when null.
    QTextStream* errors = nullptr;
};

QCoro::Task<> appMain(AppStart start);

} // namespace tallyscope
