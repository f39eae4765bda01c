// Game over with name entry, the top-ten list and the statistics.
#include "screens/scores.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "engine/host.h"
#include "engine/window.h"
#include "locale/catalogue.h"
#include "platform/keys.h"
#include "screens/confirm.h"
#include "screens/parts.h"
#include "store/notice.h"
#include "store/scores.h"
#include "store/statistics.h"
#include "text/scroll_text.h"
#include "text/widgets.h"

namespace screens {

namespace {

// Shared clips.
constexpr int kGameOverFrame = 6;
constexpr int kTopTenFrame = 2;
constexpr int kOkButton = 12;
constexpr int kNameEditButton = 5;
constexpr int kListOkButton = 22;
constexpr int kClearButton = 14;
constexpr int kNameBacking = 0;
constexpr int kTitles = 1;  // frame 0 game over, frame 1 new record

constexpr char kDigitFile[] = "clp/num.clp";
constexpr char kPlateFile[] = "clp/plate.clp";
constexpr char kMarkFile[] = "clp/mark.clp";
constexpr int kDifficultyNames = 4;  // background clip: frame k names difficulty k
constexpr char kAssistedMarkFile[] = "clp/assisted.clp";
constexpr char kStatisticsPageFile[] = "clp/statistics.clp";
constexpr char kStatisticsButtonFile[] = "clp/statistics-page.clp";
constexpr char kScoresButtonFile[] = "clp/topten-page.clp";
using platform::kKeyS;

// Game-over layout.
constexpr int kTitleY = 90;
constexpr double kTitleDepth = -10;
constexpr double kOkDepth = -4;
constexpr double kDigitDepth = -3;
constexpr double kPlateDepth = 0;
constexpr int kBackingY = 210;
constexpr int kEditY = 260;
constexpr double kNameDepth = -2;
constexpr int kEditMargin = 15;
constexpr int kEditAreaWidthLess = 15;
constexpr int kEditAreaHeightLess = 7;

// Top-ten layout.
constexpr int kRowTop = 65;
// Row 0 stands at y 65, row 1 at 95, and so on; Init and SetMark both work from these two numbers,
// so the mark stays with its row.
constexpr int kRowStep = 30;
constexpr int kNameX = 20;
constexpr int kNameWidth = 182;
constexpr int kNameHeight = 26;
constexpr int kScoreX = 250;
constexpr int kScoreWidth = 138;
constexpr int kScoreHeight = 16;
constexpr double kRowDepth = -300;
constexpr int kClearX = 20;
constexpr int kListOkX = 258;
constexpr int kListButtonsFromBottom = 10;
constexpr double kListButtonDepth = -40;
// The mark lies round the row's band, under the row's text.
constexpr int kMarkX = 14;
constexpr int kMarkAboveRow = 3;
constexpr double kMarkDepth = -200;
// The difficulty's name stands between the headings, level with them.
constexpr int kDifficultyY = 42;
constexpr double kDifficultyDepth = -5;
// The game-over dialog's mark of an assisted game, under the score.
constexpr int kAssistedMarkY = 200;
// The garden's line, in the dialog with and without the name entry.
constexpr const char* kGardenLineFormat = locale::N_("Garden %u");
constexpr int kGardenLineX = 18;
constexpr int kGardenLineFromBottom = 34;
constexpr int kGardenLineWidth = 160;
constexpr graphics::Color kGardenLineColour = 0xE8E0C0;

// Statistics layout: the page lies over the frame, a column of bands per
// difficulty, the daily gardens' dates on bands of their own.
constexpr double kStatisticsPageDepth = 5;
// The columns start 74 apart and are 68 wide, which leaves 6 between neighbours: the first ends at
// 240 and the second starts at 246. The index is the difficulty.
constexpr int kColumnX[3] = {172, 246, 320};
constexpr int kColumnWidth = 68;
constexpr int kValueHeight = 20;
constexpr int kStatisticTop = 66;
// Used for the statistics rows and the daily rows alike. With values 20 high, 6 stay free between
// two rows.
constexpr int kStatisticStep = 26;
constexpr int kDailyTop = 299;
constexpr int kDateX = 20;
constexpr int kDateWidth = 140;

// The look button sits in the game-over frame's bottom right corner, clear
// of the OK button and the name entry.
constexpr int kEyeMargin = 16;
constexpr double kEyeDepth = -4;

// A picture of the data folder the dialogs lay over their frames, loaded
// the way the score digits are; null (nothing shown) when it is missing.
std::unique_ptr<graphics::OClip> LoadPart(const char* file, std::string_view consequence) {
  auto clip = std::make_unique<graphics::OClip>();
  if (!clip->Load(file)) {
    // A missing picture does not stop the dialog: the warning says what the player will miss, and
    // the callers go on without the clip.
    store::WarnDataFile(file, consequence);
    return nullptr;
  }
  clip->SetFrame(0, 0);
  clip->stopped = true;
  return clip;
}

// The rows the game writes itself into an empty list. The score file is
// the same in every language, so it keeps the English name; the list
// draws it in the language spoken.
constexpr char kFillerName[] = "NOBODY";
// This date and the next have to match the first field of the filler rows below, because IsFiller
// recognises a filler by them.
constexpr char kTopTenFillerDate[] = "00-00-00";
constexpr char kClearingFillerDate[] = "USD";
// Tab-separated fields in the order ScoreRecord uses: date, name, category code, score. The code
// is filled in by Filler.
constexpr char kTopTenFiller[] = "00-00-00\tNOBODY\t%d\t0";
constexpr char kClearingFiller[] = "USD\tNOBODY\t%d\t0";

std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  // The result points to storage the C library shares between calls, so it is copied at once. If
  // the time cannot be converted, the date stays all zeros.
  if (const std::tm* local = std::localtime(&now)) date = *local;
  return date;
}

bool Blank(const std::string& text) {
  // An empty text has no such character either, so it counts as blank too.
  return text.find_first_not_of(" \t") == std::string::npos;
}

std::string Filler(const char* format, const std::string& code) {
  char line[64];
  // The formats take the code as a number, hence the atoi: "102" gives a row with the code 102 and
  // the score 0.
  std::snprintf(line, sizeof line, format, std::atoi(code.c_str()));
  return line;
}

graphics::TextStyle EditStyle() {
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x002800;
  style.flags = 0;
  style.charSet = 1;
  style.pointSize = 13;
  // snprintf cuts a name that is too long for the array and still ends it with a zero.
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  return style;
}

graphics::TextStyle RowStyle(bool bold) {
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x001E00;
  style.flags = bold ? graphics::kTextBold : 0;
  style.charSet = 1;
  style.pointSize = 14;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "times new roman");
  return style;
}

