// The board's rules as plain arithmetic over an array of cell colours (0 for
// an empty cell, cells in row-major order from the top-left), with no
// sprites and no clock: where a level sits among the level sets, which
// configurations can work, the group search, the straight-run test of the
// first fill, block selection, quarter turns, rising and centring targets,
// the stuck test and the move search of the hint and the demonstration.
// The board classes add the sprites, the states and the ticks on top of
// these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace store {
class OConfig;
}

namespace board {

// ---------------------------------------------------------------------------
// Configuration

// Beyond these no screen could show the board, and the pixel arithmetic of
// a bigger one would overflow; a configuration asking for more is refused.
inline constexpr int kMaxBoardSide = 100;      // cells
inline constexpr int kMaxCellSide = 1000;      // pixels
inline constexpr int kMaxBoardOffset = 100000;  // |left|, |top| in pixels

// The colour count may be at most this, so that every particle sprite
// (ball-set entry colour + 8) and burst sprite (extra entry colour + 2)
// exists.
inline constexpr int kMaxColorCount = 9;

// Where a level sits: k whole level sets lie before it, and it is the
// r-th level of its own set (from 0). Set 0 has `colorCount` levels, set 1
// one fewer, down to a set of one; a level past the last set gives
// k = colorCount, r = 0.
struct LevelPlace {
  int k = 0;
  int r = 0;
};
LevelPlace FindLevelPlace(int colorCount, int level);

// Every key of one kind of board, as read, and the values the board plays
// with once its level is taken into account.
struct BoardSettings {
  std::string prefix;  // the configuration group, e.g. "xgenericex_novice"
  int level = 1;
  LevelPlace place;

  // As read (missing keys read as 0).
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int prompts = 0;
  int groupSize = 0;
  int colorCount = 0;
  int effectGroup = 0;  // root key
  int collectionSize = 0;
  int collectionStep = 0;
  double bonusRisk = 0;
  double bonusRiskStep = 0;
  double bonusRiskSteps = 0;
  int startScore = 0;
  int scoreStep = 0;
  int startScoreStep = 0;  // per level
  int dy = 0;              // root keys, kept but unused
  int dalpha = 0;

  // After the level adjustment (only meaningful when CheckBoardSettings
  // passed).
  int playLeft = 0;
  int playTop = 0;
  int playWidth = 0;
  int playHeight = 0;
  int playColorCount = 0;
  int playCollectionSize = 0;
  int playStartScore = 0;
};

// Reads the keys of `prefix` and the root keys, then works out the level
// adjustment (only for a colour count that CheckBoardSettings accepts).
BoardSettings ReadBoardSettings(store::OConfig& config, const std::string& prefix, int level);

// Whether a board can be built from these values and will stop filling
// itself: a colour count from 3 to 9 (and still at least 3 at this level),
// a group size of at least 2, at least 2 columns and rows at this level,
// positive cell sizes, and nothing so large that no screen could show it.
// On false `problem` names the key and the reason, e.g.
// "xgenericex_novice.colors: the colour count must be 3 to 9, not 2".
bool CheckBoardSettings(const BoardSettings& settings, std::string* problem);

// ---------------------------------------------------------------------------
// Geometry

struct Geometry {
  int left = 0;  // pixel position of the top-left cell
  int top = 0;
  int width = 0;  // in cells
  int height = 0;
  int cellWidth = 1;  // in pixels
  int cellHeight = 1;

