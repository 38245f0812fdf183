/*
 * Builds the about page's content for Tallyscope from the current language's texts and opens that
 * page through the navigator found from a widget; a missing navigator or a thrown exception is
 * logged and becomes false.
 */
#include "screens/about_tallyscope.h"

#include "frame/navigation/orv_navigator.h"
#include "l10n/orv_tallyscope_text.h"

#include <QLoggingCategory>

#include <exception>

#ifndef TALLYSCOPE_VERSION
// A build that defines no version still compiles, and the about page then gets an empty version.
#define TALLYSCOPE_VERSION ""
#endif

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcAboutTallyscope, "AboutTallyscope")

} // namespace

OrvAboutInfo tallyscopeAboutInfo(const OrvTallyscopeText& texts) {
    return {
        .applicationName = QStringLiteral("Tallyscope"),
        .version = QStringLiteral(TALLYSCOPE_VERSION),
        .description = texts.aboutDescription() + u' ' + texts.licenseFilesNote(),
        .copyright = {},
    };
}

bool openAboutTallyscope(QWidget* context, const OrvTallyscopeText& texts) {
    OrvNavigator* navigator = OrvNavigator::of(context);
    if (navigator == nullptr) {
        qCCritical(lcAboutTallyscope) << "No navigator to open the about page in";
        return false;
    }
    // Runs from a command's signal, which an exception must not pass.
    try {
        // The about info is built inside the try, so an exception from reading the texts is caught
        // as well as one from opening the page.
        navigator->pushNamed(QStringLiteral("/about"), tallyscopeAboutInfo(texts));
    } catch (const std::exception& e) {
        qCCritical(lcAboutTallyscope).noquote() << "Opening the about page failed:" << e.what();
        return false;
    }
    return true;
}

} // namespace tallyscope
