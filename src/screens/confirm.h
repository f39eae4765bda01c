// The yes/no questions: clear the top ten, restart the game, quit. All
// three share one layout; the question is part of the frame picture, yes
// is the shared OK button (and Enter), no the shared Cancel button (and
// Escape). The panel underneath decides what the answer means.
#pragma once

#include "engine/framed.h"
#include "screens/host.h"

namespace screens {

// Shared clips the questions are made of.
inline constexpr int kYesButton = 12;
inline constexpr int kNoButton = 13;
inline constexpr int kClearTopTenFrame = 4;
inline constexpr int kExitFrame = 5;
inline constexpr int kRestartFrame = 7;
// The question before the statistics are cleared is a picture of its own,
// drawn to the size of the other questions (the numbered frames are all
// taken).
inline constexpr char kClearStatisticsFrameFile[] = "clp/clear-statistics.clp";

// Results of every dialog: 0 for OK, yes or Enter, 1 for Cancel, no or
// Escape.
inline constexpr int kResultOk = 0;
inline constexpr int kResultCancel = 1;

class AConfirmWnd : public engine::AFramedWnd {
 public:
  AConfirmWnd(OWindow* owner, ScreenHost& host, int frameIndex, int x, int y, int width,
              int height);
  // With a frame read from its own file (relative to the data folder); a
  // missing one is named on standard error and the question is shown
  // without its words.
  AConfirmWnd(OWindow* owner, ScreenHost& host, const char* frameFile, int x, int y, int width,
              int height);

  // Yes at (120, height - 70), no at (0, height - 105), both in front of
  // the frame.
  bool Init() override;
  void OnOk() override { Close(kResultOk); }
  void OnCancel() override { Close(kResultCancel); }

  engine::OClipControl* YesButton() const { return OkControl(); }
  engine::OClipControl* NoButton() const { return CancelControl(); }

 protected:
  ScreenHost& host;

 private:
  int frameIndex_;
  const char* frameFile_ = nullptr;
};

class AClearTop10Wnd : public AConfirmWnd {
 public:
  AClearTop10Wnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
      : AConfirmWnd(owner, host, kClearTopTenFrame, x, y, width, height) {}
};

// Asked by the top ten's statistics page before it clears them; the page
// clears on yes.
class AClearStatisticsWnd : public AConfirmWnd {
 public:
  AClearStatisticsWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
      : AConfirmWnd(owner, host, kClearStatisticsFrameFile, x, y, width, height) {}
};

class AExitWnd : public AConfirmWnd {
 public:
  AExitWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
      : AConfirmWnd(owner, host, kExitFrame, x, y, width, height) {}
};

// Yes also asks for a new game, no withdraws the request.
class ARestartWnd : public AConfirmWnd {
 public:
  ARestartWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
      : AConfirmWnd(owner, host, kRestartFrame, x, y, width, height) {}

  void OnOk() override;
  void OnCancel() override;
};

}  // namespace screens
