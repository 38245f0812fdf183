#pragma once

#include "state/orv_component.h"

#include <QList>

class QAction;
class QGridLayout;
class QLabel;

namespace tallyscope {

// A card over the whole dashboard listing the keyboard shortcuts, on a dimmed backdrop: a row
// per command, its keys and its text, which follow the command. It closes on Escape, F1, "?" or
// a click anywhere, and gives the focus back to where it was.
class ShortcutOverlay : public OrvComponent {
    Q_OBJECT

public:
    // Covers parent and follows its size; lists the commands in their order.
    ShortcutOverlay(QWidget* parent, const QList<QAction*>& commands);

    void open();
    void close();
    void toggle();
    bool isOpen() const { return isVisible(); }

    QWidget* card() const { return m_card; }
    // The key and the description of every row, in order.
    QList<QPair<QString, QString>> rows() const;

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refreshTexts();
    void refreshRows();

    QWidget* m_card;
    QLabel* m_title;
    QList<QAction*> m_commands;
    QList<QLabel*> m_keys;
    QList<QLabel*> m_descriptions;
    QPointer<QWidget> m_focusBefore;
};

} // namespace tallyscope
