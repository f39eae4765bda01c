// Forcing written files onto the disk: what the crash-safe writes need
// between writing a temporary file and renaming it over the old one, so that
// a power cut can never leave a renamed but empty file.
#pragma once

#include <string>

namespace platform {

// Pushes the file's contents to the disk; false when it cannot be opened or
// synced.
bool SyncFile(const std::string& path);

// Pushes a folder's entries (a rename in it) to the disk; best effort.
void SyncFolder(const std::string& path);

}  // namespace platform
