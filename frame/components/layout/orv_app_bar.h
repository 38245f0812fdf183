#pragma once

#include "state/orv_component.h"

#include <QList>
#include <QPointer>

class QHBoxLayout;

namespace tallyscope {

class OrvAppBarThemeModifier;
class OrvText;

// The frame's title bar: leading items, the title centred vertically at the left, and the
// actions at the trailing end, 10 apart, in a bar at least as high as the customer scheme's
// app-bar height. Everything in it finds the app-bar context (OrvWidgetContext::appbar) and
// takes the bar's look from an OrvAppBarThemeModifier; its icons default to the medium size.
class OrvAppBar : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int actionSpacing = 10;

    explicit OrvAppBar(OrvText* title, QList<QWidget*> leading = {}, QList<QWidget*> actions = {},
                       QWidget* parent = nullptr);

    OrvText* title() const { return m_title.data(); }
    // The box that paints the bar (object name "orvAppBar").
    QWidget* bar() const { return m_bar; }
    OrvAppBarThemeModifier* modifier() const { return m_modifier; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshMetrics();

    QPointer<OrvText> m_title;
    QWidget* m_bar;
    QHBoxLayout* m_row;
    OrvAppBarThemeModifier* m_modifier;
};

} // namespace tallyscope
