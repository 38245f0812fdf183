#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

namespace tallyscope {

class OrvToastEntry;

// The toasts of one host widget: stacked at its bottom right, the newest lowest, kept in place
// when the host is resized. Each closes after its time; the ones left close up.
class OrvToastOverlay : public QObject {
    Q_OBJECT

public:
    // Distance from the host's edges and between toasts, and the widest a toast gets.
    static constexpr int margin = 16;
    static constexpr int spacing = 8;
    static constexpr int maxWidth = 360;

    // The overlay of host, made at the first use (a child of host).
    static OrvToastOverlay* of(QWidget* host);

    QWidget* host() const { return m_host; }
    // The toasts shown now, oldest first.
    QList<OrvToastEntry*> entries() const;

    // Shows entry (taking it over) until duration has passed or it is closed.
    void add(OrvToastEntry* entry, std::chrono::milliseconds duration);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OrvToastOverlay(QWidget* host);

    void layoutEntries();

    QWidget* m_host;
    // As widgets: an entry is still told apart while it is destroyed (its `destroyed` comes from
    // ~QWidget), when it is no longer an OrvToastEntry.
    QList<QPointer<QWidget>> m_entries;
};

} // namespace tallyscope
