// OConfig, the configuration tree: a flat, ordered map from dotted keys such
// as "Game.Options.Sound" to value texts kept exactly as written, with the
// bracketed text notation of the configuration, settings and saved-game
// files. Values are interpreted only by the typed getters, each of which
// takes the default to return when the key is absent.
//
// Value texts come in four forms, told apart by their first character:
//   "..."      quoted text, escapes kept as written   (SetText / GetText)
//   [...]      bracket list of numbers                (SetIntList / GetIntList)
//   {[..][..]} list of bracketed segments             (hand-written files only)
//   anything else: a bare value such as 12 or 0x1F   (SetInt / GetInt, GetReal)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class OConfig {
 public:
  // Keys in plain byte order (bytes compared unsigned, a prefix first),
  // which is also the order in which WriteText writes them.
  using Entries = std::map<std::string, std::string, std::less<>>;

  // Removes every entry, then reads `text`. False on a syntax error, which
  // stops reading at once; the entries read before it stay.
  bool ParseText(std::string_view text);

  // The whole tree as text, groups opened and closed around runs of keys
  // that share a dotted prefix. Clears the failure flag.
  std::string WriteText();

  void Clear() { entries_.clear(); }
  // Removes one entry, if present.
  void Remove(std::string_view key) {
    if (auto found = entries_.find(key); found != entries_.end()) entries_.erase(found);
  }

  // Each getter clears the failure flag, then sets it and returns the
  // default when the key is absent.

  // "0x" followed by hexadecimal digits, or a decimal number read up to the
  // first character that does not fit (no digits give 0; a quoted or
  // bracketed value therefore reads as 0). A "0x" with no digit after it
  // gives the default.
  int32_t GetInt(std::string_view key, int32_t defaultValue);

  // A decimal floating-point number read up to the first character that
  // does not fit; no number gives 0.
  double GetReal(std::string_view key, double defaultValue);

  // The numbers between the value's first and last character, split at
  // runs of `separator`. A missing key gives no elements.
  std::vector<int32_t> GetIntList(std::string_view key, char separator);

  // The quoted text with its escapes (\n \t \0 \" \\) decoded.
  std::string GetText(std::string_view key, const std::string& defaultValue);

  // The same text as a zero-terminated array owned by the caller, ending at
  // the first NUL an escape produced; a null default gives an empty text.
  // Note that a string literal default picks this form.
  std::unique_ptr<char[]> GetText(std::string_view key, const char* defaultValue);

  // Setters create or replace one entry and leave the failure flag alone.
  void SetInt(std::string_view key, int32_t value);
  void SetIntList(std::string_view key, std::span<const int32_t> values, char separator);
  void SetText(std::string_view key, std::string_view text);

  // True when the last getter found no key, or the last parse failed.
  bool Failed() const { return failed_; }

  // The raw value texts, as stored.
  const Entries& GetEntries() const { return entries_; }

 private:
  const std::string* Find(std::string_view key);
  void Store(std::string key, std::string value);

  bool failed_ = false;
  Entries entries_;
};

}  // namespace store
