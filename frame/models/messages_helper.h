#pragma once

#include <QCoro/QCoroTask>

namespace tallyscope {

// Loads the translated messages of a newly chosen locale. The program has no message catalogue,
// so loading completes at once.
class MessagesHelper {
public:
    QCoro::Task<> initializeMessages() { co_return; }
};

} // namespace tallyscope
