// Reading and writing the configuration tree's text notation, and the typed
// getters and setters. The reader follows the files' quirks on purpose: a
// text that ends exactly with a closing brace is a syntax error, skipping
// never leaves the last character, bare values end at a brace, and a group
// close drops only the last dotted component of the path.
#include "store/config.h"

#include <charconv>
#include <cstring>

#include "store/decimal.h"

namespace store {
namespace {

bool IsBlank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

class TextReader {
 public:
  TextReader(std::string_view text, OConfig::Entries& entries) : text_(text), entries_(entries) {}

  // Reads statements until the text ends; false on a syntax error.
  bool ReadAll() {
    while (pos_ < text_.size()) {
      pos_ = Skip(pos_);
      std::string_view key = ReadKey();
      if (key.empty()) return true;  // nothing left but blanks and comments, or a stray "="
      if (AtEnd()) return false;     // a key with nothing after it, a final "}" included
      if (key == "}") {
        if (!CloseGroup()) return false;
        continue;
      }
      pos_ = Skip(pos_);
      if (AtEnd() || text_[pos_] != '=') return false;
      pos_ = Skip(pos_ + 1);
      if (AtEnd()) return false;
      if (text_[pos_] == '{') {
        // Only a "{" that is the text's very last character is an error; one
        // followed by nothing but a comment opens a group that the end of
        // the text closes.
        if (pos_ + 1 >= text_.size()) return false;
        pos_ = Skip(pos_ + 1);
        if (!AtEnd() && text_[pos_] == '[') {
          std::string list;
          if (!ReadList(list)) return false;
          Store(key, std::move(list));
        } else {
          prefix_.append(key);
          prefix_ += '.';
        }
        continue;
      }
      Store(key, ReadValue());
    }
    return true;  // groups still open are closed silently
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }

  // Moves over blanks and "//" comments, but never past the last character
  // of the text; a comment without a line feed runs to the very end.
  size_t Skip(size_t p) const {
    const size_t n = text_.size();
    while (p + 1 < n) {
      if (IsBlank(text_[p])) {
        ++p;
      } else if (text_[p] == '/' && text_[p + 1] == '/') {
        p = text_.find('\n', p + 2);
        if (p == std::string_view::npos) return n;
      } else {
        break;
      }
    }
    return p;
  }

  // Up to a blank, "=" or the end; a lone "}" is a key by itself even when
  // more characters follow it.
  std::string_view ReadKey() {
    const size_t start = pos_;
    while (!AtEnd() && !IsBlank(text_[pos_]) && text_[pos_] != '=') {
      ++pos_;
      if (pos_ - start == 1 && text_[start] == '}') break;
    }
    return text_.substr(start, pos_ - start);
  }

  // Drops the last component of the path: the prefix is cut after its
  // next-to-last dot, so a group opened as "a.b" closes only "b".
  bool CloseGroup() {
    if (prefix_.empty()) return false;
    size_t dot = prefix_.size() >= 2 ? prefix_.rfind('.', prefix_.size() - 2) : std::string::npos;
    prefix_.resize(dot == std::string::npos ? 0 : dot + 1);
    return true;
  }

  std::string ReadValue() {
    const size_t start = pos_;
    const size_t n = text_.size();
    if (text_[start] == '[') {
      size_t close = text_.find(']', start);
      if (close == std::string_view::npos) {
        pos_ = n;
        return std::string(text_.substr(start)) + ']';
      }
      pos_ = close + 1;
      return std::string(text_.substr(start, pos_ - start));
    }
    if (text_[start] == '"') {
      size_t backslashes = 0;
      for (size_t i = start + 1; i < n; ++i) {
        if (text_[i] == '\\') {
          ++backslashes;
          continue;
        }
        if (text_[i] == '"' && backslashes % 2 == 0) {
          pos_ = i + 1;
          return std::string(text_.substr(start, pos_ - start));
        }
        backslashes = 0;
      }
      pos_ = n;
      return std::string(text_.substr(start)) + '"';
    }
    while (pos_ < n && !IsBlank(text_[pos_]) && text_[pos_] != '}') ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // A "{" list from its first "[": the bracketed segments are kept, what
  // lies between them is dropped, and the first "}" outside brackets ends
  // it. A list that is not followed by at least one more character is lost.
  bool ReadList(std::string& list) {
    const size_t n = text_.size();
    list.assign(1, '{');
    bool inside = false;
    while (pos_ < n) {
      const char c = text_[pos_];
      if (inside) {
        list += c;
        inside = c != ']';
      } else if (c == '}') {
        list += '}';
        ++pos_;
        return pos_ < n;
      } else if (c == '/' && pos_ + 1 < n && text_[pos_ + 1] == '/') {
        pos_ = text_.find('\n', pos_);
        if (pos_ == std::string_view::npos) pos_ = n;
        continue;
      } else if (c == '[') {
        list += c;
        inside = true;
      }
      ++pos_;
    }
    return false;
  }

  void Store(std::string_view key, std::string value) {
    std::string fullKey = prefix_;
    fullKey.append(key);
    entries_.insert_or_assign(std::move(fullKey), std::move(value));
  }

  std::string_view text_;
  OConfig::Entries& entries_;
  size_t pos_ = 0;
  std::string prefix_;  // empty, or the open groups' path ending in "."
};

void SplitKey(std::string_view key, std::vector<std::string_view>& components) {
  components.clear();
  size_t start = 0;
  for (size_t dot = key.find('.'); dot != std::string_view::npos; dot = key.find('.', start)) {
    components.push_back(key.substr(start, dot - start));
    start = dot + 1;
  }
  components.push_back(key.substr(start));
}

// Reads "0x" and the hexadecimal digits after it; false when there is none.
// Values beyond 32 bits read as 0xFFFFFFFF.
bool ParseHex(std::string_view text, int32_t& value) {
  uint64_t v = 0;
  size_t i = 2;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    v = v * 16 + static_cast<uint64_t>(digit);
    if (v > 0xFFFFFFFFull) v = 0x100000000ull;  // stays beyond, never overflows
  }
  if (i == 2) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v));
  return true;
}

