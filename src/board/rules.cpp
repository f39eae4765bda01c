// The board's rules over plain colour arrays: level sets, configuration
// checks, geometry, groups, collapse targets, the stuck test and the move
// search.
#include "board/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "store/config.h"

namespace board {

namespace {

// Works out the game's rules over a row-by-row colour array, where cell = row * width + column and
// 0 means empty. ReadBoardSettings derives the board of a level and CheckBoardSettings judges the
// result. A click goes through PixelToCell to a Block, whose cells stand in the order top left,
// top right, bottom left, bottom right that the turn functions expect. Groups are measured by
// flood fills, and the move search tries turns on its own copy: of the functions that take a
// board's colours, only TurnBlock writes to them.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool Holds(std::span<const int> colors, int cell) {
  return cell >= 0 && cell < static_cast<int>(colors.size()) && colors[cell] != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration

LevelPlace FindLevelPlace(int colorCount, int level) {
  // Levels walk down a triangle: colorCount places at k = 0, one fewer at k = 1, and so on to a
  // single place. With 5 colours, levels 1 to 5 give k = 0 and r = 0 to 4, level 7 gives k = 1 and
  // r = 1, and level 15 is the last.
  LevelPlace place;
  int i = 0;
  for (int n = colorCount; n >= 1; --n) {
    place.r = 0;
    for (int j = 0; j < n; ++j) {
      if (i == level - 1) return place;
      ++place.r;
      ++i;
    }
    ++place.k;
  }
  // Reached by a level below 1 or past the last place; with k equal to colorCount no colours are
  // left, so CheckBoardSettings refuses the board.
  return {colorCount, 0};
}

BoardSettings ReadBoardSettings(store::OConfig& config, const std::string& prefix, int level) {
  BoardSettings s;
  s.prefix = prefix;
  s.level = level;
  auto key = [&prefix](const char* name) { return prefix + name; };
  s.left = config.GetInt(key(".left"), 0);
  s.top = config.GetInt(key(".top"), 0);
  s.width = config.GetInt(key(".width"), 0);
  s.height = config.GetInt(key(".height"), 0);
  s.cellWidth = config.GetInt(key(".gridwidth"), 0);
  s.cellHeight = config.GetInt(key(".gridheight"), 0);
  s.prompts = config.GetInt(key(".prompts"), 0);
  s.groupSize = config.GetInt(key(".linelen"), 0);
  s.colorCount = config.GetInt(key(".colors"), 0);
  s.effectGroup = config.GetInt("effectgroup", 0);
  s.collectionSize = config.GetInt(key(".collectionsize"), 0);
  s.collectionStep = config.GetInt(key(".dcollectionsize"), 0);
  s.bonusRisk = config.GetReal(key(".bonusrisk"), 0);
  s.bonusRiskStep = config.GetReal(key(".dbonusrisk"), 0);
  s.bonusRiskSteps = config.GetReal(key(".bonusrisksteps"), 0);
  s.startScore = config.GetInt(key(".start_s"), 0);
  s.scoreStep = config.GetInt(key(".delta_s"), 0);
  s.startScoreStep = config.GetInt(key(".delda_ls"), 0);
  s.dy = config.GetInt("dy", 0);
  s.dalpha = config.GetInt("dalpha", 0);

  // The level sets are counted only for a colour count that can work; any
  // other is refused before a board is built.
  if (s.colorCount >= 3 && s.colorCount <= kMaxColorCount) s.place = FindLevelPlace(s.colorCount, level);
  const int k = s.place.k;
  const int r = s.place.r;
  // Each step of k takes away one colour, one column and one row, so a small configured board can
  // run out at high levels.
  s.playColorCount = s.colorCount - k;
  s.playWidth = s.width - k;
  s.playHeight = s.height - k;
  // Half a cell per lost column keeps the smaller board centred: k = 1 with cells 33 pixels wide
  // moves it 16 to the right, as 16.5 is cut. The sum is made in 64 bits and then bounded, because
  // no setting has been range-checked yet.
  s.playLeft = Saturate(s.left + static_cast<int64_t>(std::trunc(k * 0.5 * s.cellWidth)));
  s.playTop = Saturate(s.top + static_cast<int64_t>(std::trunc(k * 0.5 * s.cellHeight)));
  s.playCollectionSize = Saturate(int64_t{s.collectionSize} + int64_t{s.collectionStep} * k +
                                  int64_t{s.collectionStep} * r);
  s.playStartScore = Saturate(int64_t{s.startScore} + int64_t{s.startScoreStep} * (int64_t{level} - 1));
  return s;
}

// Configured values are checked before the derived ones, and the first failure ends the check.
// problem may be null; it is written only on failure.
bool CheckBoardSettings(const BoardSettings& s, std::string* problem) {
  auto fail = [&](const char* name, const std::string& reason) {
    if (problem) *problem = s.prefix + name + ": " + reason;
    return false;
  };
  auto number = [](int v) { return std::to_string(v); };
  if (s.colorCount < 3 || s.colorCount > kMaxColorCount) {
    return fail(".colors", "the colour count must be 3 to 9, not " + number(s.colorCount));
  }
  if (s.groupSize < 2) return fail(".linelen", "the group size must be at least 2, not " + number(s.groupSize));
  if (s.width < 1 || s.width > kMaxBoardSide) {
    return fail(".width", "the width must be 1 to " + number(kMaxBoardSide) + " cells, not " + number(s.width));
  }
  if (s.height < 1 || s.height > kMaxBoardSide) {
    return fail(".height", "the height must be 1 to " + number(kMaxBoardSide) + " cells, not " + number(s.height));
  }
  if (s.cellWidth < 1 || s.cellWidth > kMaxCellSide) {
    return fail(".gridwidth", "the cell width must be 1 to " + number(kMaxCellSide) + " pixels, not " +
                                  number(s.cellWidth));
  }
  if (s.cellHeight < 1 || s.cellHeight > kMaxCellSide) {
    return fail(".gridheight", "the cell height must be 1 to " + number(kMaxCellSide) + " pixels, not " +
                                   number(s.cellHeight));
  }
  // Widened first, because the absolute value of the lowest int does not fit an int.
  if (std::abs(int64_t{s.left}) > kMaxBoardOffset) {
    return fail(".left", "the board must start within " + number(kMaxBoardOffset) + " pixels, not at " +
                             number(s.left));
  }
  if (std::abs(int64_t{s.top}) > kMaxBoardOffset) {
    return fail(".top", "the board must start within " + number(kMaxBoardOffset) + " pixels, not at " +
                            number(s.top));
  }
  const std::string atLevel = " at level " + number(s.level);
  // Fails when k has taken too much: 5 colours pass up to k = 2, and at k = 3 only 2 are left.
  if (s.playColorCount < 3) {
    return fail(".colors", "fewer than 3 colours are left" + atLevel + " (" + number(s.playColorCount) + ")");
  }
  if (s.playWidth < 2) return fail(".width", "fewer than 2 columns are left" + atLevel + " (" + number(s.playWidth) + ")");
  if (s.playHeight < 2) return fail(".height", "fewer than 2 rows are left" + atLevel + " (" + number(s.playHeight) + ")");
  return true;
}

// ---------------------------------------------------------------------------
// Geometry

void CellToPixel(const Geometry& g, int cell, int& x, int& y) {
  const int w = std::max(g.width, 1);
  x = g.left + (cell % w) * g.cellWidth;
  y = g.top + (cell / w) * g.cellHeight;
}

int PixelToCell(const Geometry& g, int x, int y) {
  if (g.cellWidth <= 0 || g.cellHeight <= 0) return -1;
  const int64_t column = (int64_t{x} - g.left) / g.cellWidth;
  const int64_t row = (int64_t{y} - g.top) / g.cellHeight;
  // Without the column test a point right of the board would count as a cell of the next row.
  if (column >= g.width || row >= g.height) return -1;
  return Saturate(column + row * g.width);
}

Selection SelectBlock(const Geometry& g, std::span<const int> colors, int x, int y, Block& block) {
  const int hw = g.cellWidth / 2;
  const int hh = g.cellHeight / 2;
  const int64_t px = x;
  // A point within half a cell of the left or right edge has no second column to pair with. The
  // extra 2 matters for odd cell widths: with left 0, 8 columns of 41 pixels give 306 as the last
  // allowed x, while 307 would already choose a column past the last.
  if (px < int64_t{g.left} + hw || px > int64_t{g.left} + int64_t{g.width} * g.cellWidth - hw - 2) {
    return Selection::None;
  }
  const int f = PixelToCell(g, x, y);
  if (f < 0 || f > g.Cells()) return Selection::None;
  int cx = 0, cy = 0;
  CellToPixel(g, f, cx, cy);
  // The quarter of the cell that holds the point picks the neighbours. On width 8, the lower left
  // quarter of cell 19 gives 19, 19 - 1, 27 and 26.
  const int h = x < cx + hw ? -1 : 1;
  const int v = cy + hh > y ? -1 : 1;
  block = {f, f + h, f + v * g.width, f + v * g.width + h};
  // Ascending order is the corner order the turn functions need, here 18, 19, 26, 27. A block
  // reaching over the top or bottom has cells outside the array and comes back Invalid, with block
  // filled all the same.
  std::sort(block.begin(), block.end());
  return IsPlayableBlock(colors, block) ? Selection::Valid : Selection::Invalid;
}

bool IsPlayableBlock(std::span<const int> colors, const Block& block) {
  return std::all_of(block.begin(), block.end(), [&](int cell) { return Holds(colors, cell); });
}

Block BlockAt(int width, int topLeft) {
  // Nothing is checked here: a topLeft in the last column would be paired with the next row's
  // first cell, so the searches stop one column and one row early.
  return {topLeft, topLeft + 1, topLeft + width, topLeft + width + 1};
}

void TurnClockwise(std::array<int, 4>& v) {
  // The copy is needed because corners are overwritten while others still need their old values.
  // 1, 2, 3, 4 become 3, 1, 4, 2.
  const std::array<int, 4> old = v;
  v[0] = old[2];  // top left <- bottom left
  v[1] = old[0];  // top right <- top left
  v[3] = old[1];  // bottom right <- top right
  v[2] = old[3];  // bottom left <- bottom right
}

void TurnCounter(std::array<int, 4>& v) {
  // 1, 2, 3, 4 become 2, 4, 1, 3, the exact reverse of TurnClockwise; the searches rely on this to
  // take a trial turn back.
  const std::array<int, 4> old = v;
  v[0] = old[1];  // top left <- top right
  v[1] = old[3];  // top right <- bottom right
  v[3] = old[2];  // bottom right <- bottom left
  v[2] = old[0];  // bottom left <- top left
}

void TurnBlock(std::span<int> colors, const Block& block, bool clockwise) {
  std::array<int, 4> v{};
  // The cells are not range-checked, so the block must already be known to lie on the board.
  for (int i = 0; i < 4; ++i) v[i] = colors[block[i]];
  if (clockwise) {
    TurnClockwise(v);
  } else {
    TurnCounter(v);
  }
  for (int i = 0; i < 4; ++i) colors[block[i]] = v[i];
}

// ---------------------------------------------------------------------------
// Groups and scoring

namespace {

// The flood fill proper, with a caller's visited marks so that a search
// over many start cells can share them.
void FloodFillInto(std::span<const int> colors, int width, int height, int start,
                   std::vector<char>& marked, std::vector<int>& out) {
  const int color = colors[start];
  // Each frame is a cell and the next of its four neighbours to try: the
  // same visiting order as a recursive fill, without its depth limit.
  struct Frame {
    int cell;
    int next;
  };
  std::vector<Frame> stack;
  marked[start] = 1;
  out.push_back(start);
  stack.push_back({start, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == 4) {
      stack.pop_back();
      continue;
    }
    // Copied, and the counter stepped on, before the push below, which can move the stack's
    // storage and leave top dangling.
    const int s = top.cell;
    const int row = s / width;
    const int column = s % width;
    int n = -1;
    switch (top.next++) {
      case 0:
        if (row > 0) n = s - width;
        break;
      case 1:
        if (row < height - 1) n = s + width;
        break;
      case 2:
        if (column > 0) n = s - 1;
        break;
      default:
        if (column < width - 1) n = s + 1;
        break;
    }
    if (n < 0 || marked[n] || colors[n] != color) continue;
    marked[n] = 1;
    out.push_back(n);
    stack.push_back({n, 0});
  }
}

}  // namespace

std::vector<int> FloodFill(std::span<const int> colors, int width, int height, int start) {
  std::vector<int> out;
  if (start < 0 || start >= static_cast<int>(colors.size()) || colors[start] == 0) return out;
  std::vector<char> marked(colors.size(), 0);
  FloodFillInto(colors, width, height, start, marked, out);
  return out;
}

GroupSearch SearchGroups(std::span<const int> colors, int width, int height, int colorCount,
                         int groupSize, std::span<const int> checkList) {
  GroupSearch result;
  const int cells = static_cast<int>(colors.size());
  std::vector<char> inFound(colors.size(), 0);
  std::vector<char> marked(colors.size(), 0);
  std::vector<int> group;
  for (int s : checkList) {
    if (s < 0 || s >= cells || colors[s] == 0) continue;
    // Balls of colour colorCount start no group, and a check-list cell inside a group already
    // found is passed over, so no group is reported twice.
    if (colors[s] == colorCount || inFound[s]) continue;
    result.examined = true;
    group.clear();
    FloodFillInto(colors, width, height, s, marked, group);
    // Clears only the cells just touched instead of the whole board; a small group met again
    // through another check cell is then measured whole.
    for (int cell : group) marked[cell] = 0;
    if (static_cast<int>(group.size()) < groupSize) continue;
    for (int cell : group) {
      inFound[cell] = 1;
      result.found.push_back(cell);
    }
    result.groups.push_back({colors[s], group});
  }
  return result;
}

int64_t GroupScore(int startScore, int scoreStep, int size, int groupSize, int cascade) {
  // Size 5 with groupSize 3, cascade 2, start 10 and step 5 gives 10 + 5 * (5 - 3 + 2) = 30.
  return int64_t{startScore} + int64_t{scoreStep} * (int64_t{size} - groupSize + cascade);
}

int32_t AddScore(int32_t score, int64_t add) {
  // GroupScore stays far inside 64 bits (sizes and cascades are bounded by
  // the cell count), so only the 32-bit result needs a bound.
  return Saturate(int64_t{score} + add);
}

bool StraightRuns(std::span<const int> colors, int width, int height, int colorCount, int groupSize,
                  int cell, std::vector<int>& marked) {
  const int color = colors[cell];
  if (color == 0 || color == colorCount) return false;
  const int row = cell / width;
  const int column = cell % width;
  bool any = false;
  std::vector<int> run;
  auto take = [&] {
    if (static_cast<int>(run.size()) >= groupSize) {
      // When both the row and the column run are long enough, the cell itself lands in marked
      // twice. Earlier contents of marked are kept.
      marked.insert(marked.end(), run.begin(), run.end());
      any = true;
    }
  };
  for (int x = column; x < width && colors[row * width + x] == color; ++x) run.push_back(row * width + x);
  for (int x = column - 1; x >= 0 && colors[row * width + x] == color; --x) run.push_back(row * width + x);
  take();
  run.clear();
  for (int y = row; y < height && colors[y * width + column] == color; ++y) run.push_back(y * width + column);
  for (int y = row - 1; y >= 0 && colors[y * width + column] == color; --y) run.push_back(y * width + column);
  take();
  return any;
}

int FirstStraightRun(std::span<const int> colors, int width, int height, int colorCount, int groupSize) {
  std::vector<int> marked;
  for (int cell = 0; cell < static_cast<int>(colors.size()); ++cell) {
    if (StraightRuns(colors, width, height, colorCount, groupSize, cell, marked)) return cell;
  }
  return -1;
}

int FirstGroupCell(std::span<const int> colors, int width, int height, int colorCount, int groupSize) {
  // Cells are visited in order, so each group is first met at its first
  // cell: the first group big enough starts at the answer.
  std::vector<char> marked(colors.size(), 0);
  std::vector<int> group;
  for (int cell = 0; cell < static_cast<int>(colors.size()); ++cell) {
    // Marks stay set here, unlike in SearchGroups, so a group that proved too small is not flooded
    // again from its other cells.
    if (marked[cell] || colors[cell] == 0 || colors[cell] == colorCount) continue;
    group.clear();
    FloodFillInto(colors, width, height, cell, marked, group);
    if (static_cast<int>(group.size()) >= groupSize) return cell;
  }
  return -1;
}

int64_t RedealLimit(int cells) {
  // A re-deal costs a scan of the board plus the making of a ball (about
  // as much as a scan of 64 cells).
  return std::max<int64_t>(cells, kDealWork / (std::max(cells, 0) + 64));
}

std::vector<std::pair<int, int>> SeparateColors(std::span<const int> colors, int width, int height,
                                                int colorCount) {
  std::vector<std::pair<int, int>> changes;
  std::vector<int> work(colors.begin(), colors.end());
  // Replacement colours run from 1 to colorCount - 1; with fewer than two of them neighbours
  // cannot be made to differ.
  const int inPlay = colorCount - 1;
  if (inPlay < 2) return changes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cell = y * width + x;
      // Right and lower neighbours need no look: they are compared with this cell when their own
      // turn comes.
      const int left = x > 0 ? work[cell - 1] : 0;
      const int up = y > 0 ? work[cell - width] : 0;
      int color = work[cell];
      if (color == 0 || (color != left && color != up)) continue;
      // Earlier cells already differ from their neighbours, so left and up
      // share a colour when only two are in play: one is always free.
      for (int step = 0; step < inPlay && (color == left || color == up); ++step) color = color % inPlay + 1;
      // Written back at once, because the next cells compare against it. With colorCount 4, left 2
      // and up 3, a cell of 2 goes to 3 and then wraps to 1.
      work[cell] = color;
      changes.emplace_back(cell, color);
    }
  }
  return changes;
}

