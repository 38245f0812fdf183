/*
 * Builds one loading row as a horizontal line: a fixed-width label, then the bar and the error
 * text sharing one stretch, a gap, and a fixed-width right-aligned status. display is the only
 * path that writes progress into the widgets. It compares with the last shown state, so
 * visibility, text and colour change only when they differ. refreshColors derives the status
 * colour from the mark that display sets, and runs again on polish and on palette or style
 * changes.
 */
#include "screens/file_status_row.h"

#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/themes/orv_theme.h"
#include "l10n/fixed_texts.h"
#include "screens/file_status.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>

namespace tallyscope {

FileStatusRow::FileStatusRow(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(new OrvText(label))
    , m_bar(new OrvLinearProgressIndicator)
    , m_error(new OrvText(fixedText::fileError))
    , m_status(new OrvText) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label->setFixedWidth(labelWidth);
    row->addWidget(m_label);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    // The error text gets the same stretch as the bar, so whichever of the two is visible takes
    // the same place.
    row->addWidget(m_error, 1);
    row->addSpacing(gap);
    m_status->setFixedWidth(statusWidth);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_status);
    m_error->hide();
    // With m_shown still false, this first call sets both visibilities, which setProgress(0) would
    // skip since 0 equals m_progress.
    display(0);
    refreshColors();
}

void FileStatusRow::setProgress(double progress) {
    // An unchanged value returns at once, so repeated reports of the same fraction cost nothing.
    if (progress != m_progress) {
        display(progress);
    }
}

void FileStatusRow::display(double progress) {
    const bool failed = progress < 0;
    // m_progress counts as a failed state only once something has been shown.
    const bool wasFailed = m_shown && m_progress < 0;
    if (!m_shown || failed != wasFailed) {
        m_bar->setVisible(!failed);
        m_error->setVisible(failed);
    }
    m_progress = progress;
    m_shown = true;
    if (!failed) {
        // 0 passes no value, leaving the bar in its moving state; any reported share, e.g. 0.4,
        // sets it.
        m_bar->setValue(progress == 0 ? std::nullopt : std::optional<double>(progress));
    }
    const QString text = fileStatusText(progress);
    if (m_status->text() != text) {
        m_status->setText(text);
    }
    // For example, -1 gives failed, 1.0 or 1.2 gives done, and 0.999 gives none.
    const Mark mark = failed ? Mark::failed : progress >= 1 ? Mark::done : Mark::none;
    if (mark != m_mark) {
        m_mark = mark;
        refreshColors();
    }
}

void FileStatusRow::refreshColors() {
    const OrvStatusColors status = OrvTheme::of(this).status;
    // The error text always takes the danger colour; only the status colour depends on the mark.
    paintText(m_error, status.dangerMark);
    std::optional<QColor> color;
    if (m_mark == Mark::failed) {
        color = status.dangerMark;
    } else if (m_mark == Mark::done) {
        color = status.successMark;
    }
    // The status palette is touched only when the colour differs, which also keeps statusColor()
    // in line with what is painted.
    if (color != m_statusColor) {
        m_statusColor = color;
        paintText(m_status, color);
    }
}

bool FileStatusRow::event(QEvent* event) {
    // Polished once it is in the tree, under the theme it shows with.
    if (event->type() == QEvent::Polish) {
        refreshColors();
    }
    return QWidget::event(event);
}

void FileStatusRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshColors();
    }
    QWidget::changeEvent(event);
}

void FileStatusRow::paintText(QWidget* text, std::optional<QColor> color) {
    // Without a colour the label takes the theme's text colour from its parent again.
    if (!color) {
        text->setPalette(QPalette());
        // Clearing WA_SetPalette makes the label inherit its parent's palette again instead of
        // keeping an explicit one.
        text->setAttribute(Qt::WA_SetPalette, false);
        return;
    }
    QPalette colors = text->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // All three groups are set, so the colour holds when the window is inactive or the label
        // disabled.
        colors.setColor(group, QPalette::WindowText, *color);
    }
    text->setPalette(colors);
}

QString FileStatusRow::label() const {
    return m_label->text();
}

QString FileStatusRow::statusText() const {
    return m_status->text();
}

std::optional<QColor> FileStatusRow::statusColor() const {
    return m_statusColor;
}

bool FileStatusRow::showsError() const {
    // isVisibleTo(this) is relative to the row, so it is true even while the row itself is hidden.
    return m_error->isVisibleTo(this);
}

} // namespace tallyscope
