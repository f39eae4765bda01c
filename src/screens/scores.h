// The dialogs of the high-score table. The game-over dialog shows the final
// score and, when it makes the table, asks for the player's name and stores
// a record; the top-ten dialog lists the ten best records of the current
// game kind and difficulty and offers to clear them; the clear question is
// in confirm.h. Records are grouped by a code, game kind * 100 +
// difficulty, written in decimal.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "engine/framed.h"
#include "platform/keys.h"
#include "screens/host.h"

namespace text {
class AClipNum;
class AScrollText;
}  // namespace text

namespace screens {

// A name is stored with at most this many characters, though the edit
// takes more.
inline constexpr size_t kStoredNameLength = 25;
inline constexpr int kNameEditLength = 50;
inline constexpr char kAnonymous[] = "Anonymous";
inline constexpr int kTopTenRows = 10;
// Fillers added for the current code whenever the list is shown or
// cleared, so that it always has ten rows.
inline constexpr int kFillerCount = 11;

// F5, held down in the game-over dialog, hides the dialog so the finished
// board shows; a function key, so the name entry never takes it.
using platform::kKeyF5;
// The look button of the game-over dialog, loaded by its own name.
inline constexpr char kEyeButtonFile[] = "clp/eye.clp";

// The category code of the host's game kind and difficulty.
std::string CategoryCode(const ScreenHost& host);

// The record line of a new score: "day-month-year\tname\tcode\t%7d".
std::string ScoreRecord(const std::tm& date, const std::string& name, const std::string& code,
                        int score);

// Whether `score` earns a place for the records of `code`: at least 1, and
// not below the eleventh best of that code when there are that many.
bool ScoreQualifies(const store::TScoresTable& table, const std::string& code, int score);

class AGameOverWnd : public engine::AFramedWnd {
 public:
  AGameOverWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);
  ~AGameOverWnd() override;

  bool Init() override;
  // Requests the next game, and lays the dialog out with or without the
  // name entry.
  void Show(engine::OEngine** currentSlot) override;
  // With a name: stores the record and shows the top ten. Without: the
  // next game starts.
  void OnOk() override;
  void OnCancel() override;
  // The offered name acts as if selected: the first character typed (or
  // Backspace, Delete, a paste) replaces it, the caret keys keep it for
  // editing, and Enter takes it as it stands.
  int OnKeyDown(int key, int modifiers) override;
  void OnChar(int ch, int modifiers) override;
  // F5 held, or the look button held down: the dialog is not drawn and the
  // board underneath shows as the game left it; letting go brings the
  // dialog back.
  int OnKeyUp(int key, int modifiers) override;
  engine::OClipControl* OnLButtonDown(int x, int y) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  // While hidden the dialog draws nothing.
  void Tick(uint32_t elapsedMs) override;

  // The name entry and the title; null while no name is asked for.
  engine::OClipEdit* NameEdit() const { return nameEdit_; }
  graphics::OClip* NameBacking() const { return backing_; }
  graphics::OClip* Title() const { return title_; }
  text::AClipNum* ScoreDisplay() const { return scoreDisplay_.get(); }
  // The plate drawn behind the digits, wherever they stand; null without
  // its picture.
  graphics::OClip* ScorePlate() const { return plate_; }

  // Today's date; tests fix it.
  std::function<std::tm()> localTime;

  // The look button (null without its picture) and whether the dialog
  // stands aside now.
  engine::OClipButton* EyeButton() const { return eye_; }
  bool Hidden() const { return heldKey_ || heldButton_; }

 private:
  void DropNameEntry();
  void ShowScore(int digits, int x, int y, int spacing);
  // Hides or shows the dialog after a change of what is held.
  void UpdateHidden(bool wasHidden);

  ScreenHost& host_;
  graphics::OClip* title_ = nullptr;
  std::unique_ptr<text::AClipNum> scoreDisplay_;
  engine::OClipEdit* nameEdit_ = nullptr;
  // The edit still holds the name it was opened with, untouched.
  bool nameOffered_ = false;
  graphics::OClip* backing_ = nullptr;
  graphics::OClip* plate_ = nullptr;
  engine::OClipButton* eye_ = nullptr;
  bool heldKey_ = false;
  bool heldButton_ = false;
};

class ATop10Wnd : public engine::AFramedWnd {
 public:
  ATop10Wnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);
  ~ATop10Wnd() override;

  bool Init() override;
  // Tops the list up with fillers, fills the rows, shows the difficulty
  // and clears the game screen's game-over flag. No row is marked.
  void Show(engine::OEngine** currentSlot) override;
  // Marks the row a game has just entered with `score`: the first row of
  // that score, as the newest of equal scores comes first. Nothing is
  // marked when no shown row has it.
  void MarkNewEntry(int score);
  void OnCommand(engine::OClipControl* control) override;
  // A confirmed clear empties the code, refills it and saves.
  void OnChildClosed(engine::OEngine* panel, int result) override;
  void OnOk() override { Close(0); }
  void OnCancel() override { Close(1); }

  engine::OClipControl* ClearButton() const { return clear_; }
  text::AScrollText* NameText(int row) const { return names_[row]; }
  text::AScrollText* ScoreText(int row) const { return scores_[row]; }
  // The row the mark is on, -1 for none; the mark and the difficulty's
  // picture (null without their pictures).
  int MarkedRow() const { return markedRow_; }
  graphics::OClip* NewEntryMark() const { return mark_; }
  graphics::OClip* DifficultyName() const { return difficulty_; }

 private:
  void Refresh();
  void PlaceButtons(bool withClear);
  void SetMark(int row);

  ScreenHost& host_;
  engine::OClipControl* clear_ = nullptr;
  text::AScrollText* names_[kTopTenRows] = {};
  text::AScrollText* scores_[kTopTenRows] = {};
  // The scores shown in the rows, for finding a new entry.
  int rowScores_[kTopTenRows] = {};
  int markedRow_ = -1;
  graphics::OClip* mark_ = nullptr;
  graphics::OClip* difficulty_ = nullptr;
};

}  // namespace screens
