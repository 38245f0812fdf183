#pragma once

#include <memory>

class QWidget;

namespace tallyscope {

class DataSession;

// The dashboard the loading screen replaces itself with once the session has loaded: it takes
// over the session, with its records, cache and loader.
QWidget* makeDashboardScreen(std::unique_ptr<DataSession> session, QWidget* parent = nullptr);

} // namespace tallyscope
