// Previews (being written).
#include "preview.h"

namespace art {

bool WritePreviews(const std::string& dataDir, const std::string& outDir, std::string& error) {
  error = dataDir + " -> " + outDir + ": previews are not available yet";
  return false;
}

}  // namespace art
