// The data tool's command for clip files: describe one as stored, and
// optionally export its images for artists to look at.
#pragma once

#include "tool.h"

namespace data_tool {

// clip FILE [--export DIR]
int RunClip(Args args);

}  // namespace data_tool
