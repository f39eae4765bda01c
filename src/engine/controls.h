// Controls: sprites that take input. Their image states are the sequences
// of their clip file (a button has normal, pressed and hover; a check box
// two or six). A panel routes mouse and key events to its controls; the
// controls only say whether they were hit and switch their own image
// state, and the panel turns a completed press into a click.
//
// Coordinates handed to the controls are panel coordinates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "platform/keys.h"

namespace engine {

// Keys the controls react to.
using platform::kKeyBackspace;
using platform::kKeyDelete;
using platform::kKeyEnd;
using platform::kKeyEnter;
using platform::kKeyHome;
using platform::kKeyInsert;
using platform::kKeyLeft;
using platform::kKeyNumPad0;
using platform::kKeyRight;
using platform::kKeyTab;
using platform::kKeyV;

class OClipControl : public graphics::OClip {
 public:
  OClipControl() = default;
  OClipControl(const OClipControl&) = delete;
  OClipControl& operator=(const OClipControl&) = delete;

  // The operations controls override, after those of OClip.
  virtual bool OnMouseMove(int x, int y, bool buttonHeld);
  virtual bool OnLButtonDown(int x, int y);
  virtual bool OnLButtonUp(int x, int y);
  virtual void OnKeyDown(int key, int modifiers);
  virtual void OnChar(int ch, int modifiers);
  virtual void SetFocus(bool focus);

  // The point lies within the clip, both edges included; with pixelExact
  // also on a pixel of the current image that is not its key colour.
  bool IsInside(int px, int py) const;

  bool armed = false;       // pressed inside; a release inside is a click
  bool focused = false;     // gets keys and characters from the panel
  bool pixelExact = false;  // only non-key pixels of the image count as hits

 protected:
  // Shows image state `state`: that sequence from its first frame.
  void SelectState(int state) { SetFrame(0, state); }
  // The current sequence from its first frame.
  void Restart() { SetFrame(0, -1); }
};

// A push button: sequences 0 normal, 1 pressed, 2 hover.
class OClipButton : public OClipControl {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kPressed = 1;
  static constexpr int kHover = 2;

  bool OnMouseMove(int x, int y, bool buttonHeld) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;
  void SetFocus(bool focus) override;

  bool highlighted = false;
};

// A one-line text edit drawn over its clip image. Keys move the cursor and
// edit; characters of the game's text (Windows-1252) that the edit's face
// can draw are typed in up to the maximum length; any other character, and
// one typed at the maximum length, is refused where the player sees and
// hears it: the text area flashes in inverse colours and the click sounds. The text scrolls one character
// at a time when the cursor runs past the right edge of the text area. A
// focused edit shows a caret that blinks in step with every other edit's.
class OClipEdit : public OClipButton {
 public:
  static constexpr int kDefaultMaxLength = 255;
  // How long the caret stays shown or hidden.
  static constexpr int kBlinkMs = 300;
  // How long the text area stays inverted after a refused character.
  static constexpr int kRefusedFlashMs = 250;

  // Takes a copy of the current text style.
  OClipEdit();
  ~OClipEdit() override;

  // Load and CopyFrom also put the text image on and take the text area
  // size from the clip.
  bool Load(const std::filesystem::path& path) override;
  void CopyFrom(const graphics::OClip* other, int extra) override;
  // Blinks the caret instead of animating frames.
  void Tick(uint32_t elapsedMs) override;

  bool OnMouseMove(int x, int y, bool buttonHeld) override;
  bool OnLButtonDown(int x, int y) override;
  void OnKeyDown(int key, int modifiers) override;
  void OnChar(int ch, int modifiers) override;
  void SetFocus(bool focus) override;

  const std::string& Text() const { return text_; }
  // Replaces the text and shows it; the cursor and the scroll position are
  // kept within the new text.
  void SetText(const std::string& text);
  int Cursor() const { return cursor_; }
  // Clamped to the text.
  void SetCursor(int cursor);
  int FirstVisible() const { return firstVisible_; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }

  // Draws the visible part of the text into the text image.
  void RedrawText();
  // Makes the caret and puts it after the cursor's character.
  void PlaceCaret();
  // Drawn width, in the edit's style, of the visible characters before the
  // cursor.
  int TextWidth() const;

  const graphics::OBitmap& TextImage() const { return *textImage_; }
  const graphics::OBitmap& CaretImage() const { return *caretImage_; }
  bool CaretShown() const { return caretShown_; }

  // Starts the blink all edits share from its beginning (the carets keep
  // their colours).
  static void RestartCaretBlink();

  // Whether OnChar would type `ch` (a byte of game text) were there room:
  // a printable character the edit's face can draw.
  bool Accepts(int ch) const;
  // Characters refused since the edit was made, for panels that add a sound.
  int Refusals() const { return refusals_; }
  // The text area shows a refusal now.
  bool Flashing() const { return flashMs_ > 0; }

  int leftMargin = 0;   // the text area within the clip
  int topMargin = 0;
  int areaWidth = 1;    // set to the clip's size whenever a file is loaded or copied
  int areaHeight = 1;
  graphics::TextStyle style;

 private:
  void AttachImages();
  // Scrolls so that the cursor is near the right edge (or the start).
  void FitToEnd();
  void FillCaret(graphics::Color color);
  // Shows a hidden caret or hides a shown one.
  void SwapCaret();
  int AvailableWidth() const { return areaWidth - leftMargin; }

  std::string text_;
  int cursor_ = 0;
  int firstVisible_ = 0;
  int maxLength_ = kDefaultMaxLength;
  std::unique_ptr<graphics::OBitmap> textImage_;
  std::unique_ptr<graphics::OBitmap> caretImage_;
  bool caretShown_ = false;
  graphics::Color caretColor_ = 0;  // what the caret is filled with now
  int flashMs_ = 0;                 // left of a refusal's flash
  int refusals_ = 0;
};

// A check box: sequence 0 unchecked, 1 checked; with six or more also 2
// pressed unchecked, 3 pressed checked, 4 hover unchecked, 5 hover checked.
// It toggles on any release inside it and never arms itself, so it never
// makes a click of its own: panels read the result of the release.
class OClipCheckBox : public OClipControl {
 public:
  static constexpr int kUnchecked = 0;
  static constexpr int kChecked = 1;
  static constexpr int kPressedUnchecked = 2;
  static constexpr int kPressedChecked = 3;
  static constexpr int kHoverUnchecked = 4;
  static constexpr int kHoverChecked = 5;

  // Starts with one blank frame, so a panel takes it before its images come.
  OClipCheckBox();

  bool OnMouseMove(int x, int y, bool buttonHeld) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;
  void OnKeyDown(int key, int modifiers) override;

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

 private:
  bool HasSixStates() const { return sequences.size() >= 6; }
  int CheckedState() const { return checked_ ? kChecked : kUnchecked; }

  bool checked_ = false;
};

}  // namespace engine
