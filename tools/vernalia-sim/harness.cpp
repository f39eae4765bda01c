// The headless board runner.
#include "harness.h"

#include "platform/headless.h"

namespace sim {

// Drives a board without the game screen around it, for the commands that replay or play games.
// The window and the sprites are made once and stay for the harness's life, while each new board
// gets a fresh panel and a clock set for it. Callers build a board, then tick it or press turns on
// it, and the panel always moves before the board.
BoardHarness::BoardHarness(int cellWidth, int cellHeight) {
  window_.SetTickPeriod(static_cast<int>(kTickMs));
  ok_ = MakeBoardSprites(cellWidth, cellHeight, sprites_);
  panel_ = std::make_unique<engine::OEngine>(&window_, 0, 0, 800, 600);
}

BoardHarness::~BoardHarness() {
  // The board takes its sprites off the panel, so it goes first.
  board_.reset();
  panel_.reset();
}

// The old board goes before its panel is replaced, and the clock is set before the caller makes
// the new board, which may take its garden number from it.
void BoardHarness::NewPanel(uint64_t clockMs) {
  board_.reset();
  panel_ = std::make_unique<engine::OEngine>(&window_, 0, 0, 800, 600);
  headless::SetTime(clockMs);
}

board::CXGenericGridEx& BoardHarness::BuildGame(store::OConfig& config, const std::string& prefix,
                                                int level, uint64_t clockMs, uint32_t gardenNumber) {
  NewPanel(clockMs);
  board_ = std::make_unique<board::CXGenericGridEx>(panel_.get(), &sprites_.ballSet, &sprites_.extraSet,
                                                    &config, prefix, level, gardenNumber);
  return *board_;
}

board::CXGenericGridExDemo& BoardHarness::BuildDemo(store::OConfig& config, const std::string& prefix,
                                                    uint64_t clockMs, uint32_t gardenNumber) {
  NewPanel(clockMs);
  auto demo = std::make_unique<board::CXGenericGridExDemo>(panel_.get(), &sprites_.ballSet,
                                                           &sprites_.extraSet, &config, prefix, 1, gardenNumber);
  // Taken before the move, because board_ keeps only the base type. The reference is good until
  // the next build or DeleteBoard.
  board::CXGenericGridExDemo& result = *demo;
  board_ = std::move(demo);
  return result;
}

void BoardHarness::DeleteBoard() { board_.reset(); }

void BoardHarness::Tick() {
  panel_->Tick(kTickMs);
  if (board_) {
    board_->Tick(kTickMs);
    // Counts only ticks with a board, and a new board does not reset it.
    ++ticks_;
  }
}

bool BoardHarness::TickUntilIdle(int64_t limit) {
  // Without a board this succeeds at once; with a limit of 0 a busy board fails without a tick.
  for (int64_t i = 0; board_ && board_->State() != board::BoardState::Idle; ++i) {
    if (i >= limit) return false;
    Tick();
  }
  return true;
}

void BoardHarness::BlockCorner(int topLeft, int& x, int& y) const {
  board::CellToPixel(board_->GetGeometry(), topLeft, x, y);
  // One cell right and down from the top-left cell: with cells of 44, (88, 44) becomes (132, 88).
  x += board_->cellWidth;
  y += board_->cellHeight;
}

void BoardHarness::PressTurn(int topLeft, bool clockwise) {
  if (!board_) return;
  int x = 0, y = 0;
  BlockCorner(topLeft, x, y);
  if (clockwise) {
    board_->OnLButtonDown(x, y);
  } else {
    board_->OnRButtonDown(x, y);
  }
}

std::unique_ptr<BoardHarness> HarnessFor(store::OConfig& config, const std::string& prefix,
                                         std::string& error) {
  const board::BoardSettings settings = board::ReadBoardSettings(config, prefix, 1);
  if (!board::CheckBoardSettings(settings, &error)) return nullptr;
  auto harness = std::make_unique<BoardHarness>(settings.cellWidth, settings.cellHeight);
  if (!harness->ok()) {
    error = "the in-memory sprites could not be made";
    return nullptr;
  }
  return harness;
}

}  // namespace sim
