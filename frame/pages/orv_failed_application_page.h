#pragma once

#include "frame/pages/orv_failed_application_info.h"
#include "state/orv_component.h"

namespace tallyscope {

class OrvIcon;
class OrvScaffold;
class OrvText;

// "/failed": a full-window failure notice, a card on the destructive colour with the alert icon
// and the message, below an app bar with the title and a back button. Without an info (or with
// empty fields) title and message read "--".
class OrvFailedApplicationPage : public OrvComponent {
    Q_OBJECT

public:
    static constexpr const char* placeholder = "--";
    static constexpr int rowSpacing = 10;
    static constexpr int cardPaddingX = 20;
    static constexpr int cardPaddingY = 16;

    explicit OrvFailedApplicationPage(OrvFailedApplicationInfo info = {},
                                      QWidget* parent = nullptr);

    OrvScaffold* scaffold() const { return m_scaffold; }
    OrvText* title() const { return m_title; }
    OrvText* message() const { return m_message; }
    OrvIcon* icon() const { return m_icon; }
    // The destructive box (object name "orvFailedBox") and the card in it ("orvFailedCard").
    QWidget* box() const { return m_box; }
    QWidget* card() const { return m_card; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    OrvText* m_title;
    OrvText* m_message;
    OrvIcon* m_icon;
    QWidget* m_box;
    QWidget* m_card;
    OrvScaffold* m_scaffold;
};

} // namespace tallyscope
