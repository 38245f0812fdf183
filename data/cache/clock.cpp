#include "data/cache/clock.h"

namespace tallyscope {

Clock::~Clock() = default;

} // namespace tallyscope
