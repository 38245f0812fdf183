#include "frame/pages/close_on_escape.h"

#include "frame/components/control/orv_button.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>

namespace tallyscope {

void closeOnEscape(QWidget* page, OrvButton* back) {
    // A window shortcut: Qt offers it only while the page is visible, so the page below a
    // pushed one, hidden by the navigator, does not take the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    QObject::connect(escape, &QShortcut::activated, back, [button = QPointer<OrvButton>(back)] {
        if (button && button->control()) {
            button->control()->click();
        }
    });
}

} // namespace tallyscope
