// AFramedWnd: the base of every modal dialog. It gives a dialog a frame
// image, an optional content picture centred at its top, an OK and a Cancel
// control with Enter and Escape as their keys, the click sound, and a drop
// shadow along its bottom and right edges made from the darkened picture of
// the panel underneath. Subclasses copy their frame and buttons in before
// calling Init and decide what OK and Cancel mean, usually closing with a
// result the panel underneath hears of in OnChildClosed.
#pragma once

#include <memory>

#include "engine/engine.h"

namespace engine {

// Keys the dialogs answer.
using platform::kKeyEscape;
using platform::kKeySpace;

class AFramedWnd : public OEngine {
 public:
  // The width of the drop shadow along the bottom and right edges; the
  // main window builds every dialog this much larger than its frame.
  static constexpr int kShadow = 5;
  // How much of the picture under the shadow shows through (of 256).
  static constexpr int kShadowTransparency = 130;

  // Either control and the content may be null. The frame clip starts
  // empty; subclasses copy their dialog frame into FrameClip().
  AFramedWnd(OWindow* owner, int x, int y, int width, int height,
             std::unique_ptr<graphics::OClip> content = nullptr,
             std::unique_ptr<OClipControl> ok = nullptr,
             std::unique_ptr<OClipControl> cancel = nullptr);

  // The operations dialogs override, after those of OEngine.
  // Adds the OK and Cancel controls and the frame (at 0, 0, depth 10) and
  // places the content.
  virtual bool Init();
  // Centres a picture at the top of the dialog, in front of the frame.
  virtual void SetContent(std::unique_ptr<graphics::OClip> clip);
  virtual void OnOk() {}
  virtual void OnCancel() {}

  // The click sound on any release over a control.
  OClipControl* OnLButtonUp(int x, int y) override;
  // Enter is OK and Escape Cancel, even when an edit has the focus. For
  // keyboard play, while no edit has the focus, Tab moves a keyboard
  // focus (a ring drawn round the control) from control to control, and
  // Space clicks the control it is on: a check box or radio box as the
  // mouse would (so a radio group keeps one choice), a button pressed.
  int OnKeyDown(int key, int modifiers) override;
  void OnCommand(OClipControl* control) override;
  // Builds the shadow from what lies under the dialog now.
  void Show(OEngine** currentSlot) override;
  void Close(int result) override;

  // The frame (null once the panel refused an empty one).
  graphics::OClip* FrameClip() const { return frame_; }
  graphics::OClip* Content() const { return content_; }
  OClipControl* OkControl() const { return ok_; }
  OClipControl* CancelControl() const { return cancel_; }
  graphics::OClip* BottomShadow() const { return bottomShadow_; }
  graphics::OClip* RightShadow() const { return rightShadow_; }

 protected:
  // Hand the controls over before Init, which adds them to the panel.
  void SetOkControl(std::unique_ptr<OClipControl> control);
  void SetCancelControl(std::unique_ptr<OClipControl> control);

  // Copies of the construction rectangle.
  int frameX = 0;
  int frameY = 0;
  int frameWidth = 0;
  int frameHeight = 0;

 private:
  // One strip of the shadow: the picture under the dialog's edge, darkened
  // from (darkX, darkY) on.
  std::unique_ptr<graphics::OClip> ShadowStrip(const OEngine* under, int left, int top,
                                               int stripWidth, int stripHeight, int darkX,
                                               int darkY) const;
  void RemoveShadows();
  bool EditFocused() const;
  void MoveKeyFocus();
  void DropKeyFocus();
  void ClickWithSpace(OClipControl* control);

  graphics::OClip* content_ = nullptr;
  graphics::OClip* frame_ = nullptr;
  OClipControl* ok_ = nullptr;
  OClipControl* cancel_ = nullptr;
  graphics::OClip* bottomShadow_ = nullptr;
  graphics::OClip* rightShadow_ = nullptr;
  // What Init has not yet handed to the panel.
  std::unique_ptr<graphics::OClip> pendingContent_;
  std::unique_ptr<graphics::OClip> pendingFrame_;
  std::unique_ptr<OClipControl> pendingOk_;
  std::unique_ptr<OClipControl> pendingCancel_;
  // The control Tab reached (an index into the controls; -1 none) and the
  // ring that shows it.
  int keyFocus_ = -1;
  graphics::OClip* focusRing_ = nullptr;

 public:
  // The control the keyboard focus is on, or null (tests).
  OClipControl* KeyFocus() const;
};

}  // namespace engine
