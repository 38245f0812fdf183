#pragma once

#include <QCoro/QCoroTask>

namespace tallyscope {

// The application library's entry, run once by the tallyscope program after it made the main
// window, its view host and the registry of native services (NativeServiceRegistry). Registers
// the library's own halves of the platform services, starts the frame, makes the long-lived
// models and hands the provider tree with the dashboard to the view host. Completes once the
// tree is attached; a failure of the frame's start-up ends it without a tree.
QCoro::Task<> appMain();

} // namespace tallyscope
