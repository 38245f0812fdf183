#pragma once

#include <QStringList>

namespace tallyscope {

class NativeServiceRegistry;

// The registration names of the eleven native services, in their order.
QStringList nativeServiceNames();

// Registers the native half of every platform service, in the order of nativeServiceNames(),
// with registry. Window management is the service over the window that holds the registry's
// view host; it is also what the frame reaches through WindowServiceRegistry.
void RegisterGeneratedPlugins(NativeServiceRegistry& registry);

} // namespace tallyscope
