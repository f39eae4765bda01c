// Windows-1252 to and from UTF-8, and the text input rule shared by the
// backends.
#include "platform/charset.h"

#include <array>

namespace platform {
namespace {

// The code points of the bytes 0x80 to 0x9F; 0 where the byte is
// unassigned.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Reads one character at `at`, moving past it; false for a malformed
// sequence, of which one byte is passed over.
bool NextCodePoint(std::string_view utf8, size_t& at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  if (lead < 0x80) {
    code = lead;
    return true;
  }
  int extra = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1F;
    extra = 1;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0F;
    extra = 2;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    code = lead & 0x07;
    extra = 3;
    least = 0x10000;
  } else {
    return false;  // a continuation byte without its lead, or 0xF8 and up
  }
  const size_t start = at;
  for (int i = 0; i < extra; ++i) {
    if (at >= utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {
      at = start;
      return false;
    }
    code = (code << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
  }
  // Overlong forms would let a control character pass as something else.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  return true;
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

char32_t GameCharToUnicode(unsigned char byte) {
  if (byte < 0x80 || byte > 0x9F) return byte;
  const char32_t code = kHighControls[byte - 0x80];
  return code != 0 ? code : byte;
}

bool UnicodeToGameChar(char32_t code, unsigned char& byte) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    byte = static_cast<unsigned char>(code);
    return true;
  }
  if (code < 0xA0) return false;
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Utf8ToGameText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = 0;
    unsigned char byte = 0;
    if (NextCodePoint(utf8, at, code) && UnicodeToGameChar(code, byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back(static_cast<char>(kCharRefused));
    }
  }
  return out;
}

std::string GameTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, GameCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::vector<int> TextInputChars(std::string_view utf8, bool altHeld) {
  std::vector<int> chars;
  if (altHeld && utf8.size() == 1 && IsAsciiLetterOrDigit(utf8[0])) return chars;
  for (char c : Utf8ToGameText(utf8)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte != 127) || byte == kCharRefused) chars.push_back(byte);
  }
  return chars;
}

}  // namespace platform
