// The sequencer's command interpreter, shared by both backends: it reads
// the text commands of SendSequencerCommand, keeps track of the one open
// piece under its alias, and leaves loading and sounding the piece to a
// driver (SDL_mixer in the product, a recorder in the tests). Internal to
// the platform layer.
#pragma once

#include <string>

namespace platform {

class SequencerDriver {
 public:
  virtual ~SequencerDriver() = default;
  // Makes the file ready to play; false when it can't be opened or played.
  virtual bool Load(const std::string& path) = 0;
  virtual bool Start() = 0;
  // True while the started piece still sounds.
  virtual bool IsSounding() = 0;
  virtual void Unload() = 0;
};

struct SequencerCommand {
  enum Verb { kOpen, kPlay, kClose, kStatus };
  Verb verb = kOpen;
  std::string alias;
  std::string path;  // open only
  bool wait = false;
};

// Reads one command; false for anything outside the accepted forms.
bool ParseSequencerCommand(const std::string& text, SequencerCommand& command);

class Sequencer {
 public:
  explicit Sequencer(SequencerDriver& driver) : driver_(driver) {}
  // Not thread-safe: the backend serialises the calls.
  bool Execute(const std::string& text, std::string& reply);
  bool HasPiece() const { return open_; }
  // Closes whatever is open, as at shutdown.
  void CloseAll();

 private:
  bool Owns(const std::string& alias) const;

  SequencerDriver& driver_;
  bool open_ = false;
  bool started_ = false;
  std::string alias_;
};

}  // namespace platform
