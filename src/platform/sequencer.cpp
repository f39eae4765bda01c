// The sequencer's command interpreter: words separated by blanks, a path in
// double quotes, keywords in any case, one open piece at a time.
#include "platform/sequencer.h"

#include <vector>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The walk stops at the end of the shorter word, so the final test needs both to have ended:
// "player" against "play" stops at index 4 of 6 and fails.
bool SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Sizes are compared first because SameWord stops at a NUL in its second argument; without that,
// "m" would match a longer name with a NUL after the m.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && SameWord(a, b.c_str());
}

// Splits into words; a double-quoted word keeps its blanks, must not be
// empty, and must be closed and followed by a blank or the end.
bool Split(const std::string& text, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return false;
      if (close == i + 1) return false;  // an empty name names nothing
      // Text glued to the closing quote, as in "a"b, fails the whole command instead of starting a
      // new word.
      if (close + 1 < text.size() && !IsBlank(text[close + 1])) return false;
      words.push_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) {
      if (text[i] == '"') return false;
      ++i;
    }
    words.push_back(text.substr(start, i - start));
  }
  return true;
}

}  // namespace

bool ParseSequencerCommand(const std::string& text, SequencerCommand& command) {
  std::vector<std::string> words;
  // Two words are the minimum for every verb, which makes words[1] safe to read below.
  if (!Split(text, words) || words.size() < 2) return false;
  // Clears what a reused struct still holds; the alias.empty() test below takes a leftover alias
  // for a repeated one.
  command = SequencerCommand{};
  const std::string& verb = words[0];
  size_t next = 2;
  if (SameWord(verb, "open")) {
    command.verb = SequencerCommand::kOpen;
    command.path = words[1];
    if (command.path.empty()) return false;
    bool typed = false;
    // Options come in any order. In open "a b.mid" type sequencer alias m wait, the seven words
    // move next from 2 to 4, 6 and 7.
    while (next < words.size()) {
      const std::string& word = words[next++];
      if (SameWord(word, "wait")) {
        command.wait = true;
      } else if (SameWord(word, "type") && next < words.size() && !typed) {
        if (!SameWord(words[next++], "sequencer")) return false;
        typed = true;
      } else if (SameWord(word, "alias") && next < words.size() && command.alias.empty()) {
        // Takes the following word whatever it is, even a keyword such as wait.
        command.alias = words[next++];
      } else {
        return false;
      }
    }
    return typed && !command.alias.empty();
  }
  command.alias = words[1];
  if (SameWord(verb, "play")) {
    command.verb = SequencerCommand::kPlay;
  } else if (SameWord(verb, "close")) {
    command.verb = SequencerCommand::kClose;
  } else if (SameWord(verb, "status")) {
    command.verb = SequencerCommand::kStatus;
    if (words.size() < 3 || !SameWord(words[2], "mode")) return false;
    next = 3;
  } else {
    return false;
  }
  // Only close and status may wait: a play that waited would hold the
  // caller for the whole piece.
  if (next < words.size() && command.verb != SequencerCommand::kPlay && SameWord(words[next], "wait")) {
    command.wait = true;
    ++next;
  }
  // Any word left over refuses the command: "play m wait" has three words but next stays at 2.
  return next == words.size();
}

bool Sequencer::Owns(const std::string& alias) const { return open_ && SameName(alias, alias_); }

bool Sequencer::Execute(const std::string& text, std::string& reply) {
  reply.clear();
  SequencerCommand command;
  if (!ParseSequencerCommand(text, command)) return false;
  switch (command.verb) {
    case SequencerCommand::kOpen:
      // open_ is tested first, so the driver is never asked to load over a held piece; a failed
      // load leaves the state unchanged.
      if (open_ || !driver_.Load(command.path)) return false;
      open_ = true;
      started_ = false;
      alias_ = command.alias;
      return true;
    case SequencerCommand::kPlay:
      if (!Owns(command.alias) || !driver_.Start()) return false;
      started_ = true;
      return true;
    case SequencerCommand::kClose:
      if (!Owns(command.alias)) return false;
      CloseAll();
      return true;
    case SequencerCommand::kStatus:
      if (!Owns(command.alias)) return false;
      // A piece not yet played reports "stopped" without asking the driver.
      reply = (started_ && driver_.IsSounding()) ? "playing" : "stopped";
      return true;
  }
  return false;
}

// Does nothing when no piece is open, so Unload runs once for each successful Load and repeated
// calls are harmless.
void Sequencer::CloseAll() {
  if (!open_) return;
  driver_.Unload();
  open_ = false;
  started_ = false;
  alias_.clear();
}

}  // namespace platform
