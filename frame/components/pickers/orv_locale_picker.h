#pragma once

#include "frame/components/form/orv_select.h"
#include "frame/models/orv_locale_info.h"
#include "state/orv_component.h"

namespace tallyscope {

// Chooses the language: a select of the locale model's entries (Nederlands, English) showing
// the current one. A choice sets the model's locale and stores it as the "userlocale" cookie
// through the application service (not awaited; a failed store is logged), so the next start
// speaks the same language. Then no widget keeps the keyboard focus, so the field does not stay
// focused once its pop-up has closed.
class OrvLocalePicker : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvLocalePicker(QWidget* parent = nullptr);

    // The select, once the picker is in the tree.
    OrvSelect<OrvLocaleInfo>* select() const;
};

} // namespace tallyscope
