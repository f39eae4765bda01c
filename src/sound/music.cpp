// OMusic: the worker thread and its mailbox. The worker owns the track list
// and its own random generator; the user-interface thread only posts
// commands to the mailbox under its lock and wakes the worker.
#include "sound/music.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "graphics/random.h"
#include "platform/audio.h"

namespace sound {

namespace {

// What the user-interface thread posts, waiting in the mailbox in the order
// it was posted.
struct Command {
  enum Kind { kPlay, kStop, kClear, kAdd };
  Kind kind = kStop;
  int number = -1;   // the selector of a play, the index of a clear or add
  std::string path;  // add only
};

// What the worker's wait brings: a quit, a command, or nothing for a while.
enum Wake { kQuit, kCommand, kTimedOut };

}  // namespace

struct OMusic::Shared {
  explicit Shared(int poll) : pollMs(poll) {}

  const int pollMs;

  // The mailbox and its lock. Commands are taken in the order they were
  // posted: a stop and a play posted while the worker is busy must leave
  // the music playing. Quit stays set once posted and goes before anything
  // still waiting.
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable added;
  bool quit = false;
  std::deque<Command> waiting;
  uint64_t addsPosted = 0;
  uint64_t addsStored = 0;

  // The end of the worker, and whether the destroying thread gave up on it.
  std::mutex endLock;
  std::condition_variable ended;
  bool finished = false;
  bool abandoned = false;  // under endLock

  // A command that repeats the newest one still waiting is the same
  // request again and counts once (the tick posts Stop every time round
  // while the window is in the background). Returns the add's number.
  uint64_t Post(Command command) {
    uint64_t ticket = 0;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (command.kind == Command::kAdd) {
        ticket = ++addsPosted;
      } else if (!waiting.empty() && waiting.back().kind == command.kind &&
                 waiting.back().number == command.number) {
        return 0;
      }
      waiting.push_back(std::move(command));
    }
    wake.notify_one();
    return ticket;
  }

  void PostQuit() {
    {
      std::lock_guard<std::mutex> guard(lock);
      quit = true;
    }
    wake.notify_one();
  }

  Wake Wait(Command& command) {
    std::unique_lock<std::mutex> guard(lock);
    const auto any = [this] { return quit || !waiting.empty(); };
    if (!wake.wait_for(guard, std::chrono::milliseconds(pollMs), any)) return kTimedOut;
    if (quit) return kQuit;
    command = std::move(waiting.front());
    waiting.pop_front();
    return kCommand;
  }

  bool QuitPosted() {
    std::lock_guard<std::mutex> guard(lock);
    return quit;
  }

  bool Abandoned() {
    std::lock_guard<std::mutex> guard(endLock);
    return abandoned;
  }
};

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char a = static_cast<char>(text[i] | 0x20);
    if (a != prefix[i]) return false;
  }
  return true;
}

// The worker's whole state besides what it shares.
class Worker {
 public:
  explicit Worker(std::shared_ptr<OMusic::Shared> shared) : shared_(std::move(shared)) {}

  void Run() {
    for (;;) {
      Command command;
      const Wake wake = shared_->Wait(command);
      if (wake == kQuit) {
        Send(OMusic::kClose);
        break;
      }
      if (wake == kTimedOut) {
        Poll();
      } else {
        switch (command.kind) {
          case Command::kStop: Send(OMusic::kCloseWait); break;
          case Command::kClear: Clear(command.number); break;
          case Command::kAdd: Add(command); break;
          case Command::kPlay: PlayTrack(command.number); break;
        }
      }
      if (gone_) break;
    }
    std::lock_guard<std::mutex> guard(shared_->endLock);
    shared_->finished = true;
    shared_->ended.notify_all();
  }

 private:
  // Every device command goes through here. Once destruction has stopped
  // waiting for us, the device is no longer ours: nothing more is sent,
  // and the worker ends. False when the command failed or was not sent.
  bool Send(const std::string& command, std::string& reply) {
    if (gone_ || shared_->Abandoned()) {
      gone_ = true;
      return false;
    }
    return platform::SendSequencerCommand(command, reply);
  }

  bool Send(const std::string& command) {
    std::string reply;
    return Send(command, reply);
  }

