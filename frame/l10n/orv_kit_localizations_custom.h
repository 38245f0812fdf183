/*
 * Implements each OrvKitLocalizations text by returning a copy of the matching field of a Words
 * table fixed at construction. A subclass per language only builds that table and passes it up.
 */
#pragma once

#include "frame/l10n/orv_kit_localizations.h"

namespace tallyscope {

// A toolkit text set filled from a table of words; each language passes its own table.
class OrvKitLocalizationsCustom : public OrvKitLocalizations {
public:
    // One field per text getter, filled by subclasses with designated initializers. A field they
    // leave out is a default-constructed QString, which its getter then returns.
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

    QString localeName() const override { return m_words.localeName; }
    QString okButtonLabel() const override { return m_words.okButtonLabel; }
    QString cancelButtonLabel() const override { return m_words.cancelButtonLabel; }
    QString closeButtonLabel() const override { return m_words.closeButtonLabel; }
    QString backButtonTooltip() const override { return m_words.backButtonTooltip; }
    QString copyButtonLabel() const override { return m_words.copyButtonLabel; }
    QString cutButtonLabel() const override { return m_words.cutButtonLabel; }
    QString pasteButtonLabel() const override { return m_words.pasteButtonLabel; }
    QString selectAllButtonLabel() const override { return m_words.selectAllButtonLabel; }
    QString searchFieldLabel() const override { return m_words.searchFieldLabel; }
    QString licensesPageTitle() const override { return m_words.licensesPageTitle; }

private:
    // Set only in the constructor; every getter returns a copy of one of its fields.
    Words m_words;
};

} // namespace tallyscope
