#include "frame/pages/orv_frame_page_builders.h"

#include "frame/pages/orv_about_page.h"
#include "frame/pages/orv_failed_application_page.h"
#include "frame/pages/orv_license_page.h"

namespace tallyscope {

OrvRouteMap orvFramePageBuilders() {
    // The argument is checked before a page is made, so a missing one fails with the route's
    // name and leaves nothing half made.
    return {
        {QStringLiteral("/about"),
         [](const OrvRouteSettings& route) -> QWidget* {
             return new OrvAboutPage(requiredArgument<OrvAboutInfo>(route));
         }},
        {QStringLiteral("/license"),
         [](const OrvRouteSettings& route) -> QWidget* {
             return new OrvLicensePage(requiredArgument<OrvLicenseDetail>(route));
         }},
        {QStringLiteral("/failed"),
         [](const OrvRouteSettings& route) -> QWidget* {
             const auto* info = optionalArgument<OrvFailedApplicationInfo>(route);
             return new OrvFailedApplicationPage(info != nullptr ? *info
                                                                 : OrvFailedApplicationInfo{});
         }},
    };
}

} // namespace tallyscope