// A name is the player's own text, not markup: its angle brackets are drawn
// as the look-alike single guillemets, so "<b>" or "<br>" typed in a name is
// shown instead of obeyed (and no tag in a name can name a picture file).
// A filler is told by its date, which no game played ever has: a player
// who typed NOBODY keeps the name as typed.
bool IsFiller(const store::TScoresTableRec& record) {
  // Two dates count because Show and the clearing of the list write different filler rows. A
  // record named NOBODY with the date 5-3-2024 is a player's.
  return record.name == kFillerName && (record.date == kTopTenFillerDate || record.date == kClearingFillerDate);
}

std::string ShownName(const store::TScoresTableRec& record) {
  // TRANSLATORS: the name of the empty rows of the top ten, in capitals
  // like a name typed there; at most 25 letters.
  if (IsFiller(record)) return locale::Tr("NOBODY");
  std::string name = record.name;
  // Works on a copy, so the stored record keeps its brackets. One byte replaces one byte, and the
  // length stays the same.
  for (char& c : name) {
    if (c == '<') c = '\x8B';
    if (c == '>') c = '\x9B';
  }
  return name;
}

}  // namespace

// Kind 2 at difficulty 1 gives "201". Difficulties run from 0 to 2, so two kinds never share a
// code. Records are matched by comparing this text, so new rows must carry it in exactly this
// form, without padding.
std::string CategoryCode(const ScreenHost& host) {
  return std::to_string(host.GameKind() * 100 + host.Difficulty());
}

// tm counts months from 0 and years from 1900. A score of 1234 by Tester on 5 March 2024 in
// category 102 gives the fields "5-3-2024", "Tester", "102" and "   1234". With the full year in
// it, such a date does not look like either filler date.
std::string ScoreRecord(const std::tm& date, const std::string& name, const std::string& code,
                        int score) {
  char line[160];
  std::snprintf(line, sizeof line, "%d-%d-%d\t%s\t%s\t%7d", date.tm_mday, date.tm_mon + 1,
                date.tm_year + 1900, name.c_str(), code.c_str(), score);
  return line;
}

std::string StatisticValue(const store::TLevelStatistics& level, int row) {
  // The records come from unassisted finished games only.
  const bool records = level.finished > 0;
  switch (row) {
    case kStartedRow: return std::to_string(level.started);
    case kFinishedRow: return std::to_string(level.finished);
    case kAssistedRow: return std::to_string(level.assistedFinished);
    case kBestScoreRow: return records ? std::to_string(level.bestScore) : "-";
    // Rounds to the nearest whole number, halves away from zero: 1234.5 becomes 1235.
    case kMeanScoreRow: return records ? std::to_string(std::llround(level.MeanScore())) : "-";
    case kBestCascadeRow: return records ? std::to_string(level.bestCascade) : "-";
    case kLongestGameRow: return records ? std::to_string(level.longestGame) : "-";
    case kTimePlayedRow: {
      // Whole minutes, with a negative time taken as 0. For 7500000 ms that is 125 minutes, shown
      // as "2:05"; the hours run on past 24.
      const int64_t minutes = std::max<int64_t>(level.playedMs, 0) / 60000;
      char text[32];
      std::snprintf(text, sizeof text, "%" PRId64 ":%02d", minutes / 60, static_cast<int>(minutes % 60));
      return text;
    }
    // A row number without a case gives an empty text.
    default: return "";
  }
}

