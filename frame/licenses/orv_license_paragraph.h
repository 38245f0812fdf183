#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace tallyscope {

// One paragraph of a licence text: its words on one line, and how far it is indented (steps of
// the page's inset; centredIndent for a heading shown centred).
struct OrvLicenseParagraph {
    static constexpr int centredIndent = -1;

    QString text;
    int indent = 0;

    // Stands between two licences of one package.
    static OrvLicenseParagraph separator() { return {QStringLiteral("SEP"), 0}; }
    bool isSeparator() const { return indent == 0 && text == QLatin1String("SEP"); }

    bool operator==(const OrvLicenseParagraph&) const = default;
};

using OrvLicenseParagraphs = QList<OrvLicenseParagraph>;

} // namespace tallyscope

Q_DECLARE_METATYPE(tallyscope::OrvLicenseParagraph)
