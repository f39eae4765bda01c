// The game's character set. All of the game's text, the names in the score
// table included, is one byte a character in Windows-1252: Latin-1 (every
// letter of German, French, Spanish and Portuguese but three) plus, in
// 0x80 to 0x9F, the euro sign, typographic marks and the letters Œ œ Š š
// Ž ž Ÿ. Files written before the bytes 0x80 to 0x9F were drawn as such
// held only Latin-1 bytes, which mean the same here, so they read back
// unchanged. The desktop speaks UTF-8; these functions translate at the
// edge, for both backends alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The character message sent for a typed or pasted character the game's
// text cannot hold (ASCII "substitute"): an edit refuses it where the
// player sees it instead of losing it silently.
inline constexpr int kCharRefused = 26;

// The code point a byte of game text stands for. The five bytes
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the control characters of the same number, as in Latin-1.
char32_t GameCharToUnicode(unsigned char byte);

// The byte of game text for a code point; false when there is none
// (controls 0x80 to 0x9F included).
bool UnicodeToGameChar(char32_t code, unsigned char& byte);

// UTF-8 as game text: each character the game's text cannot hold, and each
// malformed sequence, becomes kCharRefused.
std::string Utf8ToGameText(std::string_view utf8);

// Game text as UTF-8, for the font renderer and the desktop.
std::string GameTextToUtf8(std::string_view text);

// The character messages for one piece of text input from the desktop
// (already composed by its input method, dead keys and AltGr included).
// Control characters are dropped. While Alt is held, a lone ASCII letter
// or digit is the key of an Alt shortcut and gives nothing; anything else
// that arrives then was composed by the keyboard (AltGr+Q gives "@" on a
// German layout, AltGr+E the euro sign, Option+E then E "é" on a Mac) and
// is typed.
std::vector<int> TextInputChars(std::string_view utf8, bool altHeld);

}  // namespace platform
