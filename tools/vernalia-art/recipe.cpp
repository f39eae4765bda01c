// The recipe parser: lines into sections (one per `clip`), sections into
// one clip per `each` line with its variables substituted, directives into
// clip settings and frame records.
#include "recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace art {
namespace {

// A recipe line as ParseRecipe keeps it: comment cut, ends trimmed, variables not yet replaced,
// because each instance of a clip replaces them with its own values. The number counts from 1 and
// lets faults found much later still name their line.
struct Line {
  int number = 0;
  std::string text;
};

// One `clip` line and the lines under it up to the next `clip`. It is replayed from the start for
// every instance, so nothing in it may be changed while building.
struct Section {
  Line clipLine;
  std::vector<Line> body;
};

using Vars = std::map<std::string, std::string>;

// Cuts blanks at both ends; the carriage return of a CRLF file counts as one and goes too. A
// string of blanks alone gives an empty one.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// A '#' opens a comment at the start of a line or after a blank, so
// colours such as fill=#E69F00 and references such as url(#shade) stay.
std::string StripComment(const std::string& s) {
  // Inside double quotes a '#' is plain text, so this toggles in the same way as Tokenise does. An
  // unclosed quote is not reported here; Tokenise does that on the same line.
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (!quoted && s[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(s[i - 1])))) {
      return s.substr(0, i);
    }
  }
  return s;
}

// Blank-separated words; double quotes keep blanks inside one word and
// are removed.
bool Tokenise(const std::string& s, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even if nothing follows inside it, so "" gives an empty word instead
      // of vanishing.
      inWord = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "unbalanced double quote";
    return false;
  }
  if (inWord) words.push_back(word);
  return true;
}

// The cast matters: isalnum is undefined for negative values, which bytes above 127 become where
// char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// $name and ${name} become the variable's value; $$ is a dollar sign.
bool Substitute(const std::string& s, const Vars& vars, std::string& out, std::string& error) {
  // One pass from left to right that copies values in without scanning them again. A value holding
  // the text $x, written $$x in a `let`, therefore stays $x when used.
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '$') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    std::string name;
    size_t j = i + 1;
    if (j < s.size() && s[j] == '{') {
      const size_t close = s.find('}', j);
      if (close == std::string::npos) {
        error = "unclosed ${";
        return false;
      }
      name = s.substr(j + 1, close - j - 1);
      i = close;
    } else {
      while (j < s.size() && IsNameChar(s[j])) name += s[j++];
      // The loop's own ++i steps past the last character consumed, so i stops on it. In "$ab-c"
      // the name is "ab", i lands on 'b' and the '-' is copied next.
      i = j - 1;
    }
    const auto it = vars.find(name);
    // A lone '$' arrives here with an empty name and fails, since SplitAssignment lets no variable
    // have an empty name.
    if (it == vars.end()) {
      error = "unknown variable $" + name;
      return false;
    }
    out += it->second;
  }
  return true;
}

// Splits at the first '=', so the value may contain more of them, and it may be empty. A word
// without '=' or with nothing before it is refused.
bool SplitAssignment(const std::string& word, std::string& name, std::string& value) {
  const size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  name = word.substr(0, eq);
  value = word.substr(eq + 1);
  return true;
}

std::optional<double> ParseNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole string must be consumed, which refuses "12px". strtod also accepts "inf" and "nan"
  // and turns 1e999 into infinity; isfinite keeps these out of the rendering.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Decimal unless it starts with 0x. The base is given explicitly, so "010" is ten and not octal
