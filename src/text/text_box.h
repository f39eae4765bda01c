// A scrolling text box: an AScrollText beside a vertical scroll bar made of
// clips (up and down buttons, a draggable thumb, a track, an optional
// frame), scrolled by lines or by pixels with the mouse, the arrow keys and
// the page keys. AFileView fills such a box from a file, enciphered or
// plain; the help dialog shows the help text with it.
//
// The box owns nothing: its parts belong to the panel once added. The
// panel hands its events to the box's virtual operations.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls.h"
#include "engine/engine.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "platform/keys.h"
#include "text/scroll_text.h"

namespace text {

// Keys the box reacts to.
using platform::kKeyDown;
using platform::kKeyPageDown;
using platform::kKeyPageUp;
using platform::kKeyUp;

// Lines or pixels per update while an arrow key or button is held.
inline constexpr int kAutoScrollStep = 5;
// Auto-scroll steps one notch of the mouse wheel moves the text.
inline constexpr int kWheelSteps = 3;

// Auto-scroll directions.
inline constexpr int kScrollNone = 0;
inline constexpr int kScrollUp = 1;
inline constexpr int kScrollDown = 2;

class ATextBox {
 public:
  // Copies of the given clips laid out as a box at (x, y), `width` wide,
  // its height given by the track and the buttons (`buttonsOutside`: the
  // buttons sit above and below the track instead of over its ends). The
  // text fills the box left of the track, less the margins; it is laid out
  // with `style` (null: the text's default), `alignment`, the shadow
  // settings, and shown from position 0. Parts go to the panel at depths
  // z - 2 to z + 1.
  ATextBox(engine::OEngine* panel, int x, int y, int z, int width,
           const graphics::OClip* upClip, const graphics::OClip* downClip,
           const graphics::OClip* thumbClip, const graphics::OClip* trackClip,
           const graphics::OClip* frameClip, std::string_view text,
           const graphics::TextStyle* style, int alignment, bool shadow,
           graphics::Color shadowColor, int topMargin, int leftMargin, int bottomMargin,
           int rightMargin, bool buttonsOutside);
  ATextBox(const ATextBox&) = delete;
  ATextBox& operator=(const ATextBox&) = delete;

  // The panel's events, in their fixed order.
  // Every panel tick: follows a dragged thumb, or places the thumb for the
  // position, then auto-scrolls.
  virtual void Update();
  // Up and down arrows start auto-scrolling, page keys page.
  virtual void OnKeyDown(int key);
  virtual void OnKeyUp();
  // A clip of the box was pressed: the thumb starts a drag, the arrows
  // start auto-scrolling, a press on the track beside the thumb pages.
  virtual void OnPress(graphics::OClip* clip);
  virtual void OnRelease();
  virtual void OnIdle();
  // Takes every part off the panel, which destroys it.
  virtual ~ATextBox();

  // New text from position 0, laid out afresh with these settings.
  void SetText(std::string_view text, int alignment, const graphics::TextStyle& style,
               bool shadow, graphics::Color shadowColor);
  // Clamps the position, moves the thumb and redraws the text there.
  void ScrollTo(int position);
  // The mouse wheel: kWheelSteps auto-scroll steps per notch, up for
  // notches away from the player.
  void OnWheel(int notches);

  int Position() const { return position_; }
  bool Dragging() const { return dragging_; }
  int AutoScroll() const { return autoScroll_; }
  bool PixelMode() const { return pixelMode_; }
  void SetPixelMode(bool pixelMode) { pixelMode_ = pixelMode; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Z() const { return z_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int TopMargin() const { return topMargin_; }
  int LeftMargin() const { return leftMargin_; }
  int BottomMargin() const { return bottomMargin_; }
  int RightMargin() const { return rightMargin_; }

  // The parts (null for a frame that was not asked for).
  engine::OClipButton* UpButton() const { return up_; }
  engine::OClipButton* DownButton() const { return down_; }
  engine::OClipButton* Thumb() const { return thumb_; }
  graphics::OClip* Track() const { return track_; }
  graphics::OClip* Frame() const { return frame_; }
  AScrollText* Text() const { return text_; }

  // Where the thumb's top may go: from ThumbTop() over ThumbTravel() pixels.
  int ThumbTop() const;
  int ThumbTravel() const;

  int autoScrollStep = kAutoScrollStep;

 protected:
  engine::OEngine* Panel() const { return panel_; }

 private:
  // The largest position, and the divisor of the thumb's travel.
  int MaxPosition() const;
  int Range(int visibleFrom) const;
  void PlaceThumb(int visibleFrom);
  void MoveThumbTo(double y);
  int PositionFromThumb() const;
  // The cursor in panel coordinates; false when unknown.
  bool Cursor(int& cx, int& cy) const;
  void Page(bool down);
  // Hands a part to the panel; one the panel refuses (an empty clip) stays
  // here, so every part pointer stays valid.
  template <class T>
  T* Adopt(std::unique_ptr<T> part);

  bool dragging_ = false;
  int position_ = 0;
  engine::OEngine* panel_;
  int autoScroll_ = kScrollNone;
  int x_ = 0;
  int y_ = 0;
  int z_ = 0;
  int width_ = 0;
  int height_ = 0;
  int topMargin_ = 0;
  int leftMargin_ = 0;
  int bottomMargin_ = 0;
  int rightMargin_ = 0;
  bool pixelMode_ = false;
  engine::OClipButton* up_ = nullptr;
  engine::OClipButton* down_ = nullptr;
  engine::OClipButton* thumb_ = nullptr;
  graphics::OClip* frame_ = nullptr;
  graphics::OClip* track_ = nullptr;
  AScrollText* text_ = nullptr;
  std::vector<std::unique_ptr<graphics::OClip>> unshown_;
};

// Text shown for an enciphered file that cannot be read or checked.
inline constexpr const char* kInvalidFileText = locale::N_("Invalid file");
// Text shown for a plain file without a name or that cannot be opened.
inline constexpr const char* kInvalidFileNameText = locale::N_("Invalid file name");

// A text box filled from a file and scrolled by pixels: an enciphered file
// read with `key`, or with an empty key a plain file of words.
class AFileView : public ATextBox {
 public:
  AFileView(engine::OEngine* panel, int x, int y, int z, int width,
            const graphics::OClip* upClip, const graphics::OClip* downClip,
            const graphics::OClip* thumbClip, const graphics::OClip* trackClip,
            const graphics::OClip* frameClip, const graphics::TextStyle* style, int alignment,
            bool shadow, graphics::Color shadowColor, int topMargin, int leftMargin,
            int bottomMargin, int rightMargin, bool buttonsOutside, std::string fileName,
            std::string key);

  const std::string& FileName() const { return fileName_; }
  const std::string& Key() const { return key_; }

 private:
  void Load();

  std::string fileName_;
  std::string key_;
};

// The text of a plain file as a file view shows it: its whitespace-separated
// words each followed by a space, the words "\n" and "<br>" as line breaks.
// False when the file cannot be opened.
bool ReadPlainTextFile(const std::string& fileName, std::string& text);

}  // namespace text
