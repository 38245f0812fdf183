#pragma once

#include "frame/l10n/orv_kit_localizations.h"

namespace tallyscope {

// A toolkit text set filled from a table of words; each language passes its own table.
class OrvKitLocalizationsCustom : public OrvKitLocalizations {
public:
    struct Words {
        QString localeName;
        QString okButtonLabel;
        QString cancelButtonLabel;
        QString closeButtonLabel;
        QString backButtonTooltip;
        QString copyButtonLabel;
        QString cutButtonLabel;
        QString pasteButtonLabel;
        QString selectAllButtonLabel;
        QString searchFieldLabel;
        QString licensesPageTitle;
    };

    explicit OrvKitLocalizationsCustom(Words words);

    QString localeName() const override { return _words.localeName; }
    QString okButtonLabel() const override { return _words.okButtonLabel; }
    QString cancelButtonLabel() const override { return _words.cancelButtonLabel; }
    QString closeButtonLabel() const override { return _words.closeButtonLabel; }
    QString backButtonTooltip() const override { return _words.backButtonTooltip; }
    QString copyButtonLabel() const override { return _words.copyButtonLabel; }
    QString cutButtonLabel() const override { return _words.cutButtonLabel; }
    QString pasteButtonLabel() const override { return _words.pasteButtonLabel; }
    QString selectAllButtonLabel() const override { return _words.selectAllButtonLabel; }
    QString searchFieldLabel() const override { return _words.searchFieldLabel; }
    QString licensesPageTitle() const override { return _words.licensesPageTitle; }

private:
    Words _words;
};

} // namespace tallyscope