// Leading whitespace, sign, digits, point, exponent; the longest prefix that
// forms a number is converted, independent of the locale.
double ParseReal(std::string_view text) {
  size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  size_t digits = 0;
  while (isDigit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (isDigit(e)) {
      while (isDigit(e)) ++e;
      end = e;
    }
  }
  double value = 0.0;
  std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  return negative ? -value : value;
}

// The quoted value's text between its first and last character, escapes
// decoded; a backslash before any other character stays as it is.
std::string DecodeText(const std::string& value) {
  std::string text;
  if (value.size() < 2) return text;
  const std::string_view body(value.data() + 1, value.size() - 2);
  text.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      text += body[i];
      continue;
    }
    switch (body[i + 1]) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case '0': text += '\0'; break;
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      default: text += '\\'; continue;  // the next character is read normally
    }
    ++i;
  }
  return text;
}

}  // namespace

bool OConfig::ParseText(std::string_view text) {
  entries_.clear();
  failed_ = !TextReader(text, entries_).ReadAll();
  return !failed_;
}

std::string OConfig::WriteText() {
  failed_ = false;
  std::string out;
  std::vector<std::string_view> open;  // the groups of the previous entry
  std::vector<std::string_view> path;
  auto tabs = [&out](size_t depth) { out.append(depth, '\t'); };
  auto closeTo = [&](size_t depth) {
    for (size_t d = open.size(); d-- > depth;) {
      tabs(d);
      out += "}\n";
    }
  };
  for (const auto& [key, value] : entries_) {
    SplitKey(key, path);
    const std::string_view name = path.back();
    path.pop_back();
    size_t shared = 0;
    while (shared < open.size() && shared < path.size() && open[shared] == path[shared]) ++shared;
    closeTo(shared);
    for (size_t d = shared; d < path.size(); ++d) {
      tabs(d);
      out.append(path[d]);
      out += " = {\n";
    }
    tabs(path.size());
    out.append(name);
    out += '=';
    out += value;
    out += '\n';
    open.swap(path);
  }
  closeTo(0);
  return out;
}

const std::string* OConfig::Find(std::string_view key) {
  auto it = entries_.find(key);
  failed_ = it == entries_.end();
  return failed_ ? nullptr : &it->second;
}

void OConfig::Store(std::string key, std::string value) {
  entries_.insert_or_assign(std::move(key), std::move(value));
}

int32_t OConfig::GetInt(std::string_view key, int32_t defaultValue) {
  const std::string* value = Find(key);
  if (!value) return defaultValue;
  if (value->starts_with("0x")) {
    int32_t hex;
    return ParseHex(*value, hex) ? hex : defaultValue;
  }
  return ParseDecimal(*value);
}

double OConfig::GetReal(std::string_view key, double defaultValue) {
  const std::string* value = Find(key);
  return value ? ParseReal(*value) : defaultValue;
}

std::vector<int32_t> OConfig::GetIntList(std::string_view key, char separator) {
  std::vector<int32_t> list;
  const std::string* value = Find(key);
  if (!value || value->size() < 2) return list;
  const std::string_view body(value->data() + 1, value->size() - 2);
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && body[i] == separator) ++i;
    const size_t start = i;
    while (i < body.size() && body[i] != separator) ++i;
    if (i > start) list.push_back(ParseDecimal(body.substr(start, i - start)));
  }
  return list;
}

std::string OConfig::GetText(std::string_view key, const std::string& defaultValue) {
  const std::string* value = Find(key);
  return value ? DecodeText(*value) : defaultValue;
}

std::unique_ptr<char[]> OConfig::GetText(std::string_view key, const char* defaultValue) {
  const std::string* value = Find(key);
  std::string text = value ? DecodeText(*value) : std::string(defaultValue ? defaultValue : "");
  text.resize(std::strlen(text.c_str()));  // ends at the first NUL
  auto array = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(array.get(), text.c_str(), text.size() + 1);
  return array;
}

void OConfig::SetInt(std::string_view key, int32_t value) {
  Store(std::string(key), std::to_string(value));
}

void OConfig::SetIntList(std::string_view key, std::span<const int32_t> values, char separator) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += separator;
    text += std::to_string(values[i]);
  }
  text += ']';
  Store(std::string(key), std::move(text));
}

void OConfig::SetText(std::string_view key, std::string_view text) {
  std::string value;
  value.reserve(text.size() + 2);
  value += '"';
  for (char c : text) {
    switch (c) {
      case '"': value += "\\\""; break;
      case '\t': value += "\\t"; break;
      case '\n': value += "\\n"; break;
      case '\0': value += "\\0"; break;
      case '\\': value += "\\\\"; break;
      default: value += c; break;
    }
  }
  value += '"';
  Store(std::string(key), std::move(value));
}

}  // namespace store
