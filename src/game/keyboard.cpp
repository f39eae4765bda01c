// The block cursor of keyboard play.
#include "game/keyboard.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

int Columns(const board::Geometry& g) { return g.width - 1; }
int Rows(const board::Geometry& g) { return g.height - 1; }

bool OnBoard(const board::Geometry& g, BlockCursor c) {
  return c.column >= 0 && c.row >= 0 && c.column < Columns(g) && c.row < Rows(g);
}

// The playable block closest to (column, row) by squared distance; the
// scan order settles ties, so the choice never depends on anything else.
BlockCursor Closest(const board::Geometry& g, std::span<const int> colors, double column, double row) {
  BlockCursor best;
  double bestDistance = std::numeric_limits<double>::max();
  for (int r = 0; r < Rows(g); ++r) {
    for (int c = 0; c < Columns(g); ++c) {
      const BlockCursor here{c, r};
      if (!PlayableAt(g, colors, here)) continue;
      const double distance = (c - column) * (c - column) + (r - row) * (r - row);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = here;
      }
    }
  }
  return best;
}

}  // namespace

void BlockPoint(const board::Geometry& g, BlockCursor cursor, int& x, int& y) {
  x = g.left + (cursor.column + 1) * g.cellWidth;
  y = g.top + (cursor.row + 1) * g.cellHeight;
}

bool PlayableAt(const board::Geometry& g, std::span<const int> colors, BlockCursor cursor) {
  if (!OnBoard(g, cursor)) return false;
  return board::IsPlayableBlock(colors, board::BlockAt(g.width, cursor.row * g.width + cursor.column));
}

BlockCursor CentreBlock(const board::Geometry& g, std::span<const int> colors) {
  return Closest(g, colors, (Columns(g) - 1) / 2.0, (Rows(g) - 1) / 2.0);
}

BlockCursor NextBlock(const board::Geometry& g, std::span<const int> colors, BlockCursor from,
                      int dx, int dy) {
  if (!OnBoard(g, from)) return CentreBlock(g, colors);
  // Candidates by steps forward plus steps aside, the straight one first
  // among equals, so the cursor keeps to its line where it can.
  const int span = std::max(Columns(g), Rows(g));
  for (int cost = 1; cost <= 2 * span; ++cost) {
    for (int wide = 0; wide < cost; ++wide) {
      const int step = cost - wide;
      for (int side : {-1, 1}) {
        if (wide == 0 && side == 1) continue;
        const int off = side * wide;
        // Sideways is across the direction of travel.
        const BlockCursor there{from.column + dx * step + (dx == 0 ? off : 0),
                                from.row + dy * step + (dy == 0 ? off : 0)};
        if (PlayableAt(g, colors, there)) return there;
      }
    }
  }
  return from;
}

BlockCursor NearestBlock(const board::Geometry& g, std::span<const int> colors, BlockCursor cursor) {
  if (PlayableAt(g, colors, cursor)) return cursor;
  if (!cursor.Set()) return CentreBlock(g, colors);
  return Closest(g, colors, cursor.column, cursor.row);
}

}  // namespace game
