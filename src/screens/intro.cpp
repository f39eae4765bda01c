// The intro and its hand-over to the game screen.
#include "screens/intro.h"

#include <cstdio>

#include "engine/window.h"
#include "locale/catalogue.h"
#include "text/scroll_text.h"

namespace screens {

namespace {

// Runs the start-up panel. The constructor builds the picture and the text line as clips, Show
// restarts the clock, and Tick adds up the time shown. A timeout, a key and a button release all
// end in Close, which does the work only while this panel sits in the host's current slot. There
// it empties the slot, has the music list loaded, closes the panel, resizes the window and shows
// the game screen through the same slot.
constexpr char kPictureFile[] = "clp/i1.clp";
constexpr const char* kMissingPicture = locale::N_("File i1.clp not found!!!");
constexpr graphics::Color kPictureKey = 0x004129;

constexpr int kVersionX = 13;
constexpr int kVersionY = 365;
constexpr int kVersionWidth = kIntroSize - 33;
constexpr int kVersionHeight = 50;
constexpr double kVersionDepth = -1000;
constexpr const char* kVersionText = locale::N_("Version 1.0");

graphics::TextStyle VersionStyle() {
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x003A00;
  style.flags = 0;
  style.charSet = 1;
  style.pointSize = 9;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "arial");
  return style;
}

}  // namespace

AIntroWnd::AIntroWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : OEngine(owner, x, y, width, height), host_(host) {
  auto picture = std::make_unique<graphics::OClip>();
  // A host whose FatalError returns lets the constructor go on, so the steps below also run on a
  // clip that failed to load.
  if (!picture->Load(kPictureFile)) host_.FatalError(locale::TrUtf8(kMissingPicture));
  picture->SetColorKeyAll(kPictureKey);

  const graphics::TextStyle style = VersionStyle();
  auto version = std::make_unique<text::AScrollText>(&style, kVersionX, kVersionY, kVersionWidth,
                                                     kVersionHeight, "", text::kAlignRight, true,
                                                     0x000000);
  version->ClearText();
  version->ParseText(locale::Tr(kVersionText) + " \n", text::kAlignRight, false);
  version->RenderText(0, false);
  version->z = kVersionDepth;

  picture_ = AddClip(std::move(picture));
  version_ = static_cast<text::AScrollText*>(AddClip(std::move(version)));
  if (version_) SetClipVisible(version_, true);
}

void AIntroWnd::Show(engine::OEngine** currentSlot) {
  shownMs_ = 0;
  OEngine::Show(currentSlot);
}

void AIntroWnd::Tick(uint32_t elapsedMs) {
  shownMs_ += elapsedMs;
  // The limit itself still counts as shown: a total of 7000 ticks on, and 7010 closes without a
  // base tick.
  if (shownMs_ <= kIntroMs) {
    OEngine::Tick(elapsedMs);
    return;
  }
  Close(0);
  // Close does nothing while another panel is in the slot; from zero, the next try comes after a
  // further kIntroMs instead of on the next tick.
  shownMs_ = 0;
}

engine::OClipControl* AIntroWnd::OnLButtonUp(int, int) {
  Close(0);
  return nullptr;
}

int AIntroWnd::OnKeyDown(int key, int modifiers) {
  Close(0);
  return OEngine::OnKeyDown(key, modifiers);
}

void AIntroWnd::Close(int result) {
  engine::OEngine** slot = host_.CurrentSlot();
  // Only the intro on top hands over, and only once.
  if (!slot || *slot != this) return;
  *slot = nullptr;
  // The slot is already empty here, so a Close called again during these steps stops at the check
  // above.
  host_.LoadMusicList();
  OEngine::Close(result);
  engine::OEngine* screen = host_.GameScreen();
  if (!screen) return;
  if (OWindow* window = Window()) {
    int screenWidth = 0;
    int screenHeight = 0;
    window->GetScreenSize(screenWidth, screenHeight);
    // Centres the window at its new size: an 800x600 game screen on a 1920x1080 display goes to
    // (560, 240).
    window->MoveTo((screenWidth - screen->width) / 2, (screenHeight - screen->height) / 2,
                   static_cast<unsigned>(screen->width), static_cast<unsigned>(screen->height));
  }
  screen->Show(slot);
}

}  // namespace screens