// ---------------------------------------------------------------------------
// Collapse

bool RiseCandidate(std::span<const int> colors, int width, int height, int column, int& from, int& to) {
  // Row 0 is the top, so balls rise. A column of 1, 0, 0, 2 has a gap of 2 at row 3, and that ball
  // goes to row 1. Only the first ball under a gap is given; from and to stay untouched when there
  // is none.
  int gap = 0;
  for (int y = 0; y < height; ++y) {
    const int cell = y * width + column;
    if (colors[cell] == 0) {
      ++gap;
    } else if (gap > 0) {
      from = cell;
      to = (y - gap) * width + column;
      return true;
    }
  }
  return false;
}

std::vector<int> CentringTargets(std::span<const int> colors, int width, int height) {
  std::vector<int> targets(colors.size(), -1);
  // Balls up to the middle move right by the empties between them and the middle, the middle
  // included; balls beyond it move left in the same way. On width 5, a row of 1, 0, 2, 0, 3 sends
  // column 0 to 1 and column 4 to 3, while the 2 stays.
  const int middle = width / 2;
  std::vector<int> shift(static_cast<size_t>(std::max(width, 0)), 0);
  for (int y = 0; y < height; ++y) {
    const int row = y * width;
    int empty = 0;
    for (int x = middle; x >= 0; --x) {
      if (colors[row + x] == 0) ++empty;
      shift[x] = empty;
    }
    empty = 0;
    for (int x = middle + 1; x < width; ++x) {
      if (colors[row + x] == 0) ++empty;
      shift[x] = -empty;
    }
    for (int x = 0; x < width; ++x) {
      // Balls keep their order and neither half crosses the middle, so no two share a target.
      // Empty cells keep -1.
      if (colors[row + x] != 0) targets[row + x] = row + x + shift[x];
    }
  }
  return targets;
}

