/*
 * Holds a scaffold's drawer and slide-out layout. Each setter that changes something queues one
 * notification on the microtask queue, bound to the model. Only the root model writes
 * "fixed.drawer.only.icons" to the preferences, and load reads it back through the same setter.
 * The model listens to the theme and scheme models and clears its layout when either changes.
 * stopListening is called from both dispose and the destructor, so the listeners are removed
 * whichever comes first.
 */
#include "frame/models/orv_scaffold_model.h"

#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/start_unawaited.h"
#include "frame/preferences/orv_preferences.h"
#include "state/orv_microtask_queue.h"

#include <QPointer>

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvScaffoldModel, "OrvScaffoldModel")

namespace {

const QString onlyIconsKey = QStringLiteral("fixed.drawer.only.icons");

} // namespace

OrvScaffoldModel::OrvScaffoldModel(OrvCustomerThemeModel& themeModel,
                                   OrvCustomerSchemeModel& schemeModel)
    : m_themeModel(&themeModel)
    , m_schemeModel(&schemeModel) {
    // The ids are kept so that stopListening can remove the listeners; 0 means no listener is
    // registered.
    m_themeListener = m_themeModel->addListener([this] { ON_ThemeChanged(); });
    m_schemeListener = m_schemeModel->addListener([this] { ON_SchemeChanged(); });
}

OrvScaffoldModel::~OrvScaffoldModel() {
    // A model deleted without dispose must not leave a listener that points at it.
    stopListening();
}

void OrvScaffoldModel::setFixedDrawer(bool value) {
    if (value == m_fixedDrawer) {
        return;
    }
    m_fixedDrawer = value;
    // Every change of fixedDrawer drops drawerWidth to 0.
    m_drawerWidth = 0;
    scheduleNotification();
}

void OrvScaffoldModel::setFixedDrawerOnlyIcons(bool value) {
    if (value == m_fixedDrawerOnlyIcons) {
        return;
    }
    m_fixedDrawerOnlyIcons = value;
    m_drawerWidth = 0;
    m_slideoutWidth = 0;
    // Only the root writes the setting; a nested model changes only its own value.
    if (m_rootScaffold) {
        startUnawaited(OrvPreferences::set(onlyIconsKey, value), lcOrvScaffoldModel(),
                       QStringLiteral("Storing the fixed drawer setting"));
    }
    scheduleNotification();
}

void OrvScaffoldModel::setIsSlideoutOpen(bool value) {
    m_isSlideoutOpen = value;
}

void OrvScaffoldModel::setRootScaffold(bool value) {
    if (value == m_rootScaffold) {
        return;
    }
    m_rootScaffold = value;
    scheduleNotification();
}

void OrvScaffoldModel::setDrawerWidth(double value) {
    if (value == m_drawerWidth) {
        return;
    }
    m_drawerWidth = value;
    scheduleNotification();
}

void OrvScaffoldModel::setSlideoutWidth(double value) {
    if (value == m_slideoutWidth) {
        return;
    }
    m_slideoutWidth = value;
    scheduleNotification();
}

QCoro::Task<> OrvScaffoldModel::load() {
    // The model may be gone when the store answers.
    const QPointer<OrvScaffoldModel> self(this);
    QCoro::Task<std::optional<bool>> reading = OrvPreferences::getBool(onlyIconsKey);
    const std::optional<bool> stored = co_await reading;
    if (!self || isDisposed() || !stored) {
        co_return;
    }
    // This goes through the setter, so a stored value that differs is written back to the store
    // (the model is root by default) and a notification is queued. An equal value does nothing.
    setFixedDrawerOnlyIcons(*stored);
}

std::unique_ptr<OrvScaffoldModel> OrvScaffoldModel::copyWith() const {
    auto copy = std::make_unique<OrvScaffoldModel>(*m_themeModel, *m_schemeModel);
    // The width is set first, but the setters below reset it when they change a value. Example: a
    // root source with a fixed drawer and width 250 gives a copy whose width is set to 250 and
    // then back to 0 by setFixedDrawer(true).
    copy->setDrawerWidth(m_drawerWidth);
    // A source that is not the root hands on false.
    copy->setFixedDrawer(m_rootScaffold ? m_fixedDrawer : false);
    // This is the source's effective value. The copy is still root at this point, so a changed
    // value is also written to the store before setRootScaffold(false) runs.
    copy->setFixedDrawerOnlyIcons(fixedDrawerOnlyIcons());
    copy->setRootScaffold(false);
    return copy;
}

void OrvScaffoldModel::_reset() {
    m_isSlideoutOpen = false;
    m_drawerWidth = 0;
    m_slideoutWidth = 0;
    // Unlike the setters, this notifies even when nothing changed.
    scheduleNotification();
}

void OrvScaffoldModel::dispose() {
    stopListening();
    // The listeners are removed before the base disposes, so no theme or scheme change reaches a
    // disposed model.
    OrvChangeNotifier::dispose();
}

void OrvScaffoldModel::ON_ThemeChanged() {
    _reset();
}

void OrvScaffoldModel::ON_SchemeChanged() {
    _reset();
}

void OrvScaffoldModel::scheduleNotification() {
    // Bound to the model: a notification still queued when the model goes is dropped.
    OrvMicrotaskQueue::schedule(this, [this] { notifyListeners(); });
}

void OrvScaffoldModel::stopListening() {
    // Zeroing the ids makes a second call do nothing, as happens when dispose runs and then the
    // destructor.
    if (m_themeListener != 0) {
        m_themeModel->removeListener(m_themeListener);
        m_themeListener = 0;
    }
    if (m_schemeListener != 0) {
        m_schemeModel->removeListener(m_schemeListener);
        m_schemeListener = 0;
    }
}

} // namespace tallyscope
