#pragma once

#include "state/orv_change_notifier.h"

namespace tallyscope {

// An observable model without state of its own; the root provides one.
class OrvFormFieldModel : public OrvChangeNotifier {
    Q_OBJECT
};

} // namespace tallyscope