// eight. Values too large for long long come back clamped to its limits, so callers check the
// range before narrowing.
std::optional<int64_t> ParseInteger(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// 0xRRGGBB or #RRGGBB.
std::optional<uint32_t> ParseColour(const std::string& s) {
  std::string digits;
  if (s.size() == 7 && s[0] == '#') digits = s.substr(1);
  else if (s.size() == 8 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) digits = s.substr(2);
  else return std::nullopt;
  // Checked digit by digit because strtoul would accept a sign or leading blanks, and would stop
  // quietly at the first bad character.
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
}

// Takes a name or a plain number. Code 2 has no name, but "2" gets through as a number; Frames is
// where it is refused.
std::optional<int32_t> ParseAction(const std::string& s) {
  static const std::map<std::string, int32_t> kNames = {
      {"advance", 0}, {"stop", 1}, {"goto", 3}, {"gotostop", 4}, {"event", 5}, {"hold", 6}};
  if (const auto it = kNames.find(s); it != kNames.end()) return it->second;
  if (const auto v = ParseInteger(s); v && *v >= INT32_MIN && *v <= INT32_MAX) {
    return static_cast<int32_t>(*v);
  }
  return std::nullopt;
}

double Ease(const std::string& ease, double t) {
  if (ease == "in") return t * t;
  if (ease == "out") return 1 - (1 - t) * (1 - t);
  if (ease == "inout") return t * t * (3 - 2 * t);
  return t;
}

// Four decimals with trailing zeros cut: 2.5 gives "2.5" and 3 gives "3", so an interpolated value
// that lands on a whole number passes ParseInteger. A small negative such as -0.00001 prints as
// "-0.0000", is cut to "-0" and returned as "0".
std::string FormatNumber(double v) {
  if (std::fabs(v) < 1e-9) v = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Applies the directives of one clip instance, in file order, to the ClipRecipe it refers to,
// which must outlive it. `source` and `set` are state that frame lines copy when they are reached,
// so they act only on the frames after them. Finish must be called last.
class ClipBuilder {
 public:
  ClipBuilder(ClipRecipe& clip, const std::filesystem::path& folder) : clip_(clip), folder_(folder) {}

  bool Directive(const std::vector<std::string>& w, int line, std::string& error) {
    const std::string& d = w[0];
    // n counts the directive's own word too, so need(2) means one value.
    auto need = [&](size_t n) {
      if (w.size() == n) return true;
      error = "'" + d + "' takes " + std::to_string(n - 1) + " value(s)";
      return false;
    };
    if (d == "source") {
      if (!need(2)) return false;
      source_ = folder_ / w[1];
      return true;
    }
    if (d == "size") {
      if (!need(3)) return false;
      const auto a = ParseInteger(w[1]), b = ParseInteger(w[2]);
      // The missing values are tested first, since dereferencing an empty optional is undefined.
      if (!a || !b || *a < 1 || *b < 1 || *a > 4096 || *b > 4096) {
        error = "size wants two whole numbers from 1 to 4096";
        return false;
      }
      clip_.width = static_cast<int>(*a);
      clip_.height = static_cast<int>(*b);
      return true;
    }
    if (d == "kind") {
      if (!need(2)) return false;
      static const std::map<std::string, ImageKind> kKinds = {{"raw", ImageKind::kRaw},
                                                              {"plane", ImageKind::kPlane},
                                                              {"jpeg", ImageKind::kJpeg},
                                                              {"jpeg-plane", ImageKind::kJpegPlane}};
      const auto it = kKinds.find(w[1]);
      if (it == kKinds.end()) {
        error = "kind is raw, plane, jpeg or jpeg-plane";
        return false;
      }
      clip_.kind = it->second;
      return true;
    }
    if (d == "key") {
      if (!need(2)) return false;
      // The special cases are negative, so they cannot collide with a colour, which lies between 0
      // and 0xFFFFFF. An unquoted #RRGGBB after a blank is removed by StripComment before it gets
      // here; the 0x form or quotes avoid that.
      if (w[1] == "none") clip_.key = -2;
      else if (w[1] == "topleft") clip_.key = -1;
      else if (const auto c = ParseColour(w[1])) clip_.key = static_cast<int32_t>(*c);
      else {
        error = "key is none, topleft or a colour 0xRRGGBB";
        return false;
      }
      return true;
    }
    if (d == "matte") {
      if (!need(2)) return false;
      const auto c = ParseColour(w[1]);
      if (!c) {
        error = "matte is a colour 0xRRGGBB";
        return false;
      }
      clip_.matte = *c;
      return true;
    }
    if (d == "quality" || d == "supersample" || d == "threshold") {
      if (!need(2)) return false;
      const auto v = ParseInteger(w[1]);
      // The three directives share the parsing and differ only in the upper limit and in the field
      // written. The lower limit of 1 also keeps a supersample of 0 away from the renderer, which
      // divides by its square.
      const int lo = 1, hi = d == "supersample" ? 8 : d == "quality" ? 100 : 255;
      if (!v || *v < lo || *v > hi) {
        error = d + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      (d == "quality" ? clip_.quality : d == "supersample" ? clip_.supersample : clip_.threshold) =
          static_cast<int>(*v);
      return true;
    }
    if (d == "set") {
      for (size_t i = 1; i < w.size(); ++i) {
        std::string name, value;
        if (!SplitAssignment(w[i], name, value) || name.find('.') == std::string::npos) {
          error = "set wants id.attribute=value";
          return false;
        }
        // Collected across several `set` lines, never replaced. Only the form of the name is
        // checked here; whether the element exists is known when the override is applied to the
        // SVG.
        clipOverrides_.emplace_back(name, value);
      }
      return true;
    }
    if (d == "sequence") {
      if (!need(1)) return false;
      // Opens an empty sequence that the following frames fill. Finish refuses the clip if it
      // stays empty.
      clip_.sequences.emplace_back();
      return true;
    }
    if (d == "frame") return Frames(w, 1, 1, line, error);
    if (d == "frames") {
      // The count is word 1, so the parameters begin at word 2. For `frame` they begin at word 1.
      const auto n = w.size() > 1 ? ParseInteger(w[1]) : std::nullopt;
      if (!n || *n < 1 || *n > 1000) {
        error = "frames wants a count from 1 to 1000";
        return false;
      }
      return Frames(w, 2, static_cast<int>(*n), line, error);
    }
    error = "unknown directive '" + d + "'";
    return false;
  }

  // Checks what can be judged only after the last line, since `size` may stand anywhere in the
  // section. Width 0 means it was not given, because Directive accepts nothing below 1.
  bool Finish(std::string& error) {
    if (clip_.width == 0) {
      error = "the clip has no size";
      return false;
    }
    size_t frames = 0;
    for (const auto& s : clip_.sequences) frames += s.size();
    if (frames == 0) {
      error = "the clip has no frame";
      return false;
    }
    // The total above can be right while one `sequence` line has no frames of its own, as with two
    // such lines in a row.
    for (const auto& s : clip_.sequences) {
      if (s.empty()) {
        error = "a sequence has no frame";
        return false;
      }
    }
    return true;
  }

 private:
  // One `frame` line (count 1) or a `frames N` run, starting at word `first`.
  bool Frames(const std::vector<std::string>& w, size_t first, int count, int line, std::string& error) {
    // Ease and repeat hold for the whole run and are taken out first, so their place on the line
    // does not matter. The rest stay as text, because their chains give other values for each
    // frame.
    std::vector<std::pair<std::string, std::string>> params;
    std::string ease = "linear";
    int repeat = 1;
    for (size_t i = first; i < w.size(); ++i) {
      std::string name, value;
      if (!SplitAssignment(w[i], name, value)) {
        error = "'" + w[i] + "' is not name=value";
        return false;
      }
      if (name == "ease") {
        if (value != "linear" && value != "in" && value != "out" && value != "inout") {
          error = "ease is linear, in, out or inout";
          return false;
        }
        ease = value;
      } else if (name == "repeat") {
        const auto v = ParseInteger(value);
        if (!v || *v < 1 || *v > 1000) {
          error = "repeat wants a count from 1 to 1000";
          return false;
        }
        repeat = static_cast<int>(*v);
      } else {
        params.emplace_back(name, value);
      }
    }
    // Frames before any `sequence` line go into an implied first sequence.
    if (clip_.sequences.empty()) clip_.sequences.emplace_back();
    for (int i = 0; i < count; ++i) {
      // The run covers both ends: 5 frames give t = 0, 0.25, 0.5, 0.75 and 1. A single frame takes
      // t = 0, the first value of a chain, which also avoids dividing by zero.
      const double t = Ease(ease, count == 1 ? 0.0 : static_cast<double>(i) / (count - 1));
      FrameSpec frame;
      frame.line = line;
      frame.render.svg = source_;
      // The clip's overrides come first and the frame's own are appended behind them. The renderer
      // applies them in this order.
      frame.render.overrides = clipOverrides_;
      bool actionGiven = false, a1Given = false, a2Given = false;
      for (const auto& param : params) {
        const std::string& name = param.first;
        // Chains work in every parameter, file names included: svg=leaf_1..3.svg over 3 frames
        // names leaf_1.svg, leaf_2.svg and leaf_3.svg.
        const std::string value = InterpolateValue(param.second, t);
        auto number = [&](double& out) {
          const auto v = ParseNumber(value);
          if (!v) error = name + " wants a number, not '" + value + "'";
          else out = *v;
          return v.has_value();
        };
        // An interpolated value must be whole at every frame. x=0..10 over 3 frames gives 0, 5 and
        // 10, but over 4 frames the second is 3.3333 and the recipe is refused.
        auto integer = [&](int32_t& out) {
          const auto v = ParseInteger(value);
          if (!v || *v < INT32_MIN || *v > INT32_MAX) {
            error = name + " wants a whole number, not '" + value + "'";
            return false;
          }
          out = static_cast<int32_t>(*v);
          return true;
        };
        bool ok = true;
        if (name == "svg") frame.render.svg = folder_ / value;
        else if (name == "scale") ok = number(frame.render.scale);
        else if (name == "rotate") ok = number(frame.render.rotate);
        else if (name == "dx") ok = number(frame.render.dx);
        else if (name == "dy") ok = number(frame.render.dy);
        else if (name == "opacity") ok = number(frame.render.opacity);
        else if (name == "origin") {
          // Without a comma, substr takes the whole text as x and y stays empty, so the check
          // below refuses it.
          const size_t comma = value.find(',');
          const auto ox = ParseNumber(value.substr(0, comma));
          const auto oy = comma == std::string::npos ? std::nullopt : ParseNumber(value.substr(comma + 1));
          if (!ox || !oy) {
            error = "origin wants x,y";
            ok = false;
          } else {
            frame.render.hasOrigin = true;
            frame.render.originX = *ox;
            frame.render.originY = *oy;
          }
        } else if (name == "x") ok = integer(frame.x);
        else if (name == "y") ok = integer(frame.y);
        else if (name == "a1") ok = a1Given = integer(frame.arg1);
        else if (name == "a2") ok = a2Given = integer(frame.arg2);
        else if (name == "action") {
          const auto a = ParseAction(value);
          if (!a) {
            error = "unknown action '" + value + "'";
            ok = false;
          } else if (*a == 2) {
            // The game deletes an expired clip that the board or a dialog
            // still holds; no picture of ours may ever ask for that.
            error = "action 2 (expire) is never allowed";
            ok = false;
          } else {
            frame.action = *a;
            actionGiven = true;
          }
        } else if (name.find('.') != std::string::npos) {
          // A dot in the name marks an override of an SVG element rather than a setting of the
          // frame, so setting names must never contain one.
          frame.render.overrides.emplace_back(name, value);
        } else {
          error = "unknown frame parameter '" + name + "'";
          ok = false;
        }
        if (!ok) return false;
      }
      // Defaults for the arguments left out, filled in after the loop because a1 and a2 may stand
      // before or after `action` on the line.
      if (actionGiven && frame.action == 4) {
        if (!a1Given) frame.arg1 = 0;
        if (!a2Given) frame.arg2 = 1000;
      } else if (actionGiven && frame.action == 3 && !a2Given) {
        frame.arg2 = -1;
      }
      // Tested per frame and after the parameters, since svg= can supply a source where no
      // `source` line came before.
      if (frame.render.svg.empty()) {
        error = "no source: give 'source FILE' or svg=FILE";
        return false;
      }
      // The action closes a run: earlier frames of `frames` and the held
      // copies of `repeat` just advance.
      const bool last = i == count - 1;
      for (int r = 0; r < repeat; ++r) {
        FrameSpec copy = frame;
        // With `frames 3 repeat=2 action=stop` six records are written and only the sixth keeps
        // the action. Arguments given without an action are not cleared and stay on every record.
        if (!(last && r == repeat - 1) && actionGiven) {
          copy.action = 0;
          copy.arg1 = copy.arg2 = 0;
        }
        clip_.sequences.back().push_back(copy);
      }
    }
    return true;
  }

  ClipRecipe& clip_;
  std::filesystem::path folder_;
  std::filesystem::path source_;
  std::vector<Override> clipOverrides_;
};

// Turns one section into one clip per `each` line, or a single clip if there is none. A first pass
// collects the variable sets; a second replays the body for each of them, so an `each` line may
// stand anywhere in the section.
bool BuildSection(const Section& section, const Vars& fileVars, const std::filesystem::path& file,
                  std::vector<ClipRecipe>& clips, std::string& error) {
  auto fail = [&](int line, const std::string& reason) {
    // The reason passed in is often `error` itself. The right side is built whole before it is
    // assigned, so keep this one expression: writing to `error` piece by piece would destroy the
    // reason.
    error = file.string() + ":" + std::to_string(line) + ": " + reason;
    return false;
  };
  std::vector<Vars> instances;
  std::vector<std::string> words;
  for (const Line& l : section.body) {
    if (!Tokenise(l.text, words, error)) return fail(l.number, error);
    if (words.empty() || words[0] != "each") continue;
    // Starts from a copy of the file's variables, so an `each` value hides a `let` of the same
    // name for this instance only.
    Vars vars = fileVars;
    for (size_t i = 1; i < words.size(); ++i) {
      std::string name, value;
      if (!SplitAssignment(words[i], name, value)) return fail(l.number, "each wants name=value");
      vars[name] = value;
    }
    instances.push_back(vars);
  }
  if (instances.empty()) instances.push_back(fileVars);

  for (const Vars& vars : instances) {
    ClipRecipe clip;
    clip.recipeFile = file;
    clip.line = section.clipLine.number;
    std::string text;
    if (!Substitute(section.clipLine.text, vars, text, error)) return fail(clip.line, error);
    if (!Tokenise(text, words, error)) return fail(clip.line, error);
    if (words.size() != 2) return fail(clip.line, "clip wants one output path");
    clip.output = words[1];
    // Refuses absolute paths and any "..", even inside a name such as a..b, so that a recipe
    // cannot write outside the data folder.
    if (clip.output.empty() || clip.output[0] == '/' || clip.output.find("..") != std::string::npos) {
      return fail(clip.line, "the output path must stay inside the data folder");
    }
    ClipBuilder builder(clip, file.parent_path());
    for (const Line& l : section.body) {
      // Variables are replaced before the line is split, so a value with blanks falls into several
      // words unless its use is quoted: with label holding New game, t.text=$label becomes
      // t.text=New and game, while "t.text=$label" stays one word.
      if (!Substitute(l.text, vars, text, error)) return fail(l.number, error);
      if (!Tokenise(text, words, error)) return fail(l.number, error);
      // A line can become empty here although ParseRecipe dropped the empty ones, when it consists
      // of a variable with an empty value.
      if (words.empty() || words[0] == "each") continue;
      if (!builder.Directive(words, l.number, error)) return fail(l.number, error);
    }
    if (!builder.Finish(error)) return fail(clip.line, clip.output + ": " + error);
    // Appended without clearing, so several recipes can be gathered in one vector. If a later clip
    // fails, those finished before it remain there.
    clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace

std::string RenderParams::Identity() const {
  // For a.svg with the override t.x=5 and default settings this gives "a.svg|t.x=5|1|0|0|0|1".
  // Overrides enter in their order, so the same ones in another order count as different. A new
  // field in RenderParams that affects the drawing must be added here, or differing frames would
  // share an image.
  std::string id = svg.string();
  for (const auto& [name, value] : overrides) id += "|" + name + "=" + value;
  for (double v : {scale, rotate, dx, dy, opacity}) id += "|" + FormatNumber(v);
  if (hasOrigin) id += "|o" + FormatNumber(originX) + "," + FormatNumber(originY);
  return id;
}

std::string ClipRecipe::Where() const { return recipeFile.string() + ":" + std::to_string(line); }

std::string InterpolateValue(const std::string& value, double t) {
  std::string out;
  size_t i = 0;
  // Reads an optional sign, digits and an optional fraction at p. On success it sets v and the
  // position behind the number; on failure both stay as they were.
  auto numberAt = [&](size_t p, double& v, size_t& end) {
    size_t q = p;
    if (q < value.size() && (value[q] == '-' || value[q] == '+')) ++q;
    const size_t digits = q;
    while (q < value.size() && std::isdigit(static_cast<unsigned char>(value[q]))) ++q;
    if (q == digits) return false;
    // A dot belongs to the number only if a digit follows. So "1..5" reads 1 and leaves the two
    // dots for the chain, while "1.5..2" reads 1.5.
    if (q + 1 < value.size() && value[q] == '.' && std::isdigit(static_cast<unsigned char>(value[q + 1]))) {
      ++q;
      while (q < value.size() && std::isdigit(static_cast<unsigned char>(value[q]))) ++q;
    }
    v = std::strtod(value.substr(p, q - p).c_str(), nullptr);
    end = q;
    return true;
  };
  while (i < value.size()) {
    double v = 0;
    size_t end = 0;
    // A number right after a letter or digit is part of a name, so "abc12..20" is kept as it
    // stands.
    const bool starts = (i == 0 || !std::isalnum(static_cast<unsigned char>(value[i - 1])));
    if (starts && numberAt(i, v, end) && value.compare(end, 2, "..") == 0) {
      std::vector<double> points{v};
      size_t p = end;
      while (value.compare(p, 2, "..") == 0 && numberAt(p + 2, v, end)) {
        points.push_back(v);
        p = end;
      }
      // Dots with no number behind them, as in "5..x", make no chain; the text is then copied
      // character by character.
      if (points.size() >= 2) {
        // "0..10..4" at t = 0.75: pos is 1.5, k is 1 and f is 0.5, so the value is 10 + (4 - 10) *
        // 0.5 = 7. At t = 1 pos is 2, and k is held at 1 so that points[k + 1] exists.
        const double pos = std::clamp(t, 0.0, 1.0) * static_cast<double>(points.size() - 1);
        const size_t k = std::min(static_cast<size_t>(pos), points.size() - 2);
        const double f = pos - static_cast<double>(k);
        out += FormatNumber(points[k] + (points[k + 1] - points[k]) * f);
        i = p;
        continue;
      }
    }
    out += value[i++];
  }
  return out;
}

bool ParseRecipe(const std::string& text, const std::filesystem::path& file,
                 std::vector<ClipRecipe>& clips, std::string& error) {
  std::vector<Section> sections;
  Vars fileVars;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  std::vector<std::string> words;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    // Split here only to learn the first word and catch an open quote. The unsplit line is what
    // gets stored, since it must be split again after substitution.
    if (!Tokenise(line, words, error)) {
      error = file.string() + ":" + std::to_string(number) + ": " + error;
      return false;
    }
    if (words[0] == "clip") {
      sections.push_back({{number, line}, {}});
    } else if (sections.empty()) {
      if (words[0] != "let") {
        error = file.string() + ":" + std::to_string(number) + ": expected 'clip' or 'let' before '" +
                words[0] + "'";
        return false;
      }
      // Each value may use names defined before it, even on the same line: `let a=2 b=${a}0` sets
      // b to 20. After the first `clip` a `let` goes into the section's body, where Directive
      // refuses it as unknown.
      for (size_t i = 1; i < words.size(); ++i) {
        std::string name, value, substituted;
        if (!SplitAssignment(words[i], name, value) || !Substitute(value, fileVars, substituted, error)) {
          error = file.string() + ":" + std::to_string(number) + ": let wants name=value";
          return false;
        }
        fileVars[name] = substituted;
      }
    } else {
      sections.back().body.push_back({number, line});
    }
  }
  if (sections.empty()) {
    error = file.string() + ": no clip in this recipe";
    return false;
  }
  // Building begins only when the whole text has been read, by which time the file's variables are
  // final and the same for every section.
  for (const Section& section : sections) {
    if (!BuildSection(section, fileVars, file, clips, error)) return false;
  }
  return true;
}

}  // namespace art
