#!/usr/bin/env bash
# The vernalia-sim command line, end to end: replay lines, bot games on the
# draft configuration, exit statuses and one-line messages naming the file.
#   sim_tool_test.sh PATH_TO_VERNALIA_SIM DRAFT_CONFIG SCRATCH_DIR
set -u
tool=$1
draft=$2
dir=$3
source "$(dirname "${BASH_SOURCE[0]}")/../tool_expect.sh"
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1

# expect_error FILE_CONTENT MESSAGE_PART: replay of a malformed file fails
# with one line naming the file and the problem.
expect_error() {
  printf '%b' "$1" >bad.txt
  expect 1 "" -- replay bad.txt
  grep -q "^vernalia-sim: bad.txt: .*$2" stderr.txt || fail "replay [$1]: message [$(cat stderr.txt)] lacks [$2]"
}

# --- replay: a cascade of two passes, then a turn that scores once more.
cat >game.txt <<'EOF'
// groups of 3; colours 1 to 4
board = {
	width=4
	height=3
	colors=5
	linelen=3
	start_s=10
	delta_s=5
	cells=[2 1 2 3
	       3 3 1 2
	       2 1 3 2]
	moves="cw 0  cw 1"
}
EOF
want='{"cells": [3, 2, 2, 3, 0, 3, 3, 0, 0, 0, 0, 0], "score": 25, "passes": 2, "stuck": false}
{"cells": [0, 0, 2, 3, 0, 0, 2, 0, 0, 0, 0, 0], "score": 35, "passes": 3, "stuck": true}'
expect 0 "$want" -- replay game.txt

# No moves: nothing printed.
sed 's/moves=.*/moves=""/' game.txt >quiet.txt
expect 0 "" -- replay quiet.txt

# --- replay: malformed files.
base='board = {\nwidth=2\nheight=2\ncolors=4\nlinelen=3\nstart_s=10\ndelta_s=5\n'
expect_error "${base}cells=[1 2 3 1]\nmoves=\"cw 0\"\n}" "syntax error"
expect_error "${base}cells=[1 2 3 1]\n}\n" "board.moves: missing"
expect_error "${base}cells=[1 2 3]\nmoves=\"\"\n}\n" "board.cells: only 3 values, but width x height is 4"
expect_error "${base}cells=[1 2 3 1 2]\nmoves=\"\"\n}\n" "board.cells: more than 4 values"
expect_error "${base}cells=[1 2 4 1]\nmoves=\"\"\n}\n" "board.cells: cell 2 holds 4"
expect_error "${base}cells=[1 2 x 1]\nmoves=\"\"\n}\n" "board.cells: not a whole number: x"
expect_error "${base}cells=\"1 2 3 1\"\nmoves=\"\"\n}\n" "board.cells: not a bracket list"
expect_error "${base}cells=[1 2 3 1]\nmoves=\"left 0\"\n}\n" "board.moves: word 1 is 'left'"
expect_error "${base}cells=[1 2 3 1]\nmoves=\"cw\"\n}\n" "board.moves: the last 'cw' has no cell index"
expect_error "${base}cells=[1 2 3 1]\nmoves=\"ccw 4\"\n}\n" "board.moves: word 2 is '4', not a cell index from 0 to 3"
expect_error "${base}cells=[1 2 3 1]\nmoves=cw\n}\n" "board.moves: not a quoted text"
expect_error "board = {\nwidth=2x\n}\n" "board.width: not a whole number: 2x"
expect_error "board = {\nwidth=2\nheight=2\ncolors=2\nlinelen=3\nstart_s=1\ndelta_s=1\n}\n" \
  "board.colors: the colour count must be 3 to 9, not 2"
expect_error "board = {\nwidth=2\nheight=2\ncolors=4\nlinelen=1\nstart_s=1\ndelta_s=1\n}\n" "board.linelen"
expect_error "board = {\nwidth=2\nheight=2\ncolors=4\nlinelen=3\nstart_s=1\n}\n" "board.delta_s: missing"
expect 1 "" -- replay missing.txt
grep -q "missing.txt: cannot read" stderr.txt || fail "unreadable file: $(cat stderr.txt)"

# --- play: the draft configuration, every difficulty, both bots.
for difficulty in novice expert master; do
  for bot in demo greedy plan2; do
    line=$("$tool" play --config "$draft" --difficulty $difficulty --games 3 --seed 5 --bot $bot 2>stderr.txt)
    [ $? = 0 ] || fail "play $difficulty $bot: $(cat stderr.txt)"
    for field in games ended_stuck ended_no_move mean_score median_score mean_turns scoring_turn_rate \
                 mean_passes longest_cascade ticks seconds; do
      echo "$line" | grep -q "\"$field\": " || fail "play $difficulty $bot: no $field in $line"
    done
    echo "$line" | grep -q '"games": 3,' || fail "play $difficulty $bot: $line"
    ended=$(echo "$line" | sed -E 's/.*"ended_stuck": ([0-9]+), "ended_no_move": ([0-9]+), "ended_level_exit": ([0-9]+).*/\1+\2+\3/')
    [ "$((ended))" = 3 ] || fail "play $difficulty $bot: endings do not add up to 3 games: $line"
  done
