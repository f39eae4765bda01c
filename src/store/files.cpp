// Whole-file reading and crash-safe replacing.
#include "store/files.h"

#include "platform/file_sync.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace store {
namespace {

// A name no other writer in this folder is using: the target's name with a
// per-process, per-call suffix. Two programs writing the same file at once
// (the game and a tool) then never share a temporary file.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path) {
  static std::atomic<uint64_t> counter{0};
  uint64_t stamp = static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t unique = stamp ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                    reinterpret_cast<uintptr_t>(&counter);
  std::filesystem::path temporary = path;
  // Built piece by piece: GCC 12 warns falsely (-Wrestrict) about
  // "." + std::string at -O3.
  std::string suffix(1, '.');
  suffix += std::to_string(unique % 100000000ull);
  suffix += ".tmp";
  temporary += suffix;
  return temporary;
}

}  // namespace

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data;
  char chunk[10240];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return false;
  bytes = std::move(data);
  return true;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* why) {
  std::filesystem::path temporary = TemporaryNameFor(path);
  const auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  };
  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail(errno ? std::strerror(errno) : "cannot create a file there");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const int writeError = errno;
    out.close();
    if (!out) return fail(writeError ? std::strerror(writeError) : "cannot write the file");
    if (!platform::SyncFile(temporary.string())) return fail("cannot sync the file to the disk");
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) return fail(error.message());
  platform::SyncFolder(path.parent_path().string());
  return true;
}

}  // namespace store