// ---------------------------------------------------------------------------
// The stuck test

StuckProbes ProbeStuck(std::span<const int> colors, int width, int height, int colorCount) {
  StuckProbes p;
  p.turnable.assign(static_cast<size_t>(std::max(colorCount, 0)) + 1, 0);
  if (width <= 0 || height <= 0) return p;
  auto at = [&](int x, int y) { return colors[y * width + x]; };
  auto exists = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height && at(x, y) != 0; };
  // True for a ball with a neighbour to one side and another above or below, the corner of an L of
  // three.
  auto turnable = [&](int x, int y) {
    return (exists(x - 1, y) || exists(x + 1, y)) && (exists(x, y - 1) || exists(x, y + 1));
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int k = at(x, y);
      if (k > 0 && k <= colorCount && turnable(x, y)) ++p.turnable[k];
    }
  }

  // Probe A: leftwards from the middle of the top row.
  for (int x = width / 2; x >= 0; --x) {
    // Turnable balls are passed over, as the counts above already hold them; the run starts at the
    // first ball that is not turnable.
    if (at(x, 0) == 0 || turnable(x, 0)) continue;
    p.colorA = at(x, 0);
    p.columnA = x;
    p.a = 1;
    for (int l = x - 1; l >= 0 && at(l, 0) == p.colorA; --l) ++p.a;
    break;
  }
  // Probe B: rightwards from just right of the middle.
  for (int x = width / 2 + 1; x < width; ++x) {
    if (at(x, 0) == 0 || turnable(x, 0)) continue;
    p.colorB = at(x, 0);
    p.columnB = x;
    p.b = 1;
    for (int r = x + 1; r < width && at(r, 0) == p.colorB; ++r) ++p.b;
    break;
  }
  // Probe C: down the column with the longest unbroken run from the top.
  int longest = 0;
  for (int x = 0; x < width; ++x) {
    int run = 0;
    while (run < height && at(x, run) != 0) ++run;
    if (run > longest) {
      longest = run;
      p.tallest = x;
    }
  }
  for (int y = 0; y < height; ++y) {
    if (at(p.tallest, y) == 0 || turnable(p.tallest, y)) continue;
    p.colorC = at(p.tallest, y);
    p.rowC = y;
    p.c = 1;
    for (int d = y + 1; d < height && at(p.tallest, d) == p.colorC; ++d) ++p.c;
    break;
  }

  // One more than the number of cells, which no count of balls can reach, so a bridge stays closed
  // unless its two probes share a colour.
  const int64_t never = int64_t{width} * height + 1;
  p.thresholdAB = p.thresholdAC = p.thresholdBC = never;
  if (p.colorB == p.colorA) p.thresholdAB = int64_t{p.columnB} - p.columnA - 1;
  if (p.colorC == p.colorB) p.thresholdBC = int64_t{p.columnB} - p.tallest + p.rowC - 1;
  // The cells strictly between A and C along the top row and down column
  // g, counted like the other two bridges. When A and C are the same ball
  // there is nothing to bridge: its run must not count twice.
  if (p.colorC == p.colorA) {
    const bool sameBall = p.columnA == p.tallest && p.rowC == 0;
    // A at column 1 and C at column 3, row 2, give 2 + 2 - 1 = 3: one cell on the top row, the
    // corner, and one below it.
    p.thresholdAC = sameBall ? never : std::max<int64_t>(0, std::abs(p.tallest - p.columnA) + p.rowC - 1);
  }
  return p;
}

