#pragma once

#include "state/orv_change_notifier.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>

#include <memory>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvScaffoldModel)

class OrvCustomerSchemeModel;
class OrvCustomerThemeModel;

// How a scaffold's drawer and slide-out are laid out. Setters notify through the microtask queue,
// once per change. Only the root model persists "fixed.drawer.only.icons". A change of the
// customer theme or scheme resets the layout. The theme and scheme models must outlive it.
class OrvScaffoldModel : public OrvChangeNotifier {
    Q_OBJECT

public:
    OrvScaffoldModel(OrvCustomerThemeModel& themeModel, OrvCustomerSchemeModel& schemeModel);
    ~OrvScaffoldModel() override;

    bool fixedDrawer() const { return m_fixedDrawer; }
    // The stored setting while this is the root model with a fixed drawer; false otherwise.
    bool fixedDrawerOnlyIcons() const {
        return m_rootScaffold && m_fixedDrawer && m_fixedDrawerOnlyIcons;
    }
    bool isSlideoutOpen() const { return m_isSlideoutOpen; }
    bool rootScaffold() const { return m_rootScaffold; }
    double drawerWidth() const { return m_drawerWidth; }
    double slideoutWidth() const { return m_slideoutWidth; }

    void setFixedDrawer(bool value);
    void setFixedDrawerOnlyIcons(bool value);
    // Sets the value without notifying anybody.
    void setIsSlideoutOpen(bool value);
    void setRootScaffold(bool value);
    // NaN always counts as a change.
    void setDrawerWidth(double value);
    void setSlideoutWidth(double value);

    // Reads the stored "fixed.drawer.only.icons" and applies it when one is stored. Store
    // failures reach the caller; the model keeps its values.
    QCoro::Task<> load();

    // A new, non-root model for a nested scaffold on the same theme and scheme models.
    std::unique_ptr<OrvScaffoldModel> copyWith() const;

    // Closes the slide-out, sets both widths to 0 and schedules a notification.
    void _reset();

    // Stops listening to the theme and scheme models, then disposes of the model.
    void dispose() override;

private:
    void ON_ThemeChanged();
    void ON_SchemeChanged();
    void scheduleNotification();
    void stopListening();

    OrvCustomerThemeModel* m_themeModel;
    OrvCustomerSchemeModel* m_schemeModel;
    ListenerId m_themeListener = 0;
    ListenerId m_schemeListener = 0;

    bool m_fixedDrawer = false;
    bool m_fixedDrawerOnlyIcons = false;
    bool m_isSlideoutOpen = false;
    bool m_rootScaffold = true;
    double m_drawerWidth = 0;
    double m_slideoutWidth = 0;
};

} // namespace tallyscope