// Collects the gardens of all levels in a set, which drops the repeats and sorts them, and then
// reads it from the back. The numbers are dates written as yyyymmdd, so the largest is the latest.
// If one level has 20240301 and 20240302 and another 20240302 and 20240303, a count of 2 gives
// 20240303 and 20240302. Fewer gardens give a shorter list, and a count of 0 an empty one.
std::vector<uint32_t> LatestDailyGardens(const store::TStatistics& stats, int count) {
  std::set<uint32_t> gardens;
  for (const store::TLevelStatistics& level : stats.levels) {
    for (const auto& entry : level.daily) gardens.insert(entry.first);
  }
  std::vector<uint32_t> latest;
  for (auto it = gardens.rbegin(); it != gardens.rend() && static_cast<int>(latest.size()) < count; ++it) {
    latest.push_back(*it);
  }
  return latest;
}

// Takes the number apart by decimal places: 20240305 gives 2024, then 202403 % 100 = 3, then 5,
// written as "2024-03-05".
std::string DailyGardenDate(uint32_t garden) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", garden / 10000, garden / 100 % 100, garden % 100);
  return text;
}

std::string DailyBest(const store::TLevelStatistics& level, uint32_t garden) {
  // find leaves the map as it is; a garden with no entry at this level gives a dash.
  const auto it = level.daily.find(garden);
  return it == level.daily.end() ? "-" : std::to_string(it->second);
}

