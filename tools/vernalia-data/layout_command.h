// The data tool's preview of marked-up text: how the game lays a text out
// in a box of a given width, as one JSON line, and optionally a picture of
// it. Writers of the help text use it to check their pages.
#pragma once

#include "tool.h"

namespace data_tool {

// layout --width W [--size PT] [--bold] [--align CODE] [--key KEY] FILE
//        [--render OUT.png --height H]
int RunLayout(Args args);

}  // namespace data_tool
