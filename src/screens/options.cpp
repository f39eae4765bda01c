// The options dialog.
#include "screens/options.h"

#include <array>

#include "screens/confirm.h"
#include "screens/parts.h"
#include "text/widgets.h"

namespace screens {

namespace {

// Builds the dialog out of copies of the host's clips and carries the player's choices to the
// host. Init creates the widgets and has to run before Show, which uses them unchecked to load the
// current values and keeps the ones that OnCancel writes back. Clicks on sound, music and volume
// go straight to the host, while difficulty, animation, speed and autosave wait in the dialog for
// its accessors. OnOk closes at once if the difficulty is unchanged; otherwise it opens the
// restart question, whose answer arrives in OnChildClosed.
constexpr int kOptionsFrame = 1;
constexpr int kOkButton = 12;
constexpr int kCancelButton = 13;
constexpr int kLevelBox = 7;     // check box and volume segment
constexpr int kSpeedBox = 18;
constexpr int kRadioBox = 24;

constexpr int kButtonMargin = 20;
constexpr double kButtonDepth = -4;
constexpr double kBoxDepth = -1;
constexpr double kEffectDepth = -10;

constexpr int kDifficultyX = 80;
constexpr std::array<int, 3> kDifficultyY = {75, 115, 155};
constexpr int kDifficultyHitWidth = 140;
constexpr int kEffectX = 30;
// Wide enough for the radios' own words; the heading they share stands
// just right of it, and a click there should choose neither.
constexpr int kEffectHitWidth = 140;
constexpr int kBarX = 120;
constexpr int kSpeedY = 212;
constexpr int kSoundY = 252;
constexpr int kMusicY = 297;
constexpr int kBoxX = 6;
constexpr int kBoxHitWidth = 90;
// In the column of the sound and music boxes, as one of the same kind.
constexpr int kAutosaveX = kBoxX;
constexpr int kAutosaveY = 360;
constexpr int kAutosaveHitWidth = 100;
constexpr int kStartLevel = 3;

}  // namespace

// Level 0 means silence and level 5 exactly the full volume; what lies between is shared by levels
// 1 to 4. So 1 to 16383 give 1, 16384 gives 2 and 65534 gives 4. A negative volume reads as 0.
int VolumeLevel(int volume) {
  if (volume >= kMaxVolume) return kVolumeBoxes;
  if (volume <= 0) return 0;
  return volume * (kVolumeBoxes - 1) / kMaxVolume + 1;
}

// One level is a quarter of the full volume, rounded down: level 1 gives 16383, level 2 gives
// 32767 and level 4 gives 65535.
int LevelVolume(int level) { return level * kMaxVolume / (kVolumeBoxes - 1); }

AOptionsWnd::AOptionsWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : AFramedWnd(owner, x, y, width, height), host_(host) {}

// The widgets take their boxes off the panel; they go before the panel's
// own clean-up.
AOptionsWnd::~AOptionsWnd() {
  speed_.reset();
  musicVolume_.reset();
  effectVolume_.reset();
  effect_.reset();
  difficulty_.reset();
}

// The panel takes the box over; the pointer returned is borrowed and stays good only as long as
// the panel keeps the box.
engine::OClipCheckBox* AOptionsWnd::AddBox(int x, int y, int hitWidth) {
  auto box = std::make_unique<engine::OClipCheckBox>();
  box->CopyFrom(host_.ButtonClip(kLevelBox), 0);
  Place(box.get(), x, y, kBoxDepth);
  // Set after the copy, so that the wider hit area replaces the width of the picture.
  box->width = hitWidth;
  return static_cast<engine::OClipCheckBox*>(AddControl(std::move(box)));
}

bool AOptionsWnd::Init() {
  FrameClip()->CopyFrom(host_.FrameClip(kOptionsFrame), 0);
  auto ok = CopyButton(host_.ButtonClip(kOkButton), true);
  auto cancel = CopyButton(host_.ButtonClip(kCancelButton), true);
  // Both pictures stand on one line along the bottom. The Cancel picture
  // may be taller than OK's, with the button at its bottom right (the
  // questions need that margin above it), so it is placed by its bottom.
  Place(ok.get(), kButtonMargin, height - ok->height - kButtonMargin, kButtonDepth);
  Place(cancel.get(), width - cancel->width - kButtonMargin,
        height - cancel->height - kButtonMargin, kButtonDepth);
  // The moves leave ok and cancel empty, so both had to be measured and placed before this.
  SetOkControl(std::move(ok));
  SetCancelControl(std::move(cancel));
  AFramedWnd::Init();

  const graphics::OClip* radio = host_.ButtonClip(kRadioBox);
  std::array<std::unique_ptr<graphics::OClip>, 3> levels;
  std::array<const graphics::OClip*, 3> levelTemplates{};
  for (size_t i = 0; i < levels.size(); ++i) {
    // These clips live only until Init returns; they are patterns for the group's constructor,
    // which gets plain pointers to them.
    levels[i] = CopyClip(radio, kDifficultyX, kDifficultyY[i], kBoxDepth);
    levelTemplates[i] = levels[i].get();
  }
  const std::array<int, 3> levelWidths = {kDifficultyHitWidth, kDifficultyHitWidth,
                                          kDifficultyHitWidth};
  difficulty_ = std::make_unique<text::ARadioGroup>(this, levelTemplates, kDifficultyX,
                                                    kDifficultyY[0], 0, 0, levelWidths);

  // With a radio picture 20 high, choice 0 stands at y 405 and choice 1 above it at 380. Without a
  // picture the height counts as 0.
  const int radioHeight = radio ? radio->height : 0;
  std::array<std::unique_ptr<graphics::OClip>, 2> effects = {
      CopyClip(radio, kEffectX, 2 * radioHeight + 365, kEffectDepth),
      CopyClip(radio, kEffectX, radioHeight + 360, kEffectDepth)};
  const std::array<const graphics::OClip*, 2> effectTemplates = {effects[0].get(),
                                                                 effects[1].get()};
  const std::array<int, 2> effectWidths = {kEffectHitWidth, kEffectHitWidth};
  effect_ = std::make_unique<text::ARadioGroup>(this, effectTemplates, kEffectX, 0,
                                                static_cast<int>(kEffectDepth), 0, effectWidths);

  soundBox_ = AddBox(kBoxX, kSoundY, kBoxHitWidth);
  autosaveBox_ = AddBox(kAutosaveX, kAutosaveY, kAutosaveHitWidth);
  musicBox_ = AddBox(kBoxX, kMusicY, kBoxHitWidth);

  speed_ = std::make_unique<text::AProgressBar>(this, kVolumeBoxes, kBarX, kSpeedY, kBoxDepth, 0,
                                                host_.ButtonClip(kSpeedBox));
  effectVolume_ = std::make_unique<text::AProgressBar>(this, kVolumeBoxes, kBarX, kSoundY,
                                                       kBoxDepth, 0, host_.ButtonClip(kLevelBox));
  musicVolume_ = std::make_unique<text::AProgressBar>(this, kVolumeBoxes, kBarX, kMusicY,
                                                      kBoxDepth, 0, host_.ButtonClip(kLevelBox));
  // Only a starting state: Show sets the three bars from the host before the dialog appears.
  speed_->SetLevel(kStartLevel);
  effectVolume_->SetLevel(kStartLevel);
  musicVolume_->SetLevel(kStartLevel);
  SortClips();
  return true;
}

void AOptionsWnd::Show(engine::OEngine** currentSlot) {
  speed_->SetLevel(host_.GameSpeed());
  // Read afresh at each showing, so that Cancel goes back to the state just before this opening
  // and not to an earlier one.
  savedMusic_ = host_.MusicEnabled();
  savedSound_ = host_.EffectsEnabled();
  savedMusicVolume_ = host_.MusicVolume();
  savedEffectVolume_ = host_.EffectVolume();
  effectVolume_->SetLevel(VolumeLevel(savedEffectVolume_));
  musicVolume_->SetLevel(VolumeLevel(savedMusicVolume_));
  if (musicBox_) musicBox_->SetChecked(savedMusic_);
  difficultyChoice_ = host_.Difficulty();
  difficulty_->Select(difficultyChoice_);
  effect_->Select(host_.VisualEffect() ? 1 : 0);
  // OnOk compares against this value, and a refused restart returns to it.
  difficultyAtShow_ = difficultyChoice_;
  // The box shows the game screen's option, while savedSound_ holds the effect player's own
  // switch, which is what a click on the box sets.
  if (soundBox_) soundBox_->SetChecked(host_.SoundSetting());
  if (autosaveBox_) autosaveBox_->SetChecked(host_.Autosave());
  AFramedWnd::Show(currentSlot);
}

engine::OClipControl* AOptionsWnd::OnLButtonUp(int x, int y) {
  // The base handles the click first; the Checked() calls below read the state it leaves.
  engine::OClipControl* hit = AFramedWnd::OnLButtonUp(x, y);
  // The result is not needed: the new speed stays in the bar until SpeedLevel is asked for it. The
  // animation choice below waits in its group in the same way.
  speed_->OnClick(hit);
  if (effectVolume_->OnClick(hit)) host_.SetEffectVolume(LevelVolume(effectVolume_->Level()));
  effect_->OnClick(hit);
  if (musicVolume_->OnClick(hit)) host_.SetMusicVolume(LevelVolume(musicVolume_->Level()));
  // Without the test of hit, a click on nothing would match a box that is null and then use it.
  if (hit && hit == soundBox_) host_.SetEffectsEnabled(soundBox_->Checked());
  if (hit && hit == musicBox_) {
    host_.SetMusicEnabled(musicBox_->Checked());
    if (musicBox_->Checked()) {
      host_.PlayMusic();
    } else {
      host_.StopMusic();
    }
  }
  if (difficulty_->OnClick(hit)) difficultyChoice_ = difficulty_->Selected();
  return hit;
}

void AOptionsWnd::Tick(uint32_t elapsedMs) {
  // The host's switch leads and the box follows. A click on the box has already set the switch in
  // OnLButtonUp, so the two agree by the next tick and the click is not undone.
  if (musicBox_ && musicBox_->Checked() != host_.MusicEnabled()) {
    musicBox_->SetChecked(host_.MusicEnabled());
  }
  AFramedWnd::Tick(elapsedMs);
}

void AOptionsWnd::OnOk() {
  if (difficultyChoice_ == difficultyAtShow_) {
    Close(kResultOk);
  } else {
    // The dialog stays open under the question; OnChildClosed decides whether it closes.
    host_.ShowRestartDialog();
  }
}

void AOptionsWnd::OnChildClosed(engine::OEngine* panel, int result) {
  // Other panels closing over the dialog have no say in the difficulty.
  if (!dynamic_cast<ARestartWnd*>(panel)) return;
  if (result == kResultOk) {
    Close(kResultOk);
  } else {
    // Refusing the restart takes back the difficulty alone. The dialog stays open with its other
    // choices, and the next OK closes it without a question unless the difficulty is changed
    // again.
    difficultyChoice_ = difficultyAtShow_;
    difficulty_->Select(difficultyChoice_);
  }
}

void AOptionsWnd::OnCancel() {
  host_.SetMusicEnabled(savedMusic_);
  host_.SetEffectsEnabled(savedSound_);
  // A volume that could not be read (-1, no such line) has nothing to go
  // back to.
  if (savedMusicVolume_ >= 0) host_.SetMusicVolume(savedMusicVolume_);
  if (savedEffectVolume_ >= 0) host_.SetEffectVolume(savedEffectVolume_);
  // Comes after the switch and the volume are back, so the music starts with the restored values.
  // It runs even if the music box was never touched.
  if (savedMusic_) {
    host_.PlayMusic();
  } else {
    host_.StopMusic();
  }
  Close(kResultCancel);
}

// A box that is missing reads as unchecked.
bool AOptionsWnd::SoundChecked() const { return soundBox_ && soundBox_->Checked(); }

int AOptionsWnd::EffectChoice() const { return effect_->Selected(); }

bool AOptionsWnd::AutosaveChecked() const { return autosaveBox_ && autosaveBox_->Checked(); }

int AOptionsWnd::SpeedLevel() const { return speed_->Level(); }

}  // namespace screens
