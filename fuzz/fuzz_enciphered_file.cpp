// Any bytes as an enciphered buffer and as an enciphered file. The output
// buffer is sized from the input so that both the too-small and the
// large-enough paths run under the address sanitizer; a file that passes
// the checks must survive enciphering again unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/enciphered.h"
#include "store/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0) {
    // From 8 bytes short of the input's length to 8 beyond it.
    const std::span<const uint8_t> in(data + 1, size - 1);
    const size_t shortBy = data[0] % 17;
    std::vector<uint8_t> out(in.size() + 8 > shortBy ? in.size() + 8 - shortBy : 0);
    store::DecipherBuffer(in, out, store::kClipImageKey);
    store::EncipherBuffer(in, out, store::kClipImageKey);
  }

  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (const char* key : {store::kSettingsKey, store::kConfigKey}) {
    std::string text;
    if (!store::DecipherFileBytes(file, text, key)) continue;
    std::string again;
    if (!store::DecipherFileBytes(store::EncipherFileBytes(text, key), again, key)) __builtin_trap();
    if (again != text) __builtin_trap();
  }
  return 0;
}
