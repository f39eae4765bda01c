// The yes/no questions.
#include "screens/confirm.h"

#include "screens/parts.h"

namespace screens {

namespace {
constexpr int kYesX = 120;
constexpr int kYesFromBottom = 70;
constexpr int kNoFromBottom = 105;
constexpr double kButtonDepth = -4;
}  // namespace

AConfirmWnd::AConfirmWnd(OWindow* owner, ScreenHost& screenHost, int frameIndex, int x, int y,
                         int width, int height)
    : AFramedWnd(owner, x, y, width, height), host(screenHost), frameIndex_(frameIndex) {}

bool AConfirmWnd::Init() {
  SetOkControl(CopyButton(host.ButtonClip(kYesButton), true));
  SetCancelControl(CopyButton(host.ButtonClip(kNoButton), true));
  FrameClip()->CopyFrom(host.FrameClip(frameIndex_), 0);
  AFramedWnd::Init();
  Place(OkControl(), kYesX, height - kYesFromBottom, kButtonDepth);
  Place(CancelControl(), 0, height - kNoFromBottom, kButtonDepth);
  SortClips();
  return true;
}

void ARestartWnd::OnOk() {
  Close(kResultOk);
  host.SetNewGameRequest(true);
}

void ARestartWnd::OnCancel() {
  host.SetNewGameRequest(false);
  Close(kResultCancel);
}

}  // namespace screens
