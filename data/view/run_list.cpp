/*
 * Defines RunList's virtual destructor out of line, as the default.
 */
#include "data/view/run_list.h"

namespace tallyscope {

RunList::~RunList() = default;

} // namespace tallyscope
