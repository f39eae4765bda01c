// The farewell screen.
#include "screens/farewell.h"

#include <cstdio>

#include "engine/host.h"
#include "engine/window.h"
#include "locale/catalogue.h"
#include "screens/confirm.h"
#include "screens/parts.h"

namespace screens {

namespace {

// Builds a full-picture screen with a pair of link buttons for each offer and an exit button, and
// turns clicks on them into calls to the host. Init loads the clips, records the picture's size
// and keeps plain pointers to the controls it hands to the engine. Show relies on that size to
// centre the window, and OnCommand recognises a control by comparing it with those pointers.
constexpr char kBackgroundFile[] = "clp/bck.clp";
constexpr char kInstallFile[] = "clp/bd.clp";
constexpr char kAboutFile[] = "clp/ba.clp";
constexpr char kExitFile[] = "clp/be.clp";

constexpr double kBackgroundDepth = 1000;
constexpr double kOfferDepth = -1000;
constexpr double kExitDepth = -10;
constexpr int kExitX = 324;
constexpr int kExitY = 280;
constexpr int kButtonGap = 5;
// Where each offer's buttons start.
constexpr std::array<std::array<int, 2>, kOfferCount> kOfferAt = {
    {{0, 248}, {439, 248}, {0, 544}, {439, 544}}};

}  // namespace

// Offer 2 with install set gives "offer2_install". The result has to match a key in the resources'
// link table, since LinkAddress returns an empty address for an unknown one.
std::string OfferLinkKey(int offer, bool install) {
  return "offer" + std::to_string(offer) + (install ? "_install" : "_about");
}

AReklamaWnd::AReklamaWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : OEngine(owner, x, y, width, height), host_(host) {}

bool AReklamaWnd::LoadOrFail(graphics::OClip& clip, const char* file) {
  if (clip.Load(file)) return true;
  char message[1024];
  std::snprintf(message, sizeof message, locale::TrUtf8("Error: file %s not found!").c_str(), file);
  host_.FatalError(message);
  // Reached if the host's FatalError returns; Init then stops at once, leaving the later controls
  // null.
  return false;
}

bool AReklamaWnd::Init() {
  auto background = std::make_unique<graphics::OClip>();
  if (!LoadOrFail(*background, kBackgroundFile)) return false;
  Place(background.get(), 0, 0, kBackgroundDepth);
  // The size is read before the clip is moved into the engine, after which the local pointer is
  // empty.
  backgroundWidth_ = background->width;
  backgroundHeight_ = background->height;
  background_ = AddClip(std::move(background));

  // Patterns only: each offer gets its own copies, so these two may go when Init returns.
  graphics::OClip install;
  graphics::OClip about;
  if (!LoadOrFail(install, kInstallFile) || !LoadOrFail(about, kAboutFile)) return false;
  for (int i = 0; i < kOfferCount; ++i) {
    const int offerX = kOfferAt[i][0];
    const int offerY = kOfferAt[i][1];
    // Hit pixel by pixel: the pictures may keep a see-through margin off
    // the screen's edge.
    auto aboutButton = CopyButton(&about, true);
    Place(aboutButton.get(), offerX, offerY, kOfferDepth);
    about_[i] = AddControl(std::move(aboutButton));
    auto installButton = CopyButton(&install, true);
    // With an About picture 100 wide, offer 1's Install button starts at 439 + 100 + 5 = 544.
    Place(installButton.get(), offerX + about.width + kButtonGap, offerY, kOfferDepth);
    install_[i] = AddControl(std::move(installButton));
  }

  auto exitButton = std::make_unique<engine::OClipButton>();
  if (!LoadOrFail(*exitButton, kExitFile)) return false;
  Place(exitButton.get(), kExitX, kExitY, kExitDepth);
  exitButton->SetFrame(0, 0);
  exit_ = AddControl(std::move(exitButton));
  SortClips();
  return true;
}

void AReklamaWnd::Show(engine::OEngine** currentSlot) {
  if (exit_) exit_->visible = true;
  OWindow* window = Window();
  // Sizes of zero mean Init never loaded the picture, and the window is then left as it is.
  if (window && backgroundWidth_ > 0 && backgroundHeight_ > 0) {
    int screenWidth = 0;
    int screenHeight = 0;
    window->GetScreenSize(screenWidth, screenHeight);
    // An 800 x 600 picture on a 1024 x 768 screen puts the window at (112, 84).
    window->MoveTo((screenWidth - backgroundWidth_) / 2, (screenHeight - backgroundHeight_) / 2,
                   static_cast<unsigned>(backgroundWidth_),
                   static_cast<unsigned>(backgroundHeight_));
    SetBounds(0, 0, backgroundWidth_, backgroundHeight_);
  }
  // Outside the size test, so the close is confirmed even when the window was not resized.
  if (window) window->closeConfirmed = true;
  OEngine::Show(currentSlot);
}

engine::OClipControl* AReklamaWnd::OnLButtonUp(int x, int y) {
  engine::OClipControl* hit = OEngine::OnLButtonUp(x, y);
  if (hit) engine::PlayEffect(0);
  return hit;
}

int AReklamaWnd::OnKeyDown(int, int) { return 0; }

void AReklamaWnd::OnCommand(engine::OClipControl* control) {
  // Needed for the comparisons below: a null control would equal any button pointer that Init
  // never filled.
  if (!control) return;
  if (control == exit_) {
    if (OWindow* window = Window()) window->closeConfirmed = true;
    host_.RequestQuit();
    Close(kResultOk);
    return;
  }
  for (int i = 0; i < kOfferCount; ++i) {
    if (control == about_[i]) host_.OpenLink(OfferLinkKey(i, false));
    if (control == install_[i]) host_.OpenLink(OfferLinkKey(i, true));
  }
}

}  // namespace screens
