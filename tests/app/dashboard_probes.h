#pragma once

#include "frame/components/display/orv_text.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "widgets/stat_card.h"
#include "widgets/summary_row.h"

#include <QStringList>
#include <QWidget>

namespace tallyscope::testing {

// "<label>=<value>" of every card of the summary, in order.
inline QStringList cardTexts(const SummaryRow& row) {
    QStringList texts;
    for (const StatCard* card : row.cards()) {
        texts << card->label() + u'=' + card->value();
    }
    return texts;
}

// "<severity>: <text>" of every toast shown in the window.
inline QStringList toastTexts(const QWidget& window) {
    QStringList shown;
    for (const OrvToastEntry* entry : window.findChildren<OrvToastEntry*>()) {
        shown << toString(entry->severity()) + QStringLiteral(": ") + entry->label()->text();
    }
    return shown;
}

} // namespace tallyscope::testing
