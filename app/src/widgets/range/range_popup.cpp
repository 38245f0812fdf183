#include "widgets/range/range_popup.h"

#include "data/aggregates/range_selection.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar_theme_modifier.h"
#include "l10n/orv_tallyscope_text.h"
#include "state/orv_component.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcRangePopup, "RangePopup")

// Between the picker and the pop-up.
constexpr int offset = 4;
constexpr int padding = 12;
constexpr int spacing = 12;

// The calendar's own size hint leaves out the style sheet's padding of the dates, and its view
// squeezes the weeks to fit, cutting off the last one: it gets the height every row needs.
void fitWeeks(QCalendarWidget* calendar) {
    calendar->ensurePolished();
    auto* table = calendar->findChild<QTableView*>();
    if (table == nullptr || table->model() == nullptr) {
        return;
    }
    table->ensurePolished();
    // QTableView hides sizeHintForRow; QAbstractItemView offers it.
    const QAbstractItemView* view = table;
    const int rows = table->model()->rowCount();
    int needed = 2 * table->frameWidth();
    for (int row = 0; row < rows; ++row) {
        needed +=
            std::max(view->sizeHintForRow(row), table->verticalHeader()->minimumSectionSize());
    }
    const auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    calendar->setMinimumHeight((bar != nullptr ? bar->sizeHint().height() : 0) + needed);
}

QCalendarWidget* makeCalendar(const QString& name, std::int64_t day) {
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(name);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(dateOfDay(day));
    return calendar;
}

} // namespace

RangePopup::RangePopup(DayRange initial, QWidget* picker)
    : QFrame(picker, Qt::Popup | Qt::FramelessWindowHint)
    , m_from(makeCalendar(QStringLiteral("rangeFrom"), initial.first))
    , m_to(makeCalendar(QStringLiteral("rangeTo"), initial.last))
    , m_fromLabel(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::small}}))
    , m_toLabel(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::small}}))
    , m_okText(new OrvText)
    , m_cancelText(new OrvText) {
    // A window does not take its parent's palette unless asked to.
    setAttribute(Qt::WA_WindowPropagation);
    // A click outside only closes the pop-up; a click on the picker must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setAttribute(Qt::WA_DeleteOnClose);

    m_to->setMinimumDate(m_from->selectedDate());
    connect(m_from, &QCalendarWidget::selectionChanged, this,
            [this] { m_to->setMinimumDate(m_from->selectedDate()); });
    // Double-clicking or Enter on a day of the last calendar confirms.
    connect(m_to, &QCalendarWidget::activated, this, [this] { accept(); });

    m_cancel = new OrvButton(m_cancelText,
                             {.mode = OrvButtonMode::outline, .onPressed = [this] { close(); }});
    m_cancel->setObjectName(QStringLiteral("rangeCancel"));
    m_ok = new OrvButton(m_okText,
                         {.mode = OrvButtonMode::primary, .onPressed = [this] { accept(); }});
    m_ok->setObjectName(QStringLiteral("rangeOk"));

    auto* surface = new QFrame;
    surface->setObjectName(QStringLiteral("orvSelectPopup"));
    auto* grid = new QGridLayout(surface);
    grid->setContentsMargins(padding, padding, padding, padding);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing / 2);
    grid->addWidget(m_fromLabel, 0, 0);
    grid->addWidget(m_toLabel, 0, 1);
    grid->addWidget(m_from, 1, 0);
    grid->addWidget(m_to, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(spacing / 2);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    grid->addLayout(buttons, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OrvAppBarThemeModifier(surface, OrvWidgetContext::appbar));
    refreshTexts();
}

DayRange RangePopup::days() const {
    const std::int64_t first = dayOfDate(m_from->selectedDate());
    return {first, std::max(first, dayOfDate(m_to->selectedDate()))};
}

void RangePopup::showBelow(QWidget* anchor) {
    // The theme (and with it every size) must be in place before measuring.
    OrvComponent::mountTree(this);
    ensurePolished();
    for (QCalendarWidget* calendar : {m_from, m_to}) {
        fitWeeks(calendar);
    }
    adjustSize();
    const QSize size = sizeHint();
    QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height() + offset));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Right-aligned with the anchor when it would run off the screen's right edge.
        if (place.x() + size.width() > available.right()) {
            place.setX(anchor->mapToGlobal(QPoint(anchor->width(), 0)).x() - size.width());
        }
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() - size.width())));
    }
    setGeometry(QRect(place, size));
    show();
    m_from->setFocus(Qt::PopupFocusReason);
}

void RangePopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        refreshTexts();
    }
    QFrame::changeEvent(event);
}

void RangePopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void RangePopup::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(parentWidget());
        m_fromLabel->setText(texts.rangeFrom());
        m_toLabel->setText(texts.rangeTo());
        m_from->setAccessibleName(texts.rangeFrom());
        m_to->setAccessibleName(texts.rangeTo());
        m_okText->setText(texts.ok());
        m_cancelText->setText(texts.cancel());
    } catch (const std::exception& e) {
        qCCritical(lcRangePopup).noquote() << "Reading the range texts failed:" << e.what();
    }
}

void RangePopup::accept() {
    const DayRange picked = days();
    // A receiver may replace the picker; the pop-up closes first (it is deleted later).
    close();
    Q_EMIT chosen(picked);
}

} // namespace tallyscope
