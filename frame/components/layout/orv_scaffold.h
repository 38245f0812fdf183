#pragma once

#include "state/orv_component.h"

#include <QList>
#include <QPointer>

class QVariantAnimation;

namespace tallyscope {

class ModalBarrier;
class OrvScaffoldModel;

// The page layout of every screen: headers (normally an app bar) above the body, with a divider
// line under them, on the scheme's background; around them the layers the frame needs: the main
// layer moves right by the drawer width when the application-wide scaffold model has a fixed
// drawer (animated), and a slide-out panel with its barrier waits at the right edge.
//
// The body sits in a provider of its own scaffold model, a copy of the nearest one (never the
// application-wide model), made when the scaffold enters the tree and disposed of with it. The
// body and the headers are placed once: model notifications and theme or language switches
// move the layers and never make them again.
//
// Layers, keyed by object name: "layout" holds "stack", which holds, bottom to top, the
// background, the main layer "scaffold-true" or "scaffold-false" (whether the model is the
// application-wide one), "conditional.slideout.barrier" with the barrier "slideout.barrier"
// (shown while a slide-out is open) and the panel "slideout".
class OrvScaffold : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int defaultAnimationDurationMs = 250;
    // The barrier's share of the foreground colour.
    static constexpr double barrierOpacity = 0.75;

    // Takes body and headers (null entries are skipped).
    explicit OrvScaffold(QWidget* body, const QList<QWidget*>& headers = {},
                         Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter,
                         int animationDurationMs = defaultAnimationDurationMs,
                         QWidget* parent = nullptr);
    ~OrvScaffold() override;

    QWidget* body() const { return m_body.data(); }
    QList<QWidget*> headers() const;
    Qt::Alignment alignment() const { return m_alignment; }
    int animationDurationMs() const { return m_animationDurationMs; }

    // Where the main layer is heading: the drawer width with a fixed drawer of the
    // application-wide model, else 0.
    double mainLayerTarget() const { return m_mainTarget; }

    // Closes the open slide-out of the nearest scaffold model and takes the barrier away; the
    // barrier calls it when pressed. Does nothing once the scaffold has left the tree.
    void closeSlideout();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showModel(OrvScaffoldModel& model);
    void resetWidths();
    void moveMainLayer(double target);
    void layoutLayers();
    void applyLook();

    QPointer<QWidget> m_body;
    QList<QPointer<QWidget>> m_headers;
    Qt::Alignment m_alignment;
    int m_animationDurationMs;

    // The nearest scaffold model above the scaffold, as the consumer last saw it.
    QPointer<OrvScaffoldModel> m_model;

    QWidget* m_selector = nullptr;
    QWidget* m_layout;
    QWidget* m_stack;
    QWidget* m_background;
    QWidget* m_mainLayer;
    QWidget* m_barrierLayer;
    ModalBarrier* m_barrier;
    QWidget* m_slideout;

    QVariantAnimation* m_mainAnimation;
    double m_mainLeft = 0;
    double m_mainTarget = 0;
    bool m_mainPlaced = false;
    int m_slideoutLeft = -1;
};

// The component keeps its state itself; this is the name its state goes by.
using OrvScaffoldState = OrvScaffold;

} // namespace tallyscope