  int Cells() const { return width * height; }
};

// The top-left pixel of a cell.
void CellToPixel(const Geometry& g, int cell, int& x, int& y);

// The cell under a pixel, or -1 past the right or bottom edge. Divisions
// truncate toward zero, so a point less than a cell left of or above the
// board still lands in column 0 or row 0; callers guard that.
int PixelToCell(const Geometry& g, int x, int y);

// A block of two by two cells: top left, top right, bottom left, bottom
// right (ascending) when it is a proper block.
using Block = std::array<int, 4>;

enum class Selection {
  None,     // the point is off the board: nothing is stored
  Invalid,  // a block was worked out and stored, but it leaves the board or holds an empty cell
  Valid,    // four cells on the board, each holding a ball
};

// The block whose centre is the grid corner nearest to (x, y). `colors`
// tells which cells hold balls.
Selection SelectBlock(const Geometry& g, std::span<const int> colors, int x, int y, Block& block);

// Whether four cell indices lie on the board and hold balls.
bool IsPlayableBlock(std::span<const int> colors, const Block& block);

// The block whose top-left cell is `topLeft`.
Block BlockAt(int width, int topLeft);

// Quarter turns of four values held as top left, top right, bottom left,
// bottom right. Clockwise: the bottom-left value goes to the top left, top
// left to top right, top right to bottom right, bottom right to bottom left.
void TurnClockwise(std::array<int, 4>& v);
void TurnCounter(std::array<int, 4>& v);

// The same turns applied to the cells of `block` in a colour array.
void TurnBlock(std::span<int> colors, const Block& block, bool clockwise);

// ---------------------------------------------------------------------------
// Groups and scoring

// The four-connected group of `start`'s colour, in the order a recursive
// depth-first fill visits it (start first; neighbours up, down, left,
// right). Worked with an explicit stack, so a board of any size is safe.
std::vector<int> FloodFill(std::span<const int> colors, int width, int height, int start);

struct FoundGroup {
  int color = 0;
  std::vector<int> cells;  // depth-first order, the check-list cell first
};

struct GroupSearch {
  std::vector<FoundGroup> groups;  // in check-list order
  std::vector<int> found;          // every cell of every group
  bool examined = false;           // at least one check-list cell was flood-filled
};

// The group search after a turn or a collapse pass: from each check-list
// cell in order, skipping empty cells, cells of `colorCount` (the colour to
// collect, never dealt) and cells already in a group found in this search,
// the groups of at least `groupSize` balls.
GroupSearch SearchGroups(std::span<const int> colors, int width, int height, int colorCount,
                         int groupSize, std::span<const int> checkList);

// Score of one group of `size` balls: start + step * (size - groupSize +
// cascade), worked in 64 bits so that no configuration can overflow it.
int64_t GroupScore(int startScore, int scoreStep, int size, int groupSize, int cascade);

// Adds without leaving the range of a 32-bit score.
int32_t AddScore(int32_t score, int64_t add);

// The straight-run test of the first fill: the horizontal and the vertical
// run of `cell`'s colour through `cell`. Runs of at least `groupSize`
// cells are appended to `marked`; true when there was one.
bool StraightRuns(std::span<const int> colors, int width, int height, int colorCount, int groupSize,
                  int cell, std::vector<int>& marked);

// The first cell, in cell order, with a straight run of `groupSize` through
// it (what the first deal's scan finds), or -1.
int FirstStraightRun(std::span<const int> colors, int width, int height, int colorCount, int groupSize);

// The first cell, in cell order, of a group of at least `groupSize` balls
// (what the second deal's scan finds), or -1. Cells of `colorCount` never
// start a group.
int FirstGroupCell(std::span<const int> colors, int width, int height, int colorCount, int groupSize);

// How many balls a deal may re-deal in one of its two passes before it
// stops drawing: about as much work as a few tenths of a second allows.
// The game's configurations settle within a few hundred re-deals; some
// that the checks accept never would (with only two colours in play the
// game's generator keeps re-dealing the same few cells for ever).
inline constexpr int64_t kDealWork = 20000000;
int64_t RedealLimit(int cells);

// The last resort of a deal that ran out of re-deals: the cells to change,
// in cell order, with their new colours, so that no two side-by-side balls
// share a colour (so no group and no run is left). Each changed cell takes
// the first colour after its own (1 .. colorCount - 1, wrapping) that
// differs from its left and upper neighbours; with two colours in play
// that makes the checkerboard.
std::vector<std::pair<int, int>> SeparateColors(std::span<const int> colors, int width, int height,
                                                int colorCount);

// ---------------------------------------------------------------------------
// Collapse

// The first ball of `column` that has empty cells above it, and the cell it
// rises to (the topmost of the empty cells just above it); false when the
// column is closed.
bool RiseCandidate(std::span<const int> colors, int width, int height, int column, int& from,
                   int& to);

// Where every ball goes when the rows close up toward the middle: for each
// cell, its new cell, or -1 for an empty cell. Balls left of column
// width / 2 (that column included) slide right, the others slide left; the
// order within a row stays.
std::vector<int> CentringTargets(std::span<const int> colors, int width, int height);

// ---------------------------------------------------------------------------
// The stuck test

// What the stuck test looks at: the turnable balls per colour and three
// resting runs (two on the top row either side of the middle, one down the
// tallest column), with the thresholds of the bridges between them.
struct StuckProbes {
  std::vector<int> turnable;  // per colour, 0 .. colorCount
  int a = 0, colorA = 0, columnA = 0;
  int b = 0, colorB = 0, columnB = 0;
  int c = 0, colorC = 0, rowC = 0, tallest = 0;
  int64_t thresholdAB = 0, thresholdAC = 0, thresholdBC = 0;
};
StuckProbes ProbeStuck(std::span<const int> colors, int width, int height, int colorCount);

// True when no colour can, by the probes' judgement, form a group of
// `groupSize` any more. A judgement, not a proof: it never tries turns.
bool IsStuck(std::span<const int> colors, int width, int height, int groupSize, int colorCount);

// ---------------------------------------------------------------------------
// The move search (the hint's and the demonstration's)

// Size of the group of `cell`'s colour, counted breadth first (empty cells
// never match).
int GroupSizeAt(std::span<const int> colors, int width, int height, int cell);

struct Move {
  int topLeft = 0;
  bool clockwise = true;

  bool operator==(const Move&) const = default;
  // The turn that puts this one's balls back.
  Move Reversed() const { return {topLeft, !clockwise}; }
};

// The move search: every block in row order (clockwise before
// counter-clockwise) whose quarter turn makes a group of `groupSize` at one
// of its four cells, handed to `take` until it returns false.
void ScanScoringMoves(std::span<const int> colors, int width, int height, int groupSize,
                      const std::function<bool(const Move&)>& take);

// The first move the search finds.
std::optional<Move> FindScoringMove(std::span<const int> colors, int width, int height,
                                    int groupSize);

// Every move the search finds, in its order.
std::vector<Move> ScoringMoves(std::span<const int> colors, int width, int height, int groupSize);

// Every turn of a block of four balls, in row order, clockwise before
// counter-clockwise, whether it makes a group or not.
std::vector<Move> PlayableMoves(std::span<const int> colors, int width, int height);

}  // namespace board
