#include "frame/models/orv_scaffold_model.h"

#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/start_unawaited.h"
#include "frame/preferences/orv_preferences.h"
#include "state/orv_microtask_queue.h"

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvScaffoldModel, "OrvScaffoldModel")

namespace {

const QString onlyIconsKey = QStringLiteral("fixed.drawer.only.icons");

} // namespace

OrvScaffoldModel::OrvScaffoldModel(OrvCustomerThemeModel& themeModel,
                                   OrvCustomerSchemeModel& schemeModel)
    : _themeModel(&themeModel)
    , _schemeModel(&schemeModel) {
    _themeListener = _themeModel->addListener([this] { ON_ThemeChanged(); });
    _schemeListener = _schemeModel->addListener([this] { ON_SchemeChanged(); });
}

OrvScaffoldModel::~OrvScaffoldModel() {
    // A model deleted without dispose must not leave a listener that points at it.
    stopListening();
}

void OrvScaffoldModel::setFixedDrawer(bool value) {
    if (value == _fixedDrawer) {
        return;
    }
    _fixedDrawer = value;
    _drawerWidth = 0;
    scheduleNotification();
}

void OrvScaffoldModel::setFixedDrawerOnlyIcons(bool value) {
    if (value == _fixedDrawerOnlyIcons) {
        return;
    }
    _fixedDrawerOnlyIcons = value;
    _drawerWidth = 0;
    _slideoutWidth = 0;
    if (_rootScaffold) {
        startUnawaited(OrvPreferences::set(onlyIconsKey, value), lcOrvScaffoldModel(),
                       QStringLiteral("Storing the fixed drawer setting"));
    }
    scheduleNotification();
}

void OrvScaffoldModel::setIsSlideoutOpen(bool value) {
    _isSlideoutOpen = value;
}

void OrvScaffoldModel::setRootScaffold(bool value) {
    if (value == _rootScaffold) {
        return;
    }
    _rootScaffold = value;
    scheduleNotification();
}

void OrvScaffoldModel::setDrawerWidth(double value) {
    if (value == _drawerWidth) {
        return;
    }
    _drawerWidth = value;
    scheduleNotification();
}

void OrvScaffoldModel::setSlideoutWidth(double value) {
    if (value == _slideoutWidth) {
        return;
    }
    _slideoutWidth = value;
    scheduleNotification();
}

QCoro::Task<> OrvScaffoldModel::load() {
    const std::weak_ptr<bool> alive = _alive;
    QCoro::Task<std::optional<bool>> reading = OrvPreferences::getBool(onlyIconsKey);
    const std::optional<bool> stored = co_await reading;
    if (alive.expired() || isDisposed() || !stored) {
        co_return;
    }
    setFixedDrawerOnlyIcons(*stored);
}

std::unique_ptr<OrvScaffoldModel> OrvScaffoldModel::copyWith() const {
    auto copy = std::make_unique<OrvScaffoldModel>(*_themeModel, *_schemeModel);
    copy->setDrawerWidth(_drawerWidth);
    copy->setFixedDrawer(_rootScaffold ? _fixedDrawer : false);
    copy->setFixedDrawerOnlyIcons(fixedDrawerOnlyIcons());
    copy->setRootScaffold(false);
    return copy;
}

void OrvScaffoldModel::_reset() {
    _isSlideoutOpen = false;
    _drawerWidth = 0;
    _slideoutWidth = 0;
    scheduleNotification();
}

void OrvScaffoldModel::dispose() {
    stopListening();
    OrvChangeNotifier::dispose();
}

void OrvScaffoldModel::ON_ThemeChanged() {
    _reset();
}

void OrvScaffoldModel::ON_SchemeChanged() {
    _reset();
}

void OrvScaffoldModel::scheduleNotification() {
    OrvMicrotaskQueue::schedule([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            notifyListeners();
        }
    });
}

void OrvScaffoldModel::stopListening() {
    if (_themeListener != 0) {
        _themeModel->removeListener(_themeListener);
        _themeListener = 0;
    }
    if (_schemeListener != 0) {
        _schemeModel->removeListener(_schemeListener);
        _schemeListener = 0;
    }
}

} // namespace tallyscope
