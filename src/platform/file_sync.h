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

// An advisory lock on a folder, held from construction to destruction, so
// that two programs reading, merging and rewriting a file in it take turns.
// Waits at most `waitMs` for another holder; Held() is false when the lock
// could not be had in time or the system cannot lock folders, and the
// caller then goes on unguarded rather than hang.
class FolderLock {
 public:
  FolderLock(const std::string& folder, int waitMs);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace platform
