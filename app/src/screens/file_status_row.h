#pragma once

#include <QColor>
#include <QWidget>

namespace tallyscope {

class OrvLinearProgressIndicator;
class OrvText;

// One row of the loading screen: the file name, a bar (moving until a share is reported) or
// "error", and the status. Made once; setProgress only touches what changed, so a stream of
// progress reports repaints the bar and nothing else. "error" and the failed and done marks take
// the theme's status colours for marks (dangerMark, successMark).
class FileStatusRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelWidth = 140;
    static constexpr int statusWidth = 36;
    static constexpr int gap = 8;

    explicit FileStatusRow(const QString& label, QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }

    QString label() const;
    QString statusText() const;
    // The colour of the status, nothing for the default text colour.
    std::optional<QColor> statusColor() const;
    bool showsError() const;
    OrvLinearProgressIndicator* bar() const { return m_bar; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Mark { none, done, failed };

    void display(double progress);
    // The status colours as the theme has them here.
    void refreshColors();
    static void paintText(QWidget* text, std::optional<QColor> color);

    double m_progress = 0;
    bool m_shown = false;
    OrvText* m_label;
    OrvLinearProgressIndicator* m_bar;
    OrvText* m_error;
    OrvText* m_status;
    Mark m_mark = Mark::none;
    std::optional<QColor> m_statusColor;
};

} // namespace tallyscope
