#pragma once

#include "frame/themes/orv_typography.h"

#include <QLabel>
#include <QList>

#include <functional>
#include <optional>

namespace tallyscope {

// A text of the frame, always plain (never read as markup, so names from data show as they
// are). Its styles from the type scale reach it through the style sheet (the "text styles"
// section matches its orvTextStyle property), so it renders in Geist at the theme's sizes.
// A no-wrap text stays on one line and, when it is wider than its space, fades out at the end
// instead of being cut or elided.
class OrvText : public QLabel {
    Q_OBJECT

public:
    // Reads the text at the widget's place in the tree, typically from a text set; read again
    // on every language change.
    using TextSource = std::function<QString(const QWidget* context)>;

    struct Settings {
        // Merged in order; later styles win where they set the same thing.
        QList<OrvTypography::Style> style = {};
        // Nothing wraps.
        std::optional<bool> softWrap = std::nullopt;
        bool noWrap = false;
        std::optional<int> maxLines = std::nullopt;
    };

    explicit OrvText(const QString& text = {}, QWidget* parent = nullptr);
    OrvText(const QString& text, Settings settings, QWidget* parent = nullptr);
    OrvText(TextSource source, Settings settings, QWidget* parent = nullptr);

    // One line that fades out at the end when it does not fit.
    static OrvText* nowrap(const QString& text, QWidget* parent = nullptr);

    void setTextSource(TextSource source);

    const Settings& settings() const { return m_settings; }
    void setStyle(QList<OrvTypography::Style> style);
    // Whether the text is wider than its space and so fades out (no-wrap texts only).
    bool fadesOut() const;
    // The width of the fade at the end, in pixels.
    int fadeWidth() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void readText();
    void applyMaxLines();

    Settings m_settings;
    TextSource m_source;
};

} // namespace tallyscope
