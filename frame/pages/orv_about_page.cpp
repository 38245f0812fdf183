#include "frame/pages/orv_about_page.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/l10n/orv_ui_text.h"
#include "frame/licenses/orv_license_source.h"
#include "frame/models/start_unawaited.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/close_on_escape.h"
#include "frame/pages/orv_license_detail.h"
#include "frame/pages/orv_license_list_model.h"
#include "frame/pages/orv_license_tile_delegate.h"
#include "state/orv_tree_guard.h"

#include <QEvent>
#include <QListView>
#include <QLoggingCategory>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcOrvAboutPage, "OrvAboutPage")

OrvText* optionalText(const QString& text, OrvText::Settings settings) {
    auto* label = new OrvText(text, std::move(settings));
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

OrvAboutPage::OrvAboutPage(OrvAboutInfo info, QWidget* parent)
    : OrvComponent(parent)
    , m_info(std::move(info))
    , m_entries(new OrvLicenseListModel(this))
    , m_infoCard(new OrvCard)
    , m_licenseCard(new OrvCard)
    , m_list(new QListView)
    , m_body(new QWidget) {
    const QString name = m_info.applicationName;
    // The name is copied so the lambda does not depend on m_info, and the text is looked up
    // through the widget it is shown in.
    m_title = new OrvText(
        [name](const QWidget* context) { return OrvUiText::of(context).aboutApplication(name); },
        {});
    const QString version = m_info.version;
    m_version = new OrvText(
        [version](const QWidget* context) {
            // With version "1.2", the label reads the localised version word, a space, then 1.2;
            // an empty version yields no text.
            return version.isEmpty() ? QString()
                                     : OrvUiText::of(context).version() + u' ' + version;
        },
        {.style = {OrvTypography::Style::textMuted}});
    m_version->setVisible(!version.isEmpty());

    auto* infoContent = new QWidget;
    auto* infoColumn = new QVBoxLayout(infoContent);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->addWidget(m_version);
    infoColumn->addWidget(optionalText(m_info.description, {}));
    infoColumn->addWidget(optionalText(
        m_info.copyright,
        {.style = {OrvTypography::Style::textSmall, OrvTypography::Style::textMuted}}));
    m_infoCard->setObjectName(QStringLiteral("orvAboutInfo"));
    m_infoCard->setTitle(name);
    m_infoCard->setContent(infoContent);

    m_list->setObjectName(QStringLiteral("orvLicenseList"));
    m_list->setModel(m_entries);
    // The delegate is parented to the list, so it is deleted with the list.
    m_list->setItemDelegate(new OrvLicenseTileDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A click opens the row that was clicked.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { openLicense(index.row()); });
    // Enter on the current entry; a style that opens on one click already did on the click.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        // With single-click activation, one click emits both clicked and activated. Skipping
        // activated while the mouse is over the list keeps a click from opening the licence twice,
        // while Enter still opens it.
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr,
                                        m_list) ||
            !m_list->underMouse()) {
            openLicense(index.row());
        }
    });
    m_licenseCard->setObjectName(QStringLiteral("orvAboutLicenses"));
    m_licenseCard->setTitle(
        [](const QWidget* context) { return OrvUiText::of(context).licenses(); });
    m_licenseCard->setContent(m_list);

    auto* body = m_body;
    body->setObjectName(QStringLiteral("orvAboutBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_infoCard);
    // Stretch 1 gives the licence card all spare height.
    column->addWidget(m_licenseCard, 1);

    // The back callback may outlive the page; the QPointer makes it do nothing once the page is
    // deleted.
    QPointer<OrvAboutPage> self(this);
    auto* back = OrvButton::icon(OrvIcons::navigateBack, [self] {
        if (self) {
            if (OrvNavigator* navigator = OrvNavigator::of(self)) {
                navigator->pop();
            }
        }
    });
    back->setObjectName(QStringLiteral("orvAboutBack"));
    closeOnEscape(this, back);
    m_scaffold = new OrvScaffold(body, {new OrvAppBar(m_title, {back})});
    setView(m_scaffold);
}

void OrvAboutPage::initState() {
    // The page is passed as a raw pointer, and loadLicenses guards it across the await.
    startUnawaited(loadLicenses(this), lcOrvAboutPage(), QStringLiteral("loadLicenses"));
}

QCoro::Task<> OrvAboutPage::loadLicenses(OrvAboutPage* page) {
    const OrvTreeGuard<OrvAboutPage> guard(page);
    // The source is looked up from the page before suspending, while the page is certainly alive.
    QCoro::Task<QList<OrvPackageLicense>> reading = OrvLicenseSource::of(page).packages();
    QList<OrvPackageLicense> packages = co_await reading;
    // Left before the reading ended: the result is dropped.
    if (!guard) {
        co_return;
    }
    // After the await, the page is reached only through guard, never through the page pointer,
    // which may be dangling by then.
    guard->m_entries->setPackages(std::move(packages));
    guard->m_loaded = true;
}

void OrvAboutPage::openLicense(int row) {
    // A row outside the model, such as one from a stale index, is ignored.
    if (row < 0 || row >= m_entries->rowCount()) {
        return;
    }
    // This is a reference into the model; its fields are copied into the route argument before the
    // push can change anything.
    const OrvPackageLicense& package = m_entries->package(row);
    OrvNavigator* navigator = OrvNavigator::of(this);
    if (navigator == nullptr) {
        qCCritical(lcOrvAboutPage) << "No navigator above the about page";
        return;
    }
    // Runs from the list's signals, which an exception must not pass.
    try {
        // A route map without "/license", or a failing builder, throws here and is logged below.
        navigator->pushNamed(QStringLiteral("/license"),
                             OrvLicenseDetail{package.packageName, package.paragraphs});
    } catch (const std::exception& e) {
        qCCritical(lcOrvAboutPage).noquote() << "Opening the licence failed:" << e.what();
    }
}

void OrvAboutPage::rebuild() {
    // Rebuilding only reapplies the insets from the current padding scheme.
    refreshInsets();
}

void OrvAboutPage::changeEvent(QEvent* event) {
    // A style change may change the scheme's padding, so the insets are read again.
    if (event->type() == QEvent::StyleChange && isMounted()) {
        refreshInsets();
    }
    OrvComponent::changeEvent(event);
}

void OrvAboutPage::refreshInsets() {
    // The padding is rounded to whole pixels: 12.5 gives an inset of 13 on every side and as the
    // spacing between the cards.
    const int inset = static_cast<int>(std::lround(paddingScheme(this)->padding()));
    QLayout* column = m_body->layout();
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(inset);
}

} // namespace tallyscope
