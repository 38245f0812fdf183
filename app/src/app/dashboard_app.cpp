#include "app/dashboard_app.h"

#include "frame/app/orv_app.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/i_application.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "screens/loading_screen.h"
#include "state/orv_provider.h"

#include <memory>

namespace tallyscope {

void DashboardApp::initState() {
    // Not subscribed: the value is not used, the look-up only makes the service a requirement.
    OrvProvider<IApplication>::of(this);
    setView(new OrvApp({
        .title = QStringLiteral("Orv - tallyscope"),
        .firstScreen = new LoadingScreen,
        .textDelegates = {std::make_shared<OrvTallyscopeTextDelegate>(),
                          std::make_shared<OrvUiTextDelegate>()},
    }));
}

} // namespace tallyscope
