/*
 * Keeps one overlay object per host, found as a direct child of the host and made on first use.
 * add reparents an entry to the host, arms a single-shot timer that dismisses it, and lays the
 * entries out again. layoutEntries stacks the visible entries upward from the host's bottom-right
 * corner. The layout runs again on each add, on each entry's destruction and on each host resize,
 * which an event filter on the host catches.
 */
#include "frame/components/overlay/orv_toast_overlay.h"

#include "frame/components/overlay/orv_toast_entry.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tallyscope {

OrvToastOverlay::OrvToastOverlay(QWidget* host)
    : QObject(host)
    , m_host(host) {
    host->installEventFilter(this);
}

OrvToastOverlay* OrvToastOverlay::of(QWidget* host) {
    // Searching direct children only keeps an overlay of a nested widget from being taken for this
    // host's own.
    if (auto* overlay = host->findChild<OrvToastOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        return overlay;
    }
    return new OrvToastOverlay(host);
}

QList<OrvToastEntry*> OrvToastOverlay::entries() const {
    QList<OrvToastEntry*> shown;
    for (const QPointer<QWidget>& entry : m_entries) {
        if (auto* toast = qobject_cast<OrvToastEntry*>(entry.data()); toast && toast->isVisible()) {
            shown << toast;
        }
    }
    return shown;
}

void OrvToastOverlay::add(OrvToastEntry* entry, std::chrono::milliseconds duration) {
    entry->setParent(m_host);
    m_entries << entry;
    // Because the entry owns the timer, a toast closed early takes its timer with it.
    auto* timer = new QTimer(entry);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, entry, &OrvToastEntry::dismiss);
    timer->start(duration);
    // The ones left close up as soon as one is gone.
    connect(entry, &QObject::destroyed, this, [this](QObject* gone) {
        // Drops the destroyed entry, and layoutEntries then closes the gap.
        m_entries.removeIf([gone](const QPointer<QWidget>& kept) { return kept.data() == gone; });
        layoutEntries();
    });
    entry->show();
    entry->raise();
    layoutEntries();
}

void OrvToastOverlay::layoutEntries() {
    // Entries hidden by dismiss but not yet deleted take no place.
    m_entries.removeIf(
        [](const QPointer<QWidget>& entry) { return entry.isNull() || entry->isHidden(); });
    // For example, a host 500 wide gives min(360, 468) = 360, a host 200 wide gives 168, and a
    // host narrower than 32 gives 0.
    const int width = std::max(0, std::min(maxWidth, m_host->width() - 2 * margin));
    int bottom = m_host->height() - margin;
    // Goes from newest to oldest, so the newest sits lowest. For example, a host 600 high with two
    // entries 50 high puts the newest at y 534 and the older at y 476.
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        QWidget* entry = it->data();
        // Polishing first lets the entry set its padding before its height is read.
        entry->ensurePolished();
        const int height =
            entry->hasHeightForWidth() ? entry->heightForWidth(width) : entry->sizeHint().height();
        entry->setGeometry(m_host->width() - margin - width, bottom - height, width, height);
        entry->raise();
        bottom -= height + spacing;
    }
}

bool OrvToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize) {
        layoutEntries();
    }
    // Returns the base result, so the resize still reaches the host.
    return QObject::eventFilter(watched, event);
}

} // namespace tallyscope
