// The data tool's commands for enciphered files, configuration texts and
// score tables. Each takes the arguments after its name and returns the
// process exit status.
#pragma once

#include "tool.h"

namespace data_tool {

// encipher KEY IN OUT
int RunEncipher(Args args);
// decipher KEY IN OUT
int RunDecipher(Args args);
// config [--key KEY] FILE
int RunConfig(Args args);
// scores FILE
int RunScores(Args args);

}  // namespace data_tool
