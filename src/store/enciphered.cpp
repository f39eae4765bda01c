// Padding, chaining and the file checks around the block cipher.
#include "store/enciphered.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "store/crc32.h"
#include "store/des.h"
#include "store/files.h"

namespace store {
namespace {

// Filler for the extra block of a text whose length is a multiple of 8.
// Readers ignore it; it varies so that equal texts do not give equal files.
// A generator of its own, so that writing a file never moves the game's
// random sequence.
uint64_t NextFiller() {
  static std::atomic<uint64_t> state{static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count())};
  uint64_t z = state.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

size_t EncipherBuffer(std::span<const uint8_t> plain, std::span<uint8_t> out,
                      std::string_view key) {
  const size_t n = plain.size();
  const size_t padded = n - n % 8 + 8;
  if (out.size() < padded) return padded;

  const Des des(key, DesHalves::Reversed);
  const size_t offset = n - n % 8;
  const uint64_t chain = des.EncipherChained(plain.data(), out.data(), offset / 8, 0);
  uint8_t last[8] = {};
  if (offset < n) {
    size_t rest = n - offset;
    std::memcpy(last, plain.data() + offset, rest);
    last[7] = static_cast<uint8_t>(rest);
  } else {
    StoreBlock(NextFiller(), last);
    last[7] = 0;
  }
  StoreBlock(des.Encipher(LoadBlock(last) ^ chain), out.data() + padded - 8);
  return padded;
}

int64_t DecipherBuffer(std::span<const uint8_t> data, std::span<uint8_t> out,
                       std::string_view key) {
  const size_t whole = data.size() - data.size() % 8;
  if (whole < 8) return 0;
  if (out.size() < whole) return static_cast<int64_t>(whole);

  // Deciphering needs no result of one block for the next, so the cipher
  // takes many blocks at once.
  Des(key, DesHalves::Reversed).DecipherChained(data.data(), out.data(), whole / 8, 0);
  // The length byte is read signed, as the files were always read.
  const int8_t lengthByte = static_cast<int8_t>(out[whole - 1]);
  return static_cast<int64_t>(whole) - 8 + lengthByte;
}

bool DecipherFileBytes(std::string_view file, std::string& text, std::string_view key) {
  if (file.size() < 4) return false;
  const size_t body = file.size() - 4;
  std::string plain(body, '\0');
  std::span<uint8_t> out(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
  const int64_t length = DecipherBuffer(Bytes(file.substr(0, body)), out, key);
  const int64_t deciphered = static_cast<int64_t>(body - body % 8);
  if (length < 0 || length > deciphered) return false;
  plain.resize(static_cast<size_t>(length));

  const uint8_t* crcBytes = reinterpret_cast<const uint8_t*>(file.data()) + body;
  const uint32_t stored = uint32_t{crcBytes[0]} | uint32_t{crcBytes[1]} << 8 |
                          uint32_t{crcBytes[2]} << 16 | uint32_t{crcBytes[3]} << 24;
  if (Crc32(Bytes(plain)) != stored) return false;
  text = std::move(plain);
  return true;
}

bool ReadEncipheredFile(const std::filesystem::path& path, std::string& text,
                        std::string_view key) {
  std::string file;
  if (!ReadFileBytes(path, file)) return false;
  return DecipherFileBytes(file, text, key);
}

std::string EncipherFileBytes(std::string_view text, std::string_view key) {
  const size_t padded = text.size() - text.size() % 8 + 8;
  std::string file(padded + 4, '\0');
  EncipherBuffer(Bytes(text), {reinterpret_cast<uint8_t*>(file.data()), padded}, key);
  const uint32_t crc = Crc32(Bytes(text));
  for (int i = 0; i < 4; ++i) file[padded + i] = static_cast<char>(crc >> (8 * i));
  return file;
}

bool WriteEncipheredFile(const std::filesystem::path& path, std::string_view text,
                         std::string_view key) {
  return ReplaceFile(path, EncipherFileBytes(text, key));
}

}  // namespace store