bool IsStuck(std::span<const int> colors, int width, int height, int groupSize, int colorCount) {
  // Weighs each colour's turnable balls alone, then with one probe's run, then with two runs
  // joined. One colour that can reach groupSize ends the test with false; true needs every colour
  // to fail.
  const StuckProbes p = ProbeStuck(colors, width, height, colorCount);
  const int64_t L = groupSize;
  for (int k = 1; k <= colorCount; ++k) {
    const int64_t m = p.turnable[k];
    if (m >= L) return false;
    if (k == p.colorA && p.a + m >= L) return false;
    if (k == p.colorB && p.b + m >= L) return false;
    if (k == p.colorC && p.c + m >= L) return false;
    // Joining two runs takes enough turnable balls to fill the gap as well as a large enough
    // total: with L = 5, runs of 2 and 2, a gap of 1 and m = 1 make 5, so the board is not stuck.
    if (k == p.colorA && k == p.colorB && m >= p.thresholdAB && p.a + p.b + m >= L) return false;
    if (k == p.colorA && k == p.colorC && m >= p.thresholdAC && p.a + p.c + m >= L) return false;
    if (k == p.colorB && k == p.colorC && m >= p.thresholdBC && p.b + p.c + m >= L) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The move search (the hint's and the demonstration's)

namespace {

// Breadth-first count with a visited mark per cell instead of a cleared
// copy of the array; `mark` must hold `colors.size()` zeros.
int CountGroup(std::span<const int> colors, int width, int height, int cell, std::vector<char>& mark,
               std::vector<int>& queue) {
  const int color = colors[cell];
  // The queue is both the work list and the record of which marks to take back at the end, so one
  // pair of buffers serves a whole search.
  queue.clear();
  queue.push_back(cell);
  mark[cell] = 1;
  for (size_t i = 0; i < queue.size(); ++i) {
    const int s = queue[i];
    const int row = s / width;
    const int column = s % width;
    const int neighbours[4] = {column > 0 ? s - 1 : -1, column < width - 1 ? s + 1 : -1,
                               row > 0 ? s - width : -1, row < height - 1 ? s + width : -1};
    for (int n : neighbours) {
      if (n < 0 || mark[n] || colors[n] == 0 || colors[n] != color) continue;
      mark[n] = 1;
      queue.push_back(n);
    }
  }
  for (int s : queue) mark[s] = 0;
  return static_cast<int>(queue.size());
}

}  // namespace

int GroupSizeAt(std::span<const int> colors, int width, int height, int cell) {
  // A cell outside gives 0; an empty one counts as 1, because empty neighbours are passed over.
  if (cell < 0 || cell >= static_cast<int>(colors.size())) return 0;
  std::vector<char> mark(colors.size(), 0);
  std::vector<int> queue;
  return CountGroup(colors, width, height, cell, mark, queue);
}

void ScanScoringMoves(std::span<const int> colors, int width, int height, int groupSize,
                      const std::function<bool(const Move&)>& take) {
  // Trial turns are made on this copy, so an early return need not turn it back.
  std::vector<int> work(colors.begin(), colors.end());
  std::vector<char> mark(work.size(), 0);
  std::vector<int> queue;
  auto forms = [&](const Block& b) {
    // Top left, top right, bottom right, bottom left.
    for (int cell : {b[0], b[1], b[3], b[2]}) {
      // A turn changes only these four cells, so a group it makes must contain one of them.
      if (CountGroup(work, width, height, cell, mark, queue) >= groupSize) return true;
    }
    return false;
  };
  for (int i = 0; i + 1 < height; ++i) {
    for (int j = 0; j + 1 < width; ++j) {
      const Block b = BlockAt(width, i * width + j);
      if (!IsPlayableBlock(work, b)) continue;
      TurnBlock(work, b, true);
      if (forms(b) && !take(Move{b[0], true})) return;
      // The first counter turn restores the block and the second tries the other direction. The
      // clockwise turn at the end restores it again, which the next block needs because it
      // overlaps this one.
      TurnBlock(work, b, false);
      TurnBlock(work, b, false);
      if (forms(b) && !take(Move{b[0], false})) return;
      TurnBlock(work, b, true);
    }
  }
}

std::optional<Move> FindScoringMove(std::span<const int> colors, int width, int height, int groupSize) {
  std::optional<Move> first;
  ScanScoringMoves(colors, width, height, groupSize, [&first](const Move& move) {
    first = move;
    // False ends the scan at the first hit, so the rest of the board is not tried.
    return false;
  });
  return first;
}

std::vector<Move> ScoringMoves(std::span<const int> colors, int width, int height, int groupSize) {
  std::vector<Move> moves;
  ScanScoringMoves(colors, width, height, groupSize, [&moves](const Move& move) {
    moves.push_back(move);
    return true;
  });
  return moves;
}

std::vector<Move> PlayableMoves(std::span<const int> colors, int width, int height) {
  std::vector<Move> moves;
  for (int i = 0; i + 1 < height; ++i) {
    for (int j = 0; j + 1 < width; ++j) {
      const Block b = BlockAt(width, i * width + j);
      if (!IsPlayableBlock(colors, b)) continue;
      // Both directions are listed without testing whether either makes a group.
      moves.push_back(Move{b[0], true});
      moves.push_back(Move{b[0], false});
    }
  }
  return moves;
}

}  // namespace board
