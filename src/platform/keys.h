// The key numbers the platform layer reports in key events and answers in
// IsKeyDown (Windows virtual-key numbers), and the modifier bits the window
// hands to its key handlers. Both backends produce exactly these numbers;
// everything above names keys by these constants, never by number.
#pragma once

namespace platform {

// Editing and whitespace.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;  // the main Return key and the keypad's Enter

// Modifiers, as keys (either hand's).
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKeyAlt = 18;

inline constexpr int kKeyPause = 19;
inline constexpr int kKeyCapsLock = 20;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;

// Navigation.
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;

// The digit row: '0' to '9', in order.
inline constexpr int kKey0 = '0';
inline constexpr int kKey9 = '9';

// Letters: their capitals 'A' to 'Z', in order, whatever the keyboard's
// layout or Shift say. Named here are those the game reads.
inline constexpr int kKeyA = 'A';
inline constexpr int kKeyD = 'D';
inline constexpr int kKeyH = 'H';
inline constexpr int kKeyN = 'N';
inline constexpr int kKeyP = 'P';
inline constexpr int kKeyR = 'R';
inline constexpr int kKeyS = 'S';
inline constexpr int kKeyV = 'V';
inline constexpr int kKeyY = 'Y';
inline constexpr int kKeyZ = 'Z';

// The numeric keypad (with Num Lock on; off, its keys are the navigation
// keys above).
inline constexpr int kKeyNumPad0 = 96;
inline constexpr int kKeyNumPad9 = 105;
inline constexpr int kKeyMultiply = 106;
inline constexpr int kKeyAdd = 107;
inline constexpr int kKeySubtract = 109;
inline constexpr int kKeyDecimal = 110;
inline constexpr int kKeyDivide = 111;

// Function keys F1 to F12, in order.
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF4 = 115;
inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF6 = 117;
inline constexpr int kKeyF7 = 118;
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyF9 = 120;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF11 = 122;
inline constexpr int kKeyF12 = 123;

// Punctuation keys, by their unshifted character on a US keyboard.
inline constexpr int kKeySemicolon = 186;
inline constexpr int kKeyEquals = 187;
inline constexpr int kKeyComma = 188;
inline constexpr int kKeyMinus = 189;
inline constexpr int kKeyPeriod = 190;
inline constexpr int kKeySlash = 191;
inline constexpr int kKeyBackquote = 192;
inline constexpr int kKeyLeftBracket = 219;
inline constexpr int kKeyBackslash = 220;
inline constexpr int kKeyRightBracket = 221;
inline constexpr int kKeyQuote = 222;

// Modifier bits handed to the key and character handlers with each key.
inline constexpr int kModShift = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModAlt = 4;

}  // namespace platform
