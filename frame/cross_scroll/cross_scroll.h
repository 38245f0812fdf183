#pragma once

#include "frame/cross_scroll/cross_scroll_settings.h"
#include "frame/cross_scroll/scroll_axis.h"
#include "frame/cross_scroll/scroll_controller.h"
#include "frame/mixins/orv_post_frame_callback_mixin.h"

#include <QPointer>

namespace tallyscope {

class CrossScrollContent;
class CrossScrollThumbWidget;
class CrossScrollTrackWidget;
class CrossScrollView;

// A scroll area for the vertical axis and, optionally, the horizontal one, with thumbs and
// tracks of its own drawn over the content: a thumb can be dragged, a click on a track pages by
// one thumb length (animated), and after every frame the thumbs are measured again and kept in
// range, so a window that shrinks while the content shows its end keeps showing the end.
//
// The layers, bottom to top, are the scroll view and the horizontal track and thumb, then the
// vertical ones; their object names are the keys "cross.scroll.horizontal.scroll.track",
// "cross.scroll.horizontal.scroll.thumb", "cross.scroll.vertical.scroll.track" and
// "cross.scroll.vertical.scroll.thumb". A track and its thumb are hidden while the axis's
// viewport equals its content. Tracks lie along the edge their thumb runs on (right, bottom).
class CrossScroll : public OrvPostFrameCallbackMixin<OrvComponent> {
    Q_OBJECT

public:
    // A click on a track scrolls for this long, linearly.
    static constexpr int trackClickDurationMs = 300;
    // Track colours while shown: black at 3 % and its border line black at 8.51 %.
    static QColor trackColor();
    static QColor trackBorderColor();

    // Takes child; both controllers are required (std::invalid_argument otherwise).
    CrossScroll(QWidget* child, CrossScrollSettings settings, QWidget* parent = nullptr);
    ~CrossScroll() override;

    const CrossScrollSettings& settings() const { return m_settings; }
    // A new look, physics or padding. New controllers take the place of the old ones: the old
    // ones are detached and no longer listened to.
    void setSettings(CrossScrollSettings settings);

    QWidget* child() const;
    CrossScrollView* scrollView() const { return m_view; }

    // An axis is active when it is the vertical one or horizontalScroll is set; it has clients
    // while its controller is attached to the scroll view.
    bool isActive(ScrollAxis axis) const;
    bool hasClients(ScrollAxis axis) const;

    // The stored state of an axis, as last measured and moved.
    bool isHovered(ScrollAxis axis) const { return state(axis).hovered; }
    double thumbPosition(ScrollAxis axis) const { return state(axis).thumbPosition; }
    double storedViewport(ScrollAxis axis) const { return state(axis).viewport; }
    double contentExtent(ScrollAxis axis) const { return state(axis).contentExtent; }
    double storedThumbSize(ScrollAxis axis) const { return state(axis).thumbSize; }

    // The live measures of an active axis with clients (0 for viewPort and ratio otherwise).
    double viewPort(ScrollAxis axis) const;
    double thumbSize(ScrollAxis axis) const;
    double ratio(ScrollAxis axis) const;
    double thumbEnd(ScrollAxis axis) const;

    // A press on the track at position (along the axis), and one drag step of the thumb by
    // delta: what the track and thumb call, open to tests and keyboard-free callers alike.
    void ON_TrackClick(ScrollAxis axis, double position);
    void ON_Drag(ScrollAxis axis, double delta);

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct AxisState {
        bool hovered = false;
        double thumbPosition = 0;
        double viewport = 0;
        double contentExtent = 0.1;
        double thumbSize = minThumbSize;
        // The measures changed since the thumb was last placed from the offset.
        bool resyncPending = false;
    };

    AxisState& state(ScrollAxis axis) {
        return axis == ScrollAxis::vertical ? m_vertical : m_horizontal;
    }
    const AxisState& state(ScrollAxis axis) const {
        return axis == ScrollAxis::vertical ? m_vertical : m_horizontal;
    }
    ScrollController* controller(ScrollAxis axis) const;
    const CrossScrollTrack& track(ScrollAxis axis) const;
    bool measurable(ScrollAxis axis) const { return isActive(axis) && hasClients(axis); }

    void attachControllers();
    void detachControllers();
    void applyViewSettings();

    void setHovered(ScrollAxis axis, bool hovered);
    void _updateThumbPositionWithScroll(ScrollAxis axis);
    // After every frame: measures, thumbs kept in range, thumbs placed from the offsets again
    // where the measures changed; asks for a rebuild when anything changed.
    void maintain();
    // Each returns how many stored values it changed.
    int _initializeControllerValues();
    int measure(ScrollAxis axis);
    int _keepThumbInRangeWhileResizingScreen();
    int keepThumbInRange(ScrollAxis axis);
    int resyncThumb(ScrollAxis axis);

    void layoutLayers();
    void layoutAxis(ScrollAxis axis);
    QColor _thumbColor(ScrollAxis axis) const;

    CrossScrollSettings m_settings;
    // Those of the settings, held weakly: they belong to the user.
    QPointer<ScrollController> m_horizontalScrollController;
    QPointer<ScrollController> m_verticalScrollController;
    ScrollController::ListenerId m_horizontalListener = 0;
    ScrollController::ListenerId m_verticalListener = 0;

    AxisState m_horizontal;
    AxisState m_vertical;

    CrossScrollView* m_view;
    CrossScrollContent* m_content;
    CrossScrollTrackWidget* m_horizontalTrack;
    CrossScrollThumbWidget* m_horizontalThumb;
    CrossScrollTrackWidget* m_verticalTrack;
    CrossScrollThumbWidget* m_verticalThumb;
    // The window whose next frame the requested maintenance waits for.
    QPointer<QWidget> m_maintenanceWindow;
};

} // namespace tallyscope
