#pragma once

#include "state/orv_component.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tallyscope {

// A surface card: an optional title above one content widget, on the card colours of the theme
// (the style sheet's "cards" section; the title is the label named "orvCardTitle").
//
// It is the pattern every component follows: its children are made once and never replaced
// (the content only when another content is given); rebuild() pushes values into them; texts
// are read again on QEvent::LanguageChange and sizes taken from the theme on
// QEvent::StyleChange, so a theme or language switch keeps whatever the content holds.
class OrvCard : public OrvComponent {
    Q_OBJECT

public:
    // Reads the title at the card's place in the tree, typically from a text set:
    // [](const QWidget* card) { return OrvUiText::of(card).about(); }.
    using TextSource = std::function<QString(const QWidget* context)>;

    explicit OrvCard(QWidget* parent = nullptr);

    // A fixed title; an empty one shows no title.
    void setTitle(const QString& title);
    // A title read from source now (once the card is in the tree) and on every language change.
    void setTitle(TextSource source);
    QString title() const;

    // The content below the title. The same widget again is kept as it is; another one takes
    // its place, and the old one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content.data(); }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTitle();
    void refreshSpacing();

    QVBoxLayout* m_layout;
    QLabel* m_title;
    QPointer<QWidget> m_content;
    QString m_fixedTitle;
    TextSource m_titleSource;
};

} // namespace tallyscope
