// The cipher keys and the checksum polynomial of the game's enciphered files.
// Files already in players' hands were made with exactly these values, so
// they must never change; everything that enciphers or deciphers names them
// from here.
#pragma once

#include <cstdint>

namespace store {

// Settings file "Vernalia.dat": options, score table and saved game.
inline constexpr char kSettingsKey[] = "90817263";

// Game configuration file "vernalia.cfg". Only the first eight characters
// take part in the cipher; the ninth is kept because it is the key's name.
inline constexpr char kConfigKey[] = "Tox847Len";

// Help text file "Vernalia.hhh".
inline constexpr char kHelpKey[] = "QrotKemb";

// JPEG-coded images inside clip files (buffer operations only, no checksum).
inline constexpr char kClipImageKey[] = "PixFrame";

// CRC-32 polynomial of the checksum that follows every enciphered file
// (processed most significant bit first: the catalogued CRC-32/BZIP2).
inline constexpr uint32_t kCrcPolynomial = 0x04C11DB7u;

}  // namespace store
