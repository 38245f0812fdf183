/*
 * Fills the toolkit word table with English texts, one designated initializer per field, listed in
 * the order Words declares them as C++20 requires.
 */
#include "frame/l10n/orv_kit_localizations_en.h"

namespace tallyscope {

// The locale name "en" matches the language code that lookupOrvKitLocalizations picks this set by.
OrvKitLocalizationsEN::OrvKitLocalizationsEN()
    : OrvKitLocalizationsCustom({
          .localeName = QStringLiteral("en"),
          .okButtonLabel = QStringLiteral("OK"),
          .cancelButtonLabel = QStringLiteral("Cancel"),
          .closeButtonLabel = QStringLiteral("Close"),
          .backButtonTooltip = QStringLiteral("Back"),
          .copyButtonLabel = QStringLiteral("Copy"),
          .cutButtonLabel = QStringLiteral("Cut"),
          .pasteButtonLabel = QStringLiteral("Paste"),
          .selectAllButtonLabel = QStringLiteral("Select all"),
          .searchFieldLabel = QStringLiteral("Search"),
          .licensesPageTitle = QStringLiteral("Licenses"),
      }) {}

} // namespace tallyscope
