/*
 * Wraps DashboardScreen's construction so callers get a plain QWidget holding the session.
 */
#include "screens/dashboard_screen_factory.h"

#include "screens/dashboard_screen.h"
#include "session/data_session.h"

namespace tallyscope {

QWidget* makeDashboardScreen(std::unique_ptr<DataSession> session, QWidget* parent) {
    return new DashboardScreen(std::move(session), parent);
}

} // namespace tallyscope
