// Small fixtures of the sound tests: wave file images built byte by byte,
// files in the test's scratch folder, and waiting for the music thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace soundtest {

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct WaveSpec {
  int tag = 1;
  int channels = 1;
  int rate = 22050;
  int bits = 16;
};

// The format chunk: "fmt ", its size 16, and the 16-byte record.
inline void PutFormat(std::vector<uint8_t>& out, const WaveSpec& spec) {
  PutTag(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, static_cast<uint32_t>(spec.tag));
  PutLe16(out, static_cast<uint32_t>(spec.channels));
  PutLe32(out, static_cast<uint32_t>(spec.rate));
  const uint32_t align = static_cast<uint32_t>(spec.channels * spec.bits / 8);
  PutLe32(out, static_cast<uint32_t>(spec.rate) * align);
  PutLe16(out, align);
  PutLe16(out, static_cast<uint32_t>(spec.bits));
}

// A canonical 44-byte-header wave file; `claimed` is the data length the
// header states (by default the number of sample bytes given).
inline std::vector<uint8_t> Wave(const WaveSpec& spec, size_t sampleBytes, int64_t claimed = -1) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutLe32(out, static_cast<uint32_t>(36 + sampleBytes));
  PutTag(out, "WAVE");
  PutFormat(out, spec);
  PutTag(out, "data");
  PutLe32(out, static_cast<uint32_t>(claimed < 0 ? static_cast<int64_t>(sampleBytes) : claimed));
  for (size_t i = 0; i < sampleBytes; ++i) out.push_back(static_cast<uint8_t>(i * 37));
  return out;
}

// A scratch folder of this test alone, removed with it. ctest runs every
// case as a process of its own, two at a time: a folder shared by name let
// one case rewrite "click.wav" while another was reading it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    static int made = 0;
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    path_ = std::filesystem::path(base ? base : "/tmp") /
            (name + "." + std::to_string(getpid()) + "." + std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Polls until `done` holds or five seconds have passed.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace soundtest
