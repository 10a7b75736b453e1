#pragma once

#include <optional>

namespace Module1 {

// The heading level chosen in the toolbox, 1 to 6; empty until one is chosen. Kept for the whole run.
extern std::optional<int> HeadingLevel;

}  // namespace Module1
