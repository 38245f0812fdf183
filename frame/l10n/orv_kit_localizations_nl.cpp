/*
 * Fills the toolkit word table with Dutch texts, one designated initializer per field, listed in
 * the order Words declares them as C++20 requires.
 */
#include "frame/l10n/orv_kit_localizations_nl.h"

namespace tallyscope {

OrvKitLocalizationsNL::OrvKitLocalizationsNL()
    : OrvKitLocalizationsCustom({
          .localeName = QStringLiteral("nl"),
          .okButtonLabel = QStringLiteral("OK"),
          .cancelButtonLabel = QStringLiteral("Annuleren"),
          .closeButtonLabel = QStringLiteral("Sluiten"),
          .backButtonTooltip = QStringLiteral("Terug"),
          .copyButtonLabel = QStringLiteral("Kopi\u00EBren"),
          .cutButtonLabel = QStringLiteral("Knippen"),
          .pasteButtonLabel = QStringLiteral("Plakken"),
          .selectAllButtonLabel = QStringLiteral("Alles selecteren"),
          .searchFieldLabel = QStringLiteral("Zoeken"),
          .licensesPageTitle = QStringLiteral("Licenties"),
      }) {}

} // namespace tallyscope