  // Between the steps of a play: the rest is pointless once the player is
  // going, as the quit closes the piece anyway.
  bool Interrupted() { return gone_ || shared_->QuitPosted(); }

  void Clear(int index) {
    if (index == -1) {
      tracks_.clear();
    } else {
      tracks_.erase(index);
    }
  }

  void Add(const Command& command) {
    tracks_[command.number] = command.path;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      ++shared_->addsStored;
    }
    shared_->added.notify_all();
  }

  // A random track: the next draw of our own generator, reduced by the
  // number of tracks, counted from the lowest index.
  int RandomTrack() {
    if (tracks_.empty()) return OMusic::kAnyTrack;
    const int steps = random_.Next() % static_cast<int>(tracks_.size());
    return std::next(tracks_.begin(), steps)->first;
  }

  void PlayTrack(int selector) {
    if (Interrupted()) return;
    Send(OMusic::kCloseWait);
    if (selector == OMusic::kAnyTrack) selector = RandomTrack();
    const auto track = tracks_.find(selector);
    if (track == tracks_.end()) return;
    for (const std::string& step : {std::string(OMusic::kClose), OMusic::OpenCommand(track->second),
                                    std::string(OMusic::kPlay)}) {
      if (Interrupted()) return;
      Send(step);
    }
  }

  // A failing status means nothing is open (stopped, or it never opened):
  // nothing to follow up. A piece that is neither playing nor paused has
  // ended, and another random one follows.
  void Poll() {
    std::string reply;
    if (!Send(OMusic::kStatus, reply)) return;
    if (StartsWithNoCase(reply, "play") || StartsWithNoCase(reply, "pause")) return;
    PlayTrack(RandomTrack());
  }

  std::shared_ptr<OMusic::Shared> shared_;
  bool gone_ = false;  // the player ended without us
  std::map<int, std::string> tracks_;
  graphics::RandomGenerator random_;  // never seeded
};

}  // namespace

std::string OMusic::OpenCommand(const std::string& path) {
  return "open \"" + path + "\" type sequencer alias OMusic_Bkground_Music";
}

OMusic::OMusic(int pollMs) : shared_(std::make_shared<Shared>(pollMs > 0 ? pollMs : kPollMs)) {
  savedMixerVolume_ = mixerLine_.GetVolume();
  try {
    thread_ = std::thread([shared = shared_] { Worker(shared).Run(); });
  } catch (const std::system_error&) {
    // No thread, no music; the rest of the game goes on.
  }
}

OMusic::~OMusic() {
  if (thread_.joinable()) {
    shared_->PostQuit();
    bool done;
    {
      std::unique_lock<std::mutex> guard(shared_->endLock);
      done = shared_->ended.wait_for(guard, std::chrono::milliseconds(kQuitWaitMs),
                                     [this] { return shared_->finished; });
      if (!done) shared_->abandoned = true;
    }
    if (done) {
      thread_.join();
    } else {
      // The worker hangs in a device command. Close the piece from here and
      // leave the worker to end by itself: the state it shares is kept
      // alive by its own reference.
      std::string reply;
      platform::SendSequencerCommand(kClose, reply);
      thread_.detach();
    }
  }
  mixerLine_.SetVolume(savedMixerVolume_);
}

void OMusic::Play(int selector) {
  shared_->Post({Command::kPlay, selector, {}});
  stopRequested_ = false;
  playRequested_ = true;
}

void OMusic::Stop() {
  playRequested_ = false;
  stopRequested_ = true;
  shared_->Post({Command::kStop, -1, {}});
}

void OMusic::ClearList(int index) { shared_->Post({Command::kClear, index, {}}); }

bool OMusic::AddFile(int index, const std::string& path) {
  if (!std::ifstream(path, std::ios::binary).is_open()) return false;
  if (!thread_.joinable()) return false;
  const uint64_t ticket = shared_->Post({Command::kAdd, index, path});
  std::unique_lock<std::mutex> guard(shared_->lock);
  shared_->added.wait(guard, [this, ticket] { return shared_->addsStored >= ticket; });
  return true;
}

void OMusic::SetVolume(int volume) {
  volume_ = volume;
  mixerLine_.SetVolume(volume);
}

}  // namespace sound
