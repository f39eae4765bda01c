// CRC-32, table-driven one byte at a time.
#include "store/crc32.h"

#include <array>

namespace store {
namespace {

using CrcTable = std::array<uint32_t, 256>;

constexpr CrcTable MakeTable(uint32_t polynomial) {
  CrcTable table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000u) ? (crc << 1) ^ polynomial : crc << 1;
    }
    table[i] = crc;
  }
  return table;
}

// The game's own polynomial gets a table built at compile time; there is no
// shared table to rebuild, so concurrent calls are safe.
constexpr CrcTable kStandardTable = MakeTable(kCrcPolynomial);

uint32_t Update(const CrcTable& table, std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
  }
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t polynomial) {
  if (polynomial == kCrcPolynomial) return Update(kStandardTable, bytes);
  return Update(MakeTable(polynomial), bytes);
}

}  // namespace store
