/*
 * Shows, in one row, a warning chip for years served from an older cached copy, then the local
 * time of the last load. The setters only store their value and schedule a rebuild, which restyles
 * both labels and rewrites their texts. After mounting, a language change rewrites only the texts,
 * and a palette or style change only the colours. Texts come from OrvTallyscopeText for this
 * widget. The load time goes through the default QLocale, and the copies' days through the locale
 * of the texts.
 */
#include "widgets/appbar/freshness_indicator.h"

#include "frame/themes/orv_theme.h"
#include "l10n/orv_tallyscope_text.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcFreshnessIndicator, "FreshnessIndicator")

QDateTime localTimeOf(std::int64_t utcMicros) {
    // Integer division turns microseconds into milliseconds and drops the rest: 1700000000123456
    // µs gives 1700000000123 ms.
    return QDateTime::fromMSecsSinceEpoch(utcMicros / 1000).toLocalTime();
}

// "15 Dec" / "15 dec": the day and the month's short name in the texts' language, without the
// full stop some languages put after an abbreviation.
QString dayText(std::int64_t utcMicros, const QLocale& locale) {
    QString text = locale.toString(localTimeOf(utcMicros).date(), QStringLiteral("d MMM"));
    // Only one trailing full stop is cut, so "15 déc." becomes "15 déc".
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

} // namespace

FreshnessIndicator::FreshnessIndicator(QWidget* parent)
    : OrvComponent(parent)
    , m_updated(new QLabel)
    , m_chip(new QLabel) {
    setObjectName(QStringLiteral("freshness"));
    m_updated->setObjectName(QStringLiteral("updated"));
    m_chip->setObjectName(QStringLiteral("staleChip"));
    m_updated->setProperty("orvTextStyle", QStringLiteral("small"));
    m_chip->setProperty("orvTextStyle", QStringLiteral("small"));
    // Stays hidden until showTexts finds at least one stale copy.
    m_chip->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The chip is added first, so it sits to the left of the time.
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    row->addWidget(m_updated, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FreshnessIndicator::setLoadedAt(std::optional<std::int64_t> utcMicros) {
    m_loadedAt = utcMicros;
    scheduleRebuild();
}

void FreshnessIndicator::setStaleCopies(StaleCopies copies) {
    m_staleCopies = std::move(copies);
    scheduleRebuild();
}

void FreshnessIndicator::rebuild() {
    refreshLook();
    refresh();
}

void FreshnessIndicator::changeEvent(QEvent* event) {
    // Before mounting, events only reach the base class, and rebuild() later does the whole work.
    if (isMounted()) {
        if (event->type() == QEvent::LanguageChange) {
            refresh();
        } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
            refreshLook();
        }
    }
    OrvComponent::changeEvent(event);
}

void FreshnessIndicator::refresh() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        showTexts(OrvTallyscopeText::of(this));
    } catch (const std::exception& e) {
        qCCritical(lcFreshnessIndicator).noquote()
            << "Reading the freshness texts failed:" << e.what();
    }
}

void FreshnessIndicator::showTexts(const OrvTallyscopeText& texts) {
    const QLocale locale(texts.localeName());
    // With no load time the label is hidden and keeps whatever text it had before.
    m_updated->setVisible(m_loadedAt.has_value());
    if (m_loadedAt) {
        const QString time =
            QLocale().toString(localTimeOf(*m_loadedAt).time(), QLocale::ShortFormat);
        m_updated->setText(texts.updatedAt(time));
        m_updated->setToolTip(QLocale().toString(localTimeOf(*m_loadedAt), QLocale::LongFormat));
    }
    m_chip->setVisible(!m_staleCopies.isEmpty());
    if (!m_staleCopies.isEmpty()) {
        QList<QPair<int, QString>> copies;
        for (auto it = m_staleCopies.cbegin(); it != m_staleCopies.cend(); ++it) {
            // Each entry's int key is paired with the day of its copy in the texts' locale, in the
            // container's own iteration order.
            copies.append({it.key(), dayText(it.value(), locale)});
        }
        const QString text = texts.offlineCopies(copies);
        m_chip->setText(text);
        m_chip->setToolTip(texts.offlineCopiesHint());
        m_chip->setAccessibleName(text);
        m_chip->setAccessibleDescription(texts.offlineCopiesHint());
    }
    // With a Fixed size policy the widget must be resized to its new hint, and its layout told
    // that the hint changed.
    adjustSize();
    updateGeometry();
}

void FreshnessIndicator::refreshLook() {
    const OrvThemeData theme = OrvTheme::of(this);
    QPalette palette = m_updated->palette();
    // Only the time label's palette changes, because the chip takes its colours from the style
    // sheet below.
    palette.setColor(QPalette::WindowText, theme.colorScheme->mutedForeground());
    m_updated->setPalette(palette);
    // Filled with the warning colour itself, with dark text: a light, saturated fill that reads
    // on the app bar's colour in both modes.
    m_chip->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 2px 8px;"
                       " color: %2; }")
            .arg(theme.status.warning.name(QColor::HexArgb),
                 theme.status.warningForeground.name(QColor::HexArgb)));
}

} // namespace tallyscope
