#pragma once

#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

namespace tallyscope {

// One platform service's registration, named for the line that reports its failure.
struct ServiceRegistration {
    QString service;
    std::function<void()> registerService;
};

// The library's halves of the six platform services, in their order: picking files,
// file-selection dialogs, opening a file with its default application, platform directories,
// the key-value preferences store, opening web addresses.
QList<ServiceRegistration> inProcessServiceRegistrations();

// Runs every registration in order. A failure is written to errors as one line naming the service
// and its error, and the rest go on: a program without one service still shows its data.
void registerServices(const QList<ServiceRegistration>& registrations, QTextStream& errors);

} // namespace tallyscope
