// Enciphered files: the game's configuration, settings and help files, and
// the JPEG-coded images inside clip files, are stored with the DES variant
// of store/des.h in cipher-block chaining mode (zero initialisation vector).
//
// Padded block sequence: n plaintext bytes become P = n - n % 8 + 8 bytes,
// the last of which (the length byte) tells how many bytes of the last block
// are plaintext, 0 to 7. When n is a multiple of 8 a whole extra block holds
// only filler and a length byte of 0.
//
// File layout: the P enciphered bytes, then the CRC-32 (store/crc32.h) of
// the n plaintext bytes, least significant byte first. No header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace store {

// Enciphers `plain` into `out` and returns P. When `out` holds fewer than P
// bytes nothing is written and P is still returned, so a caller can ask for
// the size first. `out` may be the same memory as `plain`.
size_t EncipherBuffer(std::span<const uint8_t> plain, std::span<uint8_t> out,
                      std::string_view key);

// Deciphers the whole 8-byte blocks of `data` (W bytes; a trailing part
// block is ignored) into `out` and returns the plaintext length the last
// block claims: W - 8 + its length byte, read as a signed byte, so a wrong
// key or damaged data can give a negative length or one above W. Callers
// must check it against what they expect. Returns 0 when there is no whole
// block, and W without writing when `out` holds fewer than W bytes. `out`
// may be the same memory as `data`.
int64_t DecipherBuffer(std::span<const uint8_t> data, std::span<uint8_t> out,
                       std::string_view key);

// True when the file was read, deciphered and its checksum matched; `text`
// then holds exactly the plaintext (NUL bytes included). On false `text` is
// left as it was.
bool ReadEncipheredFile(const std::filesystem::path& path, std::string& text,
                        std::string_view key);

// Checks an enciphered file already in memory, as ReadEncipheredFile does.
bool DecipherFileBytes(std::string_view file, std::string& text, std::string_view key);

// The bytes of an enciphered file holding `text`.
std::string EncipherFileBytes(std::string_view text, std::string_view key);

// Writes `text` as an enciphered file, crash-safely (store/files.h): false
// when the file cannot be written, and then a previous file stays intact.
bool WriteEncipheredFile(const std::filesystem::path& path, std::string_view text,
                         std::string_view key);

}  // namespace store