done
# The pair-planning bot plays the greedy bot's turns while one scores and
# then goes on setting groups up, so its games last at least as long.
turns() { sed -E 's/.*"mean_turns": ([0-9.]+).*/\1/'; }
greedy=$("$tool" play --config "$draft" --difficulty master --games 4 --seed 3 --bot greedy | turns)
plan2=$("$tool" play --config "$draft" --difficulty master --games 4 --seed 3 --bot plan2 | turns)
awk -v g="$greedy" -v p="$plan2" 'BEGIN { exit !(p >= g) }' || fail "plan2 games ($plan2 turns) shorter than greedy ($greedy)"
rate=$("$tool" play --config "$draft" --difficulty novice --games 2 --seed 3 --bot plan2 |
  sed -E 's/.*"scoring_turn_rate": ([0-9.]+).*/\1/')
awk -v r="$rate" 'BEGIN { exit !(r > 0 && r <= 1) }' || fail "scoring_turn_rate $rate is not a share"

# The same seed plays the same games.
strip() { sed -E 's/, "seconds": .*//'; }
one=$("$tool" play --config "$draft" --difficulty expert --games 2 --seed 9 | strip)
two=$("$tool" play --config "$draft" --difficulty expert --games 2 --seed 9 | strip)
[ "$one" = "$two" ] || fail "play is not repeatable: [$one] [$two]"

# --- play --history: what undo would hold for the longest game.
line=$("$tool" play --config "$draft" --difficulty master --games 3 --seed 5 --bot plan2 --history)
for field in longest_game_turns longest_game_history_bytes most_history_bytes; do
  echo "$line" | grep -q "\"$field\": [1-9]" || fail "play --history: no $field in $line"
done
"$tool" play --config "$draft" --difficulty master --games 1 --seed 5 | grep -q history &&
  fail "play without --history measures the history"

# --- demo: the demonstration board plays each difficulty to its end,
# never turning the board back to where it was, and the same seed plays
# the same games.
for difficulty in novice expert master; do
  line=$("$tool" demo --config "$draft" --difficulty $difficulty --games 4 --seed 11 2>stderr.txt)
  [ $? = 0 ] || fail "demo $difficulty: $(cat stderr.txt)"
  for field in games ended_stuck ended_other ended_quiet_limit mean_turns min_turns max_turns back_and_forth ticks; do
    echo "$line" | grep -q "\"$field\": " || fail "demo $difficulty: no $field in $line"
  done
  ended=$(echo "$line" | sed -E 's/.*"ended_stuck": ([0-9]+), "ended_other": ([0-9]+).*/\1+\2/')
  [ "$((ended))" = 4 ] || fail "demo $difficulty: endings do not add up to 4 games: $line"
  echo "$line" | grep -q '"back_and_forth": 0,' || fail "demo $difficulty went back and forth: $line"
  [ "$("$tool" demo --config "$draft" --difficulty $difficulty --games 4 --seed 11)" = "$line" ] ||
    fail "demo $difficulty is not repeatable"
done
expect 2 "" -- demo --config "$draft" --difficulty easy --games 1 --seed 1
expect 2 "" -- demo --config "$draft" --difficulty novice --games 0 --seed 1
expect 2 "" -- demo --config "$draft" --difficulty novice --games 1 --seed 1 --bot plan2
expect 2 "" -- demo --difficulty novice --games 1 --seed 1
expect 1 "" -- demo --config missing.txt --difficulty novice --games 1 --seed 1
grep -q "missing.txt: cannot read" stderr.txt || fail "demo, unreadable file: $(cat stderr.txt)"

# --- play: bad configurations and files.
printf 'xgenericex_novice = {\nwidth=12\nheight=11\ngridwidth=44\ngridheight=44\nlinelen=3\ncolors=2\n}\n' >two.txt
expect 1 "" -- play --config two.txt --difficulty novice --games 1 --seed 1
grep -q "two.txt: xgenericex_novice.colors:" stderr.txt || fail "bad colours: $(cat stderr.txt)"
expect 1 "" -- play --config "$draft" --key Tox847Len --difficulty novice --games 1 --seed 1
grep -q "damaged file or wrong key" stderr.txt || fail "wrong key: $(cat stderr.txt)"
expect 1 "" -- play --config missing.txt --difficulty novice --games 1 --seed 1

# --- usage.
expect 2 "" --
expect 2 "" -- simulate
expect 2 "" -- replay
expect 2 "" -- play --difficulty novice --games 1 --seed 1
expect 2 "" -- play --config "$draft" --difficulty easy --games 1 --seed 1
expect 2 "" -- play --config "$draft" --difficulty novice --games 0 --seed 1
expect 2 "" -- play --config "$draft" --difficulty novice --games 1 --seed -1
expect 2 "" -- play --config "$draft" --difficulty novice --games 1 --seed 1 --bot lucky
expect 2 "" -- play --config "$draft" --difficulty novice --games 1 --seed 1 --speed 2
expect 2 "" -- play --config "$draft" --difficulty novice --games 1 --seed

[ "$failures" = 0 ] && echo "all vernalia-sim checks passed"
exit $((failures > 0))
