#include "module1.h"

namespace Module1 {

std::optional<int> HeadingLevel;

}  // namespace Module1
