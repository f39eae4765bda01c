// The help dialog: the game's rules as a scrolling rich text read from the
// enciphered help file, and one OK button. Page keys and the scroll bar
// move the text; Enter closes it, Escape does not.
#pragma once

#include <memory>

#include "engine/framed.h"
#include "screens/host.h"

namespace text {
class AFileView;
}

namespace screens {

inline constexpr char kHelpFile[] = "Vernalia.hhh";

class AHelpDialog : public engine::AFramedWnd {
 public:
  // Builds the text view and reads the whole help file.
  AHelpDialog(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);
  ~AHelpDialog() override;

  bool Init() override;
  // Every opening starts at the top of the text.
  void Show(engine::OEngine** currentSlot) override;
  void Tick(uint32_t elapsedMs) override;
  int OnKeyDown(int key, int modifiers) override;
  int OnKeyUp(int key, int modifiers) override;
  engine::OClipControl* OnLButtonDown(int x, int y) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  void OnCommand(engine::OClipControl* control) override;
  // The wheel scrolls the text.
  void OnMouseWheel(int x, int y, int notches) override;
  void OnOk() override { Close(0); }
  void OnCancel() override { Close(1); }

  text::AFileView* View() const { return view_.get(); }

 private:
  ScreenHost& host_;
  std::unique_ptr<text::AFileView> view_;
};

}  // namespace screens
