// Any bytes as a language's catalogue file: reading it either fails or
// gives translations, and every text then drawn is game text the fonts can
// take (a translation outside the game's characters stays English). The
// file lives in a folder of its own that is gone after each input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "locale/catalogue.h"
#include "platform/charset.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* base = std::getenv("TMPDIR");
  const fs::path folder = fs::path(base && *base ? base : "/tmp") / "fuzz_catalogue";
  fs::create_directories(folder / "locale/xx/LC_MESSAGES");
  {
    std::ofstream out(folder / "locale/xx/LC_MESSAGES/vernalia.mo", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  locale::UseLanguage(folder, "xx");
  for (const char* english : {"Garden %u", "Cascade \u00D7%d", "", "warning: %1 is missing or damaged; %2"}) {
    const std::string text = locale::Tr(english);
    if (text.find(static_cast<char>(platform::kCharRefused)) != std::string::npos) __builtin_trap();
    locale::TrUtf8(english);
  }
  locale::UseLanguage(folder, "");
  if (!locale::CurrentLanguage().empty()) __builtin_trap();
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
