#include "data/clock.h"

namespace tallyscope {

Clock::~Clock() = default;

} // namespace tallyscope
