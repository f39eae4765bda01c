// OMusic: the worker thread, its five events and the mailbox. The worker
// owns the track list and its own random generator; the user-interface
// thread only writes the mailbox under the lock and signals an event.
#include "sound/music.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "graphics/random.h"
#include "platform/audio.h"

namespace sound {

// The events, in the order the worker looks at them (a lower one wins when
// several are signalled), and the mailbox.
enum Signal { kQuit, kPlaySignal, kStopSignal, kClearSignal, kAddSignal, kSignals, kTimedOut = kSignals };

struct OMusic::Shared {
  explicit Shared(int poll) : pollMs(poll) {}

  const int pollMs;

  // The events: quit stays signalled once set, the others reset when the
  // worker takes them, so repeats posted before it wakes count once.
  std::mutex eventLock;
  std::condition_variable wake;
  bool signalled[kSignals] = {};

  // The mailbox and its lock. Each command keeps its own slot, so a clear
  // posted right behind a play can't change which track the play starts.
  std::mutex lock;
  std::condition_variable added;
  int playSelector = kAnyTrack;
  int clearIndex = -1;
  int addIndex = -1;
  std::string addPath;
  bool addPending = false;

  // The end of the worker, and whether the destroying thread gave up on it.
  std::mutex endLock;
  std::condition_variable ended;
  bool finished = false;
  bool abandoned = false;  // under endLock

  void Signal(int which) {
    {
      std::lock_guard<std::mutex> guard(eventLock);
      signalled[which] = true;
    }
    wake.notify_one();
  }

  int Wait() {
    std::unique_lock<std::mutex> guard(eventLock);
    const auto any = [this] {
      for (bool s : signalled) {
        if (s) return true;
      }
      return false;
    };
    if (!wake.wait_for(guard, std::chrono::milliseconds(pollMs), any)) return kTimedOut;
    for (int i = 0; i < kSignals; ++i) {
      if (signalled[i]) {
        if (i != kQuit) signalled[i] = false;
        return i;
      }
    }
    return kTimedOut;
  }

  bool Abandoned() {
    std::lock_guard<std::mutex> guard(endLock);
    return abandoned;
  }
};

namespace {

bool Send(const std::string& command, std::string& reply) {
  return platform::SendSequencerCommand(command, reply);
}

bool Send(const std::string& command) {
  std::string reply;
  return Send(command, reply);
}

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
      const int signal = shared_->Wait();
      // Once destruction has stopped waiting for us, the device is no
      // longer ours: end without another command.
      if (shared_->Abandoned()) break;
      if (signal == kQuit) {
        Send(OMusic::kClose);
        break;
      }
      switch (signal) {
        case kStopSignal: Send(OMusic::kCloseWait); break;
        case kClearSignal: Clear(); break;
        case kAddSignal: Add(); break;
        case kPlaySignal: PlayTrack(TakeSelector()); break;
        default: Poll(); break;
      }
    }
    std::lock_guard<std::mutex> guard(shared_->endLock);
    shared_->finished = true;
    shared_->ended.notify_all();
  }

 private:
  int TakeSelector() {
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->playSelector;
  }

  void Clear() {
    int index;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      index = shared_->clearIndex;
    }
    if (index == -1) {
      tracks_.clear();
    } else {
      tracks_.erase(index);
    }
  }

  void Add() {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->addPending) return;
    tracks_[shared_->addIndex] = shared_->addPath;
    shared_->addPending = false;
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
    Send(OMusic::kCloseWait);
    if (selector == OMusic::kAnyTrack) selector = RandomTrack();
    const auto track = tracks_.find(selector);
    if (track == tracks_.end()) return;
    Send(OMusic::kClose);
    Send(OMusic::OpenCommand(track->second));
    Send(OMusic::kPlay);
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
    shared_->Signal(kQuit);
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
      Send(kClose);
      thread_.detach();
    }
  }
  mixerLine_.SetVolume(savedMixerVolume_);
}

void OMusic::Play(int selector) {
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->playSelector = selector;
  }
  shared_->Signal(kPlaySignal);
  stopRequested_ = false;
  playRequested_ = true;
}

void OMusic::Stop() {
  playRequested_ = false;
  stopRequested_ = true;
  shared_->Signal(kStopSignal);
}

void OMusic::ClearList(int index) {
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->clearIndex = index;
  }
  shared_->Signal(kClearSignal);
}

bool OMusic::AddFile(int index, const std::string& path) {
  if (!std::ifstream(path, std::ios::binary).is_open()) return false;
  if (!thread_.joinable()) return false;
  std::unique_lock<std::mutex> guard(shared_->lock);
  shared_->addIndex = index;
  shared_->addPath = path;
  shared_->addPending = true;
  shared_->Signal(kAddSignal);
  shared_->added.wait(guard, [this] { return !shared_->addPending; });
  return true;
}

void OMusic::SetVolume(int volume) {
  volume_ = volume;
  mixerLine_.SetVolume(volume);
}

}  // namespace sound
