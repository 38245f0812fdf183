/*
 * Lays a card over its parent listing commands' shortcuts, one grid row per command with its keys
 * in native text and its text, kept current through each action's changed(). open() remembers the
 * focused widget, rewrites the title, covers the parent and takes the focus. close() hides the
 * overlay and hands the focus back. While it is open, keys and clicks stay here: Escape, F1 or "?"
 * close it ahead of the window's shortcuts, any click closes it, and Tab cannot leave. An event
 * filter on the parent keeps it at the parent's size.
 */
#include "widgets/appbar/shortcut_overlay.h"

#include "l10n/orv_tallyscope_text.h"

#include <QAction>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcShortcutOverlay, "ShortcutOverlay")

bool closesOverlay(const QKeyEvent* key) {
    // event() and keyPressEvent share this test, so the keys taken from the window's shortcuts are
    // exactly the ones that close.
    return key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1 ||
           key->key() == Qt::Key_Question;
}

} // namespace

ShortcutOverlay::ShortcutOverlay(QWidget* parent, const QList<QAction*>& commands)
    : OrvComponent(parent)
    , m_card(new QWidget)
    , m_title(new QLabel)
    , m_commands(commands) {
    setObjectName(QStringLiteral("shortcutOverlay"));
    m_card->setObjectName(QStringLiteral("shortcutCard"));
    m_title->setProperty("orvTextStyle", QStringLiteral("large semiBold"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    column->addWidget(m_title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    // m_keys and m_descriptions grow in step with m_commands, so index i in each list refers to
    // the same row, and refreshRows relies on that.
    for (int row = 0; row < m_commands.size(); ++row) {
        auto* keyLabel = new QLabel;
        keyLabel->setObjectName(QStringLiteral("shortcutKey"));
        keyLabel->setProperty("orvTextStyle", QStringLiteral("mono"));
        auto* description = new QLabel;
        grid->addWidget(keyLabel, row, 0);
        grid->addWidget(description, row, 1);
        m_keys << keyLabel;
        m_descriptions << description;
        // A change to any one command refreshes every row, not only its own.
        connect(m_commands.at(row), &QAction::changed, this, &ShortcutOverlay::refreshRows);
    }
    // Fills the rows now, since changed() only reports later edits.
    refreshRows();
    column->addLayout(grid);
    auto* centre = new QVBoxLayout(this);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    // Starts hidden, so isOpen() is false until open().
    hide();
    // parent is dereferenced here and below, so it must not be null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

QList<QPair<QString, QString>> ShortcutOverlay::rows() const {
    QList<QPair<QString, QString>> result;
    for (int i = 0; i < m_keys.size(); ++i) {
        result.append({m_keys.at(i)->text(), m_descriptions.at(i)->text()});
    }
    return result;
}

void ShortcutOverlay::open() {
    if (isOpen()) {
        return;
    }
    // Saved before setFocus below, otherwise it would be the overlay itself; the QPointer turns
    // null if that widget is destroyed meanwhile.
    m_focusBefore = QApplication::focusWidget();
    refreshTexts();
    setGeometry(parentWidget()->rect());
    // Puts the overlay above siblings created after it, so it is not drawn under them.
    raise();
    show();
    setFocus(Qt::PopupFocusReason);
}

void ShortcutOverlay::close() {
    if (!isOpen()) {
        return;
    }
    hide();
    // Null when nothing had the focus or that widget was destroyed; the focus then stays where
    // hiding left it.
    if (m_focusBefore) {
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    }
}

void ShortcutOverlay::toggle() {
    if (isOpen()) {
        close();
    } else {
        open();
    }
}

void ShortcutOverlay::rebuild() {
    refreshTexts();
}

void ShortcutOverlay::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

bool ShortcutOverlay::event(QEvent* event) {
    // Its own keys close it, before the window's shortcuts see them (Escape clears filters).
    if (event->type() == QEvent::ShortcutOverride &&
        closesOverlay(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return OrvComponent::event(event);
}

bool ShortcutOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Follows the parent's size even while hidden, and returns the base result so the resize still
    // reaches the parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return OrvComponent::eventFilter(watched, event);
}

void ShortcutOverlay::keyPressEvent(QKeyEvent* event) {
    if (closesOverlay(event)) {
        close();
        return;
    }
    // Tab and every other key stay here while the card is open.
    event->accept();
}

void ShortcutOverlay::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press does not propagate to the parent; a click on the card closes the
    // overlay too.
    event->accept();
    close();
}

bool ShortcutOverlay::focusNextPrevChild(bool) {
    // Nothing on the card takes the focus, and nothing below it may while it is open.
    return true;
}

void ShortcutOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor backdrop = palette().color(QPalette::Shadow);
    // 40 % of the palette's Shadow colour over the whole area dims what lies beneath.
    backdrop.setAlphaF(0.4F);
    painter.fillRect(rect(), backdrop);
    // The card in the theme's card colours (the palette's Light and Mid roles).
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Light));
    // The half-pixel inset puts the 1-pixel pen on pixel centres, inside the card's rectangle,
    // with corners of radius 8.
    painter.drawRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void ShortcutOverlay::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        // If reading throws, the title and accessible name keep their previous values.
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_title->setText(texts.keyboardShortcuts());
        setAccessibleName(texts.keyboardShortcuts());
    } catch (const std::exception& e) {
        qCCritical(lcShortcutOverlay).noquote() << "Reading the shortcut texts failed:" << e.what();
    }
}

void ShortcutOverlay::refreshRows() {
    for (int row = 0; row < m_commands.size(); ++row) {
        QStringList keys;
        for (const QKeySequence& key : m_commands.at(row)->shortcuts()) {
            // A command with two shortcuts shows something like "Ctrl+F, F3", and one with none
            // leaves the key cell empty.
            keys << key.toString(QKeySequence::NativeText);
        }
        m_keys.at(row)->setText(keys.join(QStringLiteral(", ")));
        m_descriptions.at(row)->setText(m_commands.at(row)->text());
    }
}

} // namespace tallyscope
