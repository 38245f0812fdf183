#include "widgets/export/export_button.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "l10n/orv_tallyscope_text.h"

#include <QAction>
#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcExportButton, "ExportButton")

} // namespace

ExportButton::ExportButton(Action exportCsv, Action exportDashboardPng, QWidget* parent)
    : OrvComponent(parent)
    , m_button(OrvButton::icon(OrvIcons::download, [this] { openMenu(); }))
    , m_tooltip(new OrvTooltip(QString(), m_button))
    , m_menu(new QMenu(this))
    , m_csv(m_menu->addAction(QString()))
    , m_dashboardPng(m_menu->addAction(QString())) {
    setObjectName(QStringLiteral("export"));
    m_button->setObjectName(QStringLiteral("exportButton"));
    connect(m_csv, &QAction::triggered, this, std::move(exportCsv));
    connect(m_dashboardPng, &QAction::triggered, this, std::move(exportDashboardPng));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ExportButton::openMenu() {
    if (m_menu->isVisible()) {
        return;
    }
    refreshTexts();
    // Not exec(): the menu must not hold a nested event loop while the window goes on.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    m_menu->setActiveAction(m_csv);
}

void ExportButton::rebuild() {
    refreshTexts();
}

void ExportButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

void ExportButton::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_tooltip->setText(texts.exportAction());
        m_button->control()->setAccessibleName(texts.exportAction());
        m_menu->setTitle(texts.exportAction());
        m_csv->setText(texts.exportCsv());
        m_dashboardPng->setText(texts.exportDashboardPng());
    } catch (const std::exception& e) {
        qCCritical(lcExportButton).noquote() << "Reading the export texts failed:" << e.what();
    }
}

} // namespace tallyscope
