#pragma once

#include "core/error_severity.h"

#include <QWidget>

namespace tallyscope {

class OrvClickable;
class OrvText;

// One shown toast: a card with its text, filled by severity (see OrvToast), with text that
// reads on the fill. A click anywhere on it closes it at once.
class OrvToastEntry : public QWidget {
    Q_OBJECT

public:
    OrvToastEntry(const QString& text, Qt::Alignment alignment, ErrorSeverity severity,
                  QWidget* parent = nullptr);

    ErrorSeverity severity() const { return m_severity; }
    OrvText* label() const { return m_label; }
    OrvClickable* clickable() const { return m_clickable; }
    // The colours it paints with now.
    QColor background() const { return m_background; }
    QColor textColor() const;

    // Removes the toast now.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshColors();

    ErrorSeverity m_severity;
    OrvText* m_label;
    OrvClickable* m_clickable;
    QColor m_background;
    QColor m_border;
    bool m_dismissed = false;
    bool m_refreshing = false;
};

} // namespace tallyscope