// Counts the category's rows in the order of Best(), which has to run from the highest score down,
// and compares with the row at place kFillerCount. If that row holds 500, a score of 500 gets in
// and 499 does not. With fewer rows in the category, any score from 1 up qualifies.
bool ScoreQualifies(const store::TScoresTable& table, const std::string& code, int score) {
  // The filler rows hold 0, so without this test a score of 0 would tie with them and get in.
  if (score < 1) return false;
  int seen = 0;
  for (const auto& [recordScore, record] : table.Best()) {
    if (record.code != code) continue;
    if (++seen == kFillerCount) return score >= recordScore;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Game over

AGameOverWnd::AGameOverWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : AFramedWnd(owner, x, y, width, height), localTime(Today), host_(host) {}

AGameOverWnd::~AGameOverWnd() = default;

bool AGameOverWnd::Init() {
  FrameClip()->CopyFrom(host_.FrameClip(kGameOverFrame), 0);
  auto ok = CopyButton(host_.ButtonClip(kOkButton), true);
  // Only a first position, as is that of the title below: Show moves both for the layout it
  // chooses.
  Place(ok.get(), 10, height - ok->height - 15, kOkDepth);
  SetOkControl(std::move(ok));
  AFramedWnd::Init();
  title_ = AddClip(CopyClip(host_.BackgroundClip(kTitles), 0, kTitleY, 0));
  if (auto plate = LoadPart(kPlateFile, "the score stands without its plate")) plate_ = AddClip(std::move(plate));
  if (auto mark = LoadPart(kAssistedMarkFile, "an assisted game is not marked")) {
    // Hidden until Show knows whether the game was assisted.
    mark->visible = false;
    Place(mark.get(), Centred(width, mark->width), kAssistedMarkY, kTitleDepth);
    assisted_ = AddClip(std::move(mark));
  }
  // The plate has to be loaded by now, because ShowScore centres it behind the digits. Show builds
  // the number again with the width its layout needs.
  ShowScore(8, 160, 140, 2);
  {
    graphics::TextStyle style = RowStyle(false);
    style.textColor = kGardenLineColour;
    style.pointSize = 11;
    std::snprintf(style.faceName, sizeof style.faceName, "%s", "Comfortaa");
    auto line = std::make_unique<text::AScrollText>(&style, 0, 0, kGardenLineWidth, kValueHeight, "",
                                                    text::kAlignLeft, true, 0x000000);
    line->z = kTitleDepth;
    line->stopped = true;
    line->shadowX = 2;
    line->shadowY = 2;
    // Stays empty and hidden until ShowGarden has a garden to name.
    line->visible = false;
    garden_ = static_cast<text::AScrollText*>(AddClip(std::move(line)));
  }
  auto eye = std::make_unique<engine::OClipButton>();
  // If the picture does not load, eye_ stays null and the mouse code never matches it.
  if (eye->Load(kEyeButtonFile)) {
    eye->SetFrame(0, engine::OClipButton::kNormal);
    eye->pixelExact = true;
    // Measured from the frame's size: in a frame 400 wide, a picture 30 wide stands at x 400 - 30
    // - 16 = 354.
    Place(eye.get(), frameWidth - eye->width - kEyeMargin, frameHeight - eye->height - kEyeMargin, kEyeDepth);
    eye_ = static_cast<engine::OClipButton*>(AddControl(std::move(eye)));
  } else {
    store::WarnDataFile(kEyeButtonFile, "the dialog has no look button (F5 still hides it)");
  }
  SortClips();
  return true;
}

void AGameOverWnd::ShowScore(int digits, int x, int y, int spacing) {
  // The old number goes before the new one is built. With the assignment alone, both would be on
  // the panel for a moment.
  scoreDisplay_.reset();
  scoreDisplay_ = std::make_unique<text::AClipNum>(this, std::filesystem::path(kDigitFile),
                                                   host_.Score(), digits, x, y, spacing,
                                                   kDigitDepth);
  if (plate_) {
    // Centres the plate on the number, and the offset may be negative: with digits 200 wide and a
    // plate 220 wide it starts 10 to the left of x.
    const double right = scoreDisplay_->TotalWidth();
    const double tall = scoreDisplay_->Height();
    Place(plate_, x + static_cast<int>(right - plate_->width) / 2,
          y + static_cast<int>(tall - plate_->height) / 2, kPlateDepth);
    MarkClipArea(plate_);
  }
}

// Writes the garden's number into the line made by Init, or hides the line when the number is 0,
// which means the garden is unknown.
void AGameOverWnd::ShowGarden() {
  if (!garden_) return;
  const uint32_t garden = host_.GardenNumber();
  garden_->visible = garden != 0;
  if (garden == 0) return;
  char words[64];
  // The translated text is used as the format, so a translation has to keep exactly one %u.
  std::snprintf(words, sizeof words, locale::Tr(kGardenLineFormat).c_str(), garden);
  garden_->ClearText();
  garden_->ParseText(std::string(words) + " \n ", text::kAlignLeft, false);
  garden_->RenderText(0, false);
  // In the bottom-left corner, which neither layout uses (the look button
  // has the other).
  garden_->x = kGardenLineX;
  // Set after the rendering and counted from the frame's bottom edge, so the line stays in its
  // corner whichever layout Show picks.
  garden_->y = frameHeight - kGardenLineFromBottom;
  MarkClipArea(garden_);
}

// Takes the edit and its backing off the panel and forgets both pointers. A second call finds
// nothing to do, so Show and OnCancel can call it whether or not a name was asked for. OnOk tells
// the two layouts apart by nameEdit_, which is why it must be null afterwards.
void AGameOverWnd::DropNameEntry() {
  if (nameEdit_) RemoveControl(nameEdit_, true);
  if (backing_) RemoveClip(backing_, true);
  nameEdit_ = nullptr;
  nameOffered_ = false;
  backing_ = nullptr;
}

void AGameOverWnd::Show(engine::OEngine** currentSlot) {
  // A key or button still held when the dialog last closed would otherwise leave it hidden at this
  // opening.
  heldKey_ = false;
  heldButton_ = false;
  host_.SetNewGameRequest(true);
  // A game played with undo or hints shows its score but makes no record.
  const bool assisted = host_.GameAssisted();
  // The table is not looked at for an assisted game, so such a game gets the layout without the
  // name entry, however high its score.
  const bool qualifies =
      !assisted && ScoreQualifies(host_.Scores(), CategoryCode(host_), host_.Score());
  if (assisted_) assisted_->visible = assisted;
  ShowGarden();
  // The dialog is used again for later games: an edit left from an earlier showing has to go
  // before a new one is added, and its absence is what marks the plain layout.
  DropNameEntry();
  engine::OClipControl* ok = OkControl();
  const int okHeight = ok ? ok->height : 0;
  const int okWidth = ok ? ok->width : 0;
  // Without a record the title shows frame 0, and the OK button sits 45 above the bottom. With
  // one, OK drops to 15 to make room for the name entry. Place ignores a missing OK button.
  if (!qualifies) {
    if (title_) Place(title_, Centred(width, title_->width), kTitleY, kTitleDepth);
    if (title_) title_->SetFrame(0);
    ShowScore(6, 85, 150, 10);
    Place(ok, Centred(width, okWidth), height - okHeight - 45, kOkDepth);
  } else {
    ShowScore(6, 160, 140, 10);
    Place(ok, Centred(width, okWidth), height - okHeight - 15, kOkDepth);
    auto backing = CopyClip(host_.BackgroundClip(kNameBacking));
    Place(backing.get(), Centred(width, backing->width), kBackingY, kNameDepth);
    backing_ = AddClip(std::move(backing));

    auto edit = std::make_unique<engine::OClipEdit>();
    edit->CopyFrom(host_.ButtonClip(kNameEditButton), 0);
    Place(edit.get(), Centred(width, edit->width), kEditY, kNameDepth);
    edit->style = EditStyle();
    edit->leftMargin = kEditMargin;
    edit->topMargin = kEditMargin;
    // The area for the text is smaller than the picture, so the letters stay inside the edit's
    // border.
    edit->areaWidth = edit->width - kEditAreaWidthLess;
    edit->areaHeight = edit->height - kEditAreaHeightLess;
    // Limits what can be typed; OnOk cuts the text once more, to the length that is stored.
    edit->SetMaxLength(kNameEditLength);
    std::string name = host_.PlayerName();
    // A name of nothing but spaces and tabs counts as none. The replacement also goes to the host,
    // which then offers the same name next time.
    if (Blank(name)) {
      name = kAnonymous;
      host_.SetPlayerName(name);
    }
    edit->SetText(name);
    edit->SetFocus(true);
    nameEdit_ = static_cast<engine::OClipEdit*>(AddControl(std::move(edit)));
    // From here until the first edit the name is only an offer, which OnKeyDown and OnChar may
    // replace as a whole.
    nameOffered_ = nameEdit_ != nullptr;
    if (title_) Place(title_, Centred(width, title_->width), kTitleY, kTitleDepth);
    if (title_) title_->SetFrame(1);
  }
  AFramedWnd::Show(currentSlot);
}

// With a name entry, stores the record and opens the top ten in place of this dialog; without one,
// closes and clears the game-over flag itself. In the first case ATop10Wnd::Show clears that flag.
void AGameOverWnd::OnOk() {
  if (nameEdit_) {
    std::string name = nameEdit_->Text().substr(0, kStoredNameLength);
    // Tests for an empty text only, so a name made of spaces typed here is kept as it is.
    if (name.empty()) name = kAnonymous;
    host_.SetPlayerName(name);
    host_.Scores().AddRow(ScoreRecord(localTime(), name, CategoryCode(host_), host_.Score()));
    // Goes after the text has been read, since the edit is gone from here on.
    DropNameEntry();
    Close(kResultOk);
    // Follows Close, so that this dialog has left before the list is shown and the slot read below
    // can hold the list.
    host_.ShowTopTenDialog();
    // The table opens with the player's place in it marked.
    engine::OEngine** slot = host_.CurrentSlot();
    if (auto* topTen = dynamic_cast<ATop10Wnd*>(slot ? *slot : nullptr)) {
      // Has to follow the showing: ATop10Wnd::Show refreshes the rows, and that takes any mark
      // off. If another panel or none is in the slot, nothing is marked.
      topTen->MarkNewEntry(host_.Score());
    }
  } else {
    Close(kResultOk);
    host_.SetNewGameRequest(true);
    host_.SetGameOver(false);
  }
}

// Typing a name in front of the offered one would store both run together
// ("TesterAnonymous"), so the offered name is replaced by the first edit.
int AGameOverWnd::OnKeyDown(int key, int modifiers) {
  if (key == kKeyF5) {
    // Held, the key repeats: only the first press changes anything.
    const bool wasHidden = Hidden();
    heldKey_ = true;
    UpdateHidden(wasHidden);
    return 0;
  }
  if (nameEdit_ && nameOffered_) {
    // Paste is Ctrl+V or Shift+Insert; the 0 of the number pad counts as Insert here.
    const bool paste = (key == engine::kKeyV && (modifiers & platform::kModCtrl)) ||
                       ((key == engine::kKeyInsert || key == engine::kKeyNumPad0) &&
                        (modifiers & platform::kModShift));
    if (key == engine::kKeyDelete || paste) {
      // Emptied before the base sees the key, so a paste lands in an empty field instead of in
      // front of the offered name.
      nameEdit_->SetText("");
      nameOffered_ = false;
    } else if (key == engine::kKeyLeft || key == engine::kKeyRight || key == engine::kKeyHome ||
               key == engine::kKeyEnd) {
      // Moving the caret shows that the player wants to change the offered name, so it stays and
      // from now on is edited like typed text.
      nameOffered_ = false;
    }
  }
  return AFramedWnd::OnKeyDown(key, modifiers);
}

void AGameOverWnd::OnChar(int ch, int modifiers) {
  // A character the edit refuses leaves the offered name as it was: the
  // edit flashes, and nothing the player did not ask for is lost.
  if (nameEdit_ && nameOffered_ &&
      (ch == engine::kKeyBackspace || nameEdit_->Accepts(ch & 0xFF))) {
    nameEdit_->SetText("");
    nameOffered_ = false;
    // Backspace has done its work by clearing the whole offer. Other characters go on to the base,
    // which enters them in the empty field.
    if (ch == engine::kKeyBackspace) return;
  }
  AFramedWnd::OnChar(ch, modifiers);
}

int AGameOverWnd::OnKeyUp(int key, int modifiers) {
  if (key == kKeyF5) {
    // Read before the flag changes, because UpdateHidden acts on the difference. The key and the
    // look button each have a flag of their own, so letting go of one while the other is held does
    // not bring the dialog back.
    const bool wasHidden = Hidden();
    heldKey_ = false;
    UpdateHidden(wasHidden);
    return 0;
  }
  return AFramedWnd::OnKeyUp(key, modifiers);
}

engine::OClipControl* AGameOverWnd::OnLButtonDown(int x, int y) {
  engine::OClipControl* hit = AFramedWnd::OnLButtonDown(x, y);
  // The test of hit keeps a press on nothing from matching when there is no look button and eye_
  // is null.
  if (hit && hit == eye_) {
    const bool wasHidden = Hidden();
    heldButton_ = true;
    UpdateHidden(wasHidden);
  }
  return hit;
}

engine::OClipControl* AGameOverWnd::OnLButtonUp(int x, int y) {
  // Released anywhere, the button gives the dialog back.
  const bool wasHidden = Hidden();
  // Cleared and redrawn before the base handles the release, so what the release sets off finds
  // the dialog visible unless F5 is held.
  heldButton_ = false;
  UpdateHidden(wasHidden);
  return AFramedWnd::OnLButtonUp(x, y);
}

void AGameOverWnd::UpdateHidden(bool wasHidden) {
  // Nothing to do while there is no bitmap, or when the flags changed without changing the
  // outcome, as with a repeated key press.
  if (!bitmap || wasHidden == Hidden()) return;
  if (Hidden()) {
    // The panels underneath paint the window over the dialog's place.
    RepaintBelow();
  } else {
    RedrawAll();
  }
}

void AGameOverWnd::Tick(uint32_t elapsedMs) {
  // The clips go on (the caret blinks on), but nothing reaches the window.
  if (Hidden()) skipNextDraw = true;
  AFramedWnd::Tick(elapsedMs);
}

void AGameOverWnd::OnCancel() {
  // Cancelling throws the typed name away: no record is added, and the host keeps the name it had.
  DropNameEntry();
  Close(kResultCancel);
  host_.SetNewGameRequest(true);
  host_.SetGameOver(false);
}

// ---------------------------------------------------------------------------
// Top ten

ATop10Wnd::ATop10Wnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : AFramedWnd(owner, x, y, width, height), host_(host) {}

ATop10Wnd::~ATop10Wnd() = default;

bool ATop10Wnd::Init() {
  auto clear = CopyButton(host_.ButtonClip(kClearButton), true);
  auto ok = CopyButton(host_.ButtonClip(kListOkButton), true);
  Place(clear.get(), kClearX, height - clear->height - kListButtonsFromBottom, kListButtonDepth);
  Place(ok.get(), kListOkX, height - ok->height - kListButtonsFromBottom, kListButtonDepth);
  FrameClip()->CopyFrom(host_.FrameClip(kTopTenFrame), 0);
  SetOkControl(std::move(ok));
  AFramedWnd::Init();
  clear_ = AddControl(std::move(clear));

  // Makes the texts of each row once; Refresh later fills them with the rows of the category in
  // play. The panel owns them, and the arrays keep plain pointers.
  for (int row = 0; row < kTopTenRows; ++row) {
    // The best row stands out in bold.
    const graphics::TextStyle style = RowStyle(row == 0);
    const int rowY = kRowTop + kRowStep * row;
    auto make = [&](int x, int w, int h) {
      auto text = std::make_unique<text::AScrollText>(&style, x, rowY, w, h, "", text::kAlignLeft,
                                                      true, 0x000000);
      text->z = kRowDepth;
      text->stopped = true;
      text->shadowX = 2;
      text->shadowY = 2;
      return static_cast<text::AScrollText*>(AddClip(std::move(text)));
    };
    names_[row] = make(kNameX, kNameWidth, kNameHeight);
    scores_[row] = make(kScoreX, kScoreWidth, kScoreHeight);
  }
  if (auto mark = LoadPart(kMarkFile, "the new entry of the top ten is not marked")) {
    // SetMark shows it when a row is to be marked.
    mark->visible = false;
    mark_ = AddClip(std::move(mark));
  }
  if (auto names = CopyClip(host_.BackgroundClip(kDifficultyNames))) {
    Place(names.get(), Centred(width, names->width), kDifficultyY, kDifficultyDepth);
    difficulty_ = AddClip(std::move(names));
  }

  // The statistics page: its picture over the frame, the page buttons and
  // the values, all hidden until the page is turned.
  if (auto page = LoadPart(kStatisticsPageFile, "the statistics are shown without their page")) {
    page->visible = false;
    Place(page.get(), 0, 0, kStatisticsPageDepth);
    statisticsPage_ = AddClip(std::move(page));
  }
  auto pageButton = [&](const char* file, std::string_view consequence) -> engine::OClipControl* {
    // Needed only while the images are copied: the button has its own copy, so the source can go
    // when the lambda returns.
    graphics::OClip source;
    if (!source.Load(file)) {
      store::WarnDataFile(file, consequence);
      return nullptr;
    }
    auto button = CopyButton(&source, true);
    // Both page buttons start hidden at the same spot. ShowPage shows one of them at a time, and
    // PlaceButtons gives them their final position.
    button->visible = false;
    Place(button.get(), kClearX, height - button->height - kListButtonsFromBottom, kListButtonDepth);
    return AddControl(std::move(button));
  };
  toStatistics_ = pageButton(kStatisticsButtonFile, "the statistics open with the S key only");
  toScores_ = pageButton(kScoresButtonFile, "the top ten comes back with the S key only");
  const graphics::TextStyle style = RowStyle(false);
  // Makes one hidden, empty text of the statistics page. RefreshStatistics writes the words, and
  // ShowPage makes it visible.
  auto value = [&](int x, int y, int w, int alignment) {
    auto text = std::make_unique<text::AScrollText>(&style, x, y, w, kValueHeight, "", alignment,
                                                    true, 0x000000);
    text->z = kRowDepth;
    text->stopped = true;
    text->shadowX = 2;
    text->shadowY = 2;
    text->visible = false;
    return static_cast<text::AScrollText*>(AddClip(std::move(text)));
  };
  for (int row = 0; row < kStatisticRows; ++row) {
    for (int level = 0; level < 3; ++level) {
      values_[row][level] = value(kColumnX[level], kStatisticTop + kStatisticStep * row, kColumnWidth,
                                  text::kAlignCenter);
    }
  }
  for (int row = 0; row < kDailyRows; ++row) {
    // The daily rows keep the step of the rows above them but start lower: the first at 299, the
    // second at 325.
    const int y = kDailyTop + kStatisticStep * row;
    dailyDates_[row] = value(kDateX, y, kDateWidth, text::kAlignLeft);
    for (int level = 0; level < 3; ++level) {
      daily_[row][level] = value(kColumnX[level], y, kColumnWidth, text::kAlignCenter);
    }
  }
  // Runs after the last clip is added, so that the clips of both pages are put in order together.
  SortClips();
  return true;
}

text::AScrollText* ATop10Wnd::StatisticText(int row, int level) const {
  // Indexes out of range give null instead of reading past the array; the two accessors below keep
  // the same rule.
  if (row < 0 || row >= kStatisticRows || level < 0 || level >= 3) return nullptr;
  return values_[row][level];
}

text::AScrollText* ATop10Wnd::DailyDateText(int row) const {
  return row >= 0 && row < kDailyRows ? dailyDates_[row] : nullptr;
}

text::AScrollText* ATop10Wnd::DailyText(int row, int level) const {
  if (row < 0 || row >= kDailyRows || level < 0 || level >= 3) return nullptr;
  return daily_[row][level];
}

// Marks the clip's area before and after the switch, so the place is repainted whether the clip
// appears or goes. ShowPage passes clips whose picture may be missing, hence the null test.
void ATop10Wnd::SetVisible(graphics::OClip* clip, bool visible) {
  if (!clip) return;
  MarkClipArea(clip);
  clip->visible = visible;
  MarkClipArea(clip);
}

// Writes the whole statistics page from the host's current figures. It changes only the words;
// ShowPage decides what is visible.
void ATop10Wnd::RefreshStatistics() {
  const store::TStatistics& stats = host_.Statistics();
  auto write = [](text::AScrollText* text, const std::string& words, int alignment) {
    if (!text) return;
    text->ClearText();
    text->ParseText(words + " \n ", alignment, false);
    text->RenderText(0, false);
  };
  for (int row = 0; row < kStatisticRows; ++row) {
    for (int level = 0; level < 3; ++level) {
      write(values_[row][level], StatisticValue(stats.levels[level], row), text::kAlignCenter);
    }
  }
  const std::vector<uint32_t> gardens = LatestDailyGardens(stats, kDailyRows);
  for (int row = 0; row < kDailyRows; ++row) {
    // Rows without a garden are written as empty texts. Otherwise dates and scores from before a
    // clearing would stay on the page.
    const bool shown = row < static_cast<int>(gardens.size());
    write(dailyDates_[row], shown ? DailyGardenDate(gardens[row]) : "", text::kAlignLeft);
    for (int level = 0; level < 3; ++level) {
      write(daily_[row][level], shown ? DailyBest(stats.levels[level], gardens[row]) : "",
            text::kAlignCenter);
    }
  }
}

// Switches the clips of both pages in one go and places the buttons for the page chosen. It relies
// on anyScore_ and markedRow_, so Refresh has to run before the scores page is first shown.
void ATop10Wnd::ShowPage(TopTenPage page) {
  page_ = page;
  const bool statistics = page == TopTenPage::Statistics;
  // Read at each turn to the page, so it shows the figures as they are now.
  if (statistics) RefreshStatistics();
  SetVisible(statisticsPage_, statistics);
  for (int row = 0; row < kTopTenRows; ++row) {
    SetVisible(names_[row], !statistics);
    SetVisible(scores_[row], !statistics);
  }
  SetVisible(difficulty_, !statistics);
  // The marked row is remembered while the statistics are shown, and the mark comes back with the
  // scores.
  SetVisible(mark_, !statistics && markedRow_ >= 0);
  for (int row = 0; row < kStatisticRows; ++row) {
    for (text::AScrollText* text : values_[row]) SetVisible(text, statistics);
  }
  for (int row = 0; row < kDailyRows; ++row) {
    SetVisible(dailyDates_[row], statistics);
    for (text::AScrollText* text : daily_[row]) SetVisible(text, statistics);
  }
  SetVisible(toStatistics_, !statistics);
  SetVisible(toScores_, statistics);
  // Clear is offered while there is something to clear.
  PlaceButtons(statistics ? host_.Statistics() != store::TStatistics{} : anyScore_);
}

int ATop10Wnd::OnKeyDown(int key, int modifiers) {
  // S with a modifier goes on to the base. The key also works when a page button's picture is
  // missing.
  if (key == kKeyS && modifiers == 0) {
    ShowPage(page_ == TopTenPage::Scores ? TopTenPage::Statistics : TopTenPage::Scores);
    return 0;
  }
  return AFramedWnd::OnKeyDown(key, modifiers);
}

// Lays out the bottom line. Without Clear, the OK button moves to the middle and the page button
// takes Clear's place. Clear itself is placed even when hidden.
void ATop10Wnd::PlaceButtons(bool withClear) {
  engine::OClipControl* ok = OkControl();
  if (clear_) {
    clear_->visible = withClear;
    Place(clear_, kClearX, height - clear_->height - kListButtonsFromBottom, kListButtonDepth);
  }
  if (ok) {
    const int okX = withClear ? kListOkX : Centred(width, ok->width);
    Place(ok, okX, height - ok->height - kListButtonsFromBottom, kListButtonDepth);
  }
  // The page button stands between Clear and OK, or in Clear's place.
  const int clearWidth = clear_ ? clear_->width : 0;
  for (engine::OClipControl* button : {toStatistics_, toScores_}) {
    if (!button) continue;
    // Marked before and after the move, so that both the old and the new place are repainted.
    MarkClipArea(button);
    // With Clear 100 wide and a page button 80 wide, the gap runs from 120 to 258 and the button
    // starts at 149, with 29 free on each side. Without Clear it is centred on Clear's place, at x
    // 30.
    const int x = withClear ? (kClearX + clearWidth + kListOkX - button->width) / 2
                            : kClearX + (clearWidth - button->width) / 2;
    Place(button, x, height - button->height - kListButtonsFromBottom, kListButtonDepth);
    MarkClipArea(button);
  }
}

// Fills the rows from the table, skipping other categories, so row counts only the rows really
// drawn. It also notes each row's score for MarkNewEntry and finds out whether there is anything
// to clear.
void ATop10Wnd::Refresh() {
  const std::string code = CategoryCode(host_);
  int row = 0;
  bool anyScore = false;
  for (const auto& [score, record] : host_.Scores().Best()) {
    if (row == kTopTenRows) break;
    if (record.code != code) continue;
    text::AScrollText* name = names_[row];
    text::AScrollText* value = scores_[row];
    // Counted before the texts are tested: a row whose text is missing still keeps its place and
    // its score.
    ++row;
    if (score > 0) anyScore = true;
    rowScores_[row - 1] = score;
    if (!name || !value) continue;
    name->ClearText();
    value->ClearText();
    name->ParseText(ShownName(record) + " \n ", text::kAlignLeftClip, false);
    name->RenderText(0, false);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%8d \n ", score);
    value->ParseText(digits, text::kAlignRight, false);
    value->RenderText(0, false);
  }
  // No score that enters the table is negative, so MarkNewEntry cannot match an unused row.
  for (int rest = row; rest < kTopTenRows; ++rest) rowScores_[rest] = -1;
  // Filler rows hold 0, so a list made up of fillers alone does not offer Clear.
  anyScore_ = anyScore;
  PlaceButtons(anyScore);
  // The rows may have shifted, so the old mark no longer fits. A new entry has to be marked after
  // this.
  SetMark(-1);
}

void ATop10Wnd::SetMark(int row) {
  // Kept even without a mark picture. ShowPage reads it to decide whether the mark belongs on the
  // page.
  markedRow_ = row;
  if (!mark_) return;
  // Marks the old place before the clip moves, so that the mark does not stay painted there.
  MarkClipArea(mark_);
  mark_->visible = row >= 0;
  if (row < 0) return;
  // Row 2 puts the mark at y 65 + 60 - 3 = 122, a little above the row's text.
  Place(mark_, kMarkX, kRowTop + kRowStep * row - kMarkAboveRow, kMarkDepth);
  MarkClipArea(mark_);
}

// Finds the entry by its score alone: among rows with the same score the uppermost is marked. A
// score not among the rows shown takes the mark off.
void ATop10Wnd::MarkNewEntry(int score) {
  for (int row = 0; row < kTopTenRows; ++row) {
    if (rowScores_[row] == score) {
      SetMark(row);
      return;
    }
  }
  SetMark(-1);
}

void ATop10Wnd::Show(engine::OEngine** currentSlot) {
  const std::string code = CategoryCode(host_);
  // Goes before Refresh, which draws only what the table holds. At a score of 0 the fillers do not
  // push out a real result.
  for (int i = 0; i < kFillerCount; ++i) host_.Scores().AddRow(Filler(kTopTenFiller, code));
  Refresh();
  if (difficulty_) difficulty_->SetFrame(host_.Difficulty());
  // Each opening starts with the scores, whichever page was left last. It needs the values Refresh
  // has just set.
  ShowPage(TopTenPage::Scores);
  AFramedWnd::Show(currentSlot);
  host_.SetGameOver(false);
}

void ATop10Wnd::OnCommand(engine::OClipControl* control) {
  if (control && control == clear_) {
    // Both pages share one Clear button, so the page showing decides which question is asked. The
    // clearing itself waits for the answer in OnChildClosed.
    if (page_ == TopTenPage::Statistics) {
      host_.ShowClearStatisticsDialog();
    } else {
      host_.ShowClearTopTenDialog();
    }
    return;
  }
  // A missing page button is null, and the test of control keeps a null command from matching it.
  if (control && (control == toStatistics_ || control == toScores_)) {
    ShowPage(control == toStatistics_ ? TopTenPage::Statistics : TopTenPage::Scores);
    return;
  }
  AFramedWnd::OnCommand(control);
}

void ATop10Wnd::OnChildClosed(engine::OEngine* panel, int result) {
  if (dynamic_cast<AClearStatisticsWnd*>(panel) && result == kResultOk) {
    host_.ClearStatistics();
    // Shown again to write the emptied figures; Clear goes too once the statistics equal a fresh
    // set.
    ShowPage(TopTenPage::Statistics);
    return;
  }
  // Any answer other than OK, and any other panel closing, leaves the table as it is.
  if (!dynamic_cast<AClearTop10Wnd*>(panel) || result != kResultOk) return;
  const std::string code = CategoryCode(host_);
  // Removes only the category in play. The fillers go in before the save, so the settings file
  // already holds the emptied list, and Refresh then draws it without Clear.
  host_.Scores().RemoveCategory(code);
  for (int i = 0; i < kFillerCount; ++i) host_.Scores().AddRow(Filler(kClearingFiller, code));
  host_.SaveSettings();
  Refresh();
}

}  // namespace screens
