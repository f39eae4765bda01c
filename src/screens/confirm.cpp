// The yes/no questions.
#include "screens/confirm.h"

#include "graphics/clip.h"
#include "screens/parts.h"
#include "store/notice.h"

namespace screens {

namespace {
// Assembles the yes/no dialogs from the host's shared clips: Init copies the two buttons, fills
// the frame, runs the base Init and then places the buttons. The answer leaves through Close with
// a result code, and the restart question also sets or clears the host's new-game request.
constexpr int kYesX = 120;
constexpr int kYesFromBottom = 70;
constexpr int kNoFromBottom = 105;
constexpr double kButtonDepth = -4;
}  // namespace

AConfirmWnd::AConfirmWnd(OWindow* owner, ScreenHost& screenHost, int frameIndex, int x, int y,
                         int width, int height)
    : AFramedWnd(owner, x, y, width, height), host(screenHost), frameIndex_(frameIndex) {}

AConfirmWnd::AConfirmWnd(OWindow* owner, ScreenHost& screenHost, const char* frameFile, int x,
                         int y, int width, int height)
    : AFramedWnd(owner, x, y, width, height), host(screenHost), frameIndex_(-1),
      frameFile_(frameFile) {}

bool AConfirmWnd::Init() {
  SetOkControl(CopyButton(host.ButtonClip(kYesButton), true));
  SetCancelControl(CopyButton(host.ButtonClip(kNoButton), true));
  // A null file name selects the shared frame; with a file, frameIndex_ is -1 and never used.
  if (frameFile_) {
    graphics::OClip frame;
    if (frame.Load(frameFile_)) {
      FrameClip()->CopyFrom(&frame, 0);
    } else {
      store::WarnDataFile(frameFile_, "the question is asked without its words");
    }
  } else {
    FrameClip()->CopyFrom(host.FrameClip(frameIndex_), 0);
  }
  AFramedWnd::Init();
  Place(OkControl(), kYesX, height - kYesFromBottom, kButtonDepth);
  Place(CancelControl(), 0, height - kNoFromBottom, kButtonDepth);
  SortClips();
  return true;
}

void ARestartWnd::OnOk() {
  // The host is still used after Close, so Close must not destroy this dialog.
  Close(kResultOk);
  host.SetNewGameRequest(true);
}

void ARestartWnd::OnCancel() {
  host.SetNewGameRequest(false);
  Close(kResultCancel);
}

}  // namespace screens
