// File syncing on POSIX systems and on Windows.
#include "platform/file_sync.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace platform {

bool SyncFile(const std::string& path) {
#if defined(_WIN32)
  // _commit needs a descriptor opened for writing, so the file is opened read-write although
  // nothing is written here.
  const int fd = _open(path.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return false;
  const bool ok = _commit(fd) == 0;
  _close(fd);
  return ok;
#else
  // fsync works on the file rather than on the descriptor that wrote it, so a fresh read-only one
  // will do.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
#endif
}

void SyncFolder(const std::string& path) {
#if !defined(_WIN32)
  // An empty path means the current folder, as it does for FolderLock.
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)path;  // renames are durable once the call returns
#endif
}

FolderLock::FolderLock(const std::string& folder, int waitMs) {
#if !defined(_WIN32)
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // LOCK_NB makes flock return at once, which lets the loop keep its own deadline. The attempt
    // comes before the clock check, so a waitMs of 0 still gets one try.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    // Giving up leaves fd_ open without the lock; the destructor closes it.
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
#else
  (void)folder;
  (void)waitMs;
#endif
}

FolderLock::~FolderLock() {
#if !defined(_WIN32)
  // Closing the descriptor also releases the lock.
  if (fd_ >= 0) ::close(fd_);
#endif
}

}  // namespace platform
