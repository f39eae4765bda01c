// AScoreFeedback: what a vanishing group scored, shown where it vanished.
// Each group's points ("+85") rise from the group's middle and fade in
// about a second; from the second round of a cascade on, the round
// ("Cascade ×3") rises under the first group of that round. The texts are
// small, outlined and partly see-through, drawn above the balls, so they
// never hide what the board does next and take no input. They age in board
// steps: whoever steps the board steps them with it, so they follow the
// game speed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "locale/catalogue.h"
#include "board/grid.h"
#include "graphics/bitmap.h"

namespace engine {
class OEngine;
}
namespace graphics {
class OClip;
}  // namespace graphics

namespace game {

// The round's wording, in UTF-8 like every text of the catalogues (shown
// in the game's single-byte characters); the one place it is written.
inline constexpr const char* kCascadeFormat = locale::N_("Cascade \u00D7%d");

// A line of text in the game's title face, bold, in `colour` with a dark
// ring, on a plane that leaves everything else see-through: readable over
// any ball or background. Null when no face could draw it.
std::unique_ptr<graphics::OBitmap> OutlinedText(const std::string& text, int pixelHeight,
                                                graphics::Color colour);

// "+85": the points of one group.
std::string PointsText(int64_t points);
// "Cascade ×3".
std::string CascadeText(int round);

// How long a text shows, in board steps (30 ms each at the middle speed).
inline constexpr double kFeedbackSteps = 33;

class AScoreFeedback {
 public:
  // The texts go onto `panel`, which owns their sprites.
  explicit AScoreFeedback(engine::OEngine* panel);
  AScoreFeedback(const AScoreFeedback&) = delete;
  AScoreFeedback& operator=(const AScoreFeedback&) = delete;
  ~AScoreFeedback();

  // A group scored: its points, and the round when it opens a new round of
  // a cascade.
  void Add(const board::GroupScored& group);
  // Ages every text by `steps` board steps: it rises and fades, and goes
  // once its time is up.
  void Step(double steps);
  // Takes every text off the panel at once (the board they belonged to is
  // gone).
  void Clear();

  // One text on the board.
  struct Floating {
    std::string text;
    graphics::OClip* clip = nullptr;  // on the panel
    double age = 0;                   // in board steps
    double startY = 0;
  };
  const std::vector<Floating>& Texts() const { return texts_; }

 private:
  void AddText(const std::string& text, int pixelHeight, graphics::Color colour, int centreX,
               int centreY);
  void Place(Floating& floating) const;

  engine::OEngine* panel_ = nullptr;
  std::vector<Floating> texts_;
  int lastRound_ = 0;  // the round of the last group told
};

}  // namespace game
