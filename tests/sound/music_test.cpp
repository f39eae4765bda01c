// The music player against the headless sequencer: the commands its worker
// sends for play, stop, clear and add, the end-of-piece poll and the random
// order, the volume line, and shutting down with a piece playing or with
// the worker stuck in a device command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "graphics/random.h"
#include "platform/audio.h"
#include "platform/headless_audio.h"
#include "sound/music.h"
#include "sound_fixtures.h"

using sound::OMusic;
using Strings = std::vector<std::string>;

namespace {

// Long enough that no poll comes between the commands a test looks at.
constexpr int kNoPoll = 60000;
constexpr int kFastPoll = 5;

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::ResetAudio();
    for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
      files.push_back(soundtest::WriteFile(scratch / name, {'M', 'T', 'h', 'd'}));
    }
  }

  static Strings Commands() { return headless::SequencerCommands(); }

  static bool WaitForCommands(size_t count) {
    return soundtest::WaitUntil([count] { return Commands().size() >= count; });
  }

  // The paths opened so far, in order.
  static Strings Opened() {
    Strings paths;
    for (const std::string& command : Commands()) {
      if (command.rfind("open \"", 0) != 0) continue;
      paths.push_back(command.substr(6, command.find('"', 6) - 6));
    }
    return paths;
  }

  static bool WaitForOpened(size_t count) {
    return soundtest::WaitUntil([count] { return Opened().size() >= count && headless::IsPiecePlaying(); });
  }

  Strings Start(const std::string& path) const {
    return {OMusic::kCloseWait, OMusic::kClose, OMusic::OpenCommand(path), OMusic::kPlay};
  }

  static Strings Tail(size_t from) {
    const Strings all = Commands();
    return Strings(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }

  soundtest::ScratchFolder scratch{"music"};
  Strings files;
};

TEST_F(MusicTest, OpenCommandText) {
  EXPECT_EQ(OMusic::OpenCommand("music/a.mid"),
            "open \"music/a.mid\" type sequencer alias OMusic_Bkground_Music");
}

TEST_F(MusicTest, PlayStopAddAndClearSendTheirCommands) {
  OMusic music(kNoPoll);
  ASSERT_TRUE(music.AddFile(0, files[0]));
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForCommands(4));
  EXPECT_EQ(Commands(), Start(files[0]));
  EXPECT_EQ(headless::OpenPiece(), files[0]);

  music.Stop();
  ASSERT_TRUE(WaitForCommands(5));
  EXPECT_EQ(Tail(4), Strings{OMusic::kCloseWait});
  EXPECT_EQ(headless::OpenPiece(), "");

  music.Play(0);
  ASSERT_TRUE(WaitForCommands(9));
  EXPECT_EQ(Tail(5), Start(files[0]));

  // Removing one index; the add behind it only returns once the worker has
  // taken both.
  music.ClearList(0);
  ASSERT_TRUE(music.AddFile(1, files[1]));
  music.Play(0);
  ASSERT_TRUE(WaitForCommands(10));
  EXPECT_EQ(Tail(9), Strings{OMusic::kCloseWait});  // no track 0 any more: silence
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForCommands(14));
  EXPECT_EQ(Tail(10), Start(files[1]));

  // Emptying the list.
  music.ClearList(-1);
  ASSERT_TRUE(music.AddFile(2, files[2]));
  music.Play(1);
  ASSERT_TRUE(WaitForCommands(15));
  EXPECT_EQ(Tail(14), Strings{OMusic::kCloseWait});
}

TEST_F(MusicTest, AddReplacesAnEntryAndRefusesAMissingFile) {
  OMusic music(kNoPoll);
  EXPECT_FALSE(music.AddFile(0, files[0] + ".absent"));
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForCommands(1));
  EXPECT_EQ(Commands(), Strings{OMusic::kCloseWait});  // empty list: silence

  ASSERT_TRUE(music.AddFile(4, files[0]));
  ASSERT_TRUE(music.AddFile(4, files[1]));
  music.Play(4);
  ASSERT_TRUE(WaitForCommands(5));
  EXPECT_EQ(Tail(1), Start(files[1]));
}

TEST_F(MusicTest, StartUpSequenceStartsOneOfTheFiles) {
  OMusic music(kNoPoll);
  music.Stop();
  music.ClearList(-1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(music.AddFile(i, files[static_cast<size_t>(i)]));
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForOpened(1));
  EXPECT_NE(std::find(files.begin(), files.end(), Opened()[0]), files.end());
}

TEST_F(MusicTest, EndedPiecesFollowInTheWorkersRandomOrder) {
  OMusic music(kFastPoll);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(music.AddFile(i, files[static_cast<size_t>(i)]));
  music.Play(OMusic::kAnyTrack);
  constexpr size_t kPieces = 8;
  for (size_t piece = 1; piece <= kPieces; ++piece) {
    ASSERT_TRUE(WaitForOpened(piece)) << piece;
    if (piece < kPieces) headless::EndPiece();
  }
  // The worker's own generator, never seeded: the same draws as a fresh one.
  graphics::RandomGenerator random;
  Strings expected;
  for (size_t i = 0; i < kPieces; ++i) expected.push_back(files[static_cast<size_t>(random.Next() % 3)]);
  EXPECT_EQ(Opened(), expected);
  bool repeated = false;
  for (size_t i = 1; i < expected.size(); ++i) repeated = repeated || expected[i] == expected[i - 1];
  EXPECT_TRUE(repeated);

  // What follows an end: the poll's status, then the play steps.
  const Strings all = Commands();
  const auto lastOpen = std::find(all.rbegin(), all.rend(), OMusic::OpenCommand(expected.back()));
  ASSERT_NE(lastOpen, all.rend());
  const size_t at = static_cast<size_t>(all.rend() - lastOpen) - 1;
  ASSERT_GE(at, 3u);
  EXPECT_EQ(Strings(all.begin() + static_cast<long>(at - 3), all.begin() + static_cast<long>(at + 2)),
            (Strings{OMusic::kStatus, OMusic::kCloseWait, OMusic::kClose, all[at], OMusic::kPlay}));
}

TEST_F(MusicTest, ASingleFileRepeatsItself) {
  OMusic music(kFastPoll);
  ASSERT_TRUE(music.AddFile(0, files[2]));
  music.Play(OMusic::kAnyTrack);
  for (size_t piece = 1; piece <= 3; ++piece) {
    ASSERT_TRUE(WaitForOpened(piece));
    headless::EndPiece();
  }
  EXPECT_EQ(Opened(), (Strings{files[2], files[2], files[2]}));
}

TEST_F(MusicTest, StopIsNotUndoneByThePoll) {
  OMusic music(kFastPoll);
  ASSERT_TRUE(music.AddFile(0, files[0]));
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForOpened(1));
  music.Stop();
  ASSERT_TRUE(soundtest::WaitUntil([] { return headless::OpenPiece().empty(); }));
  const size_t stoppedAt = Commands().size();
  ASSERT_TRUE(soundtest::WaitUntil([stoppedAt] { return Commands().size() >= stoppedAt + 5; }));
  const auto calls = headless::AudioRecorded().sequencer;
  for (size_t i = stoppedAt; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].command, OMusic::kStatus);
    EXPECT_FALSE(calls[i].ok);
  }
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(MusicTest, QuittingWhileAPiecePlaysClosesIt) {
  auto music = std::make_unique<OMusic>(kNoPoll);
  ASSERT_TRUE(music->AddFile(0, files[0]));
  music->Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForOpened(1));
  const auto started = std::chrono::steady_clock::now();
  music.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  EXPECT_EQ(Commands().back(), OMusic::kClose);
  EXPECT_TRUE(headless::AudioRecorded().sequencer.back().ok);
  EXPECT_EQ(headless::OpenPiece(), "");
  EXPECT_EQ(headless::AudioUsers(), 0);
}

// Destruction gives up on a worker held inside a device command: it closes
// the piece itself, and the worker, once free, finishes that one command
// and sends nothing more, whatever it was in the middle of.
TEST_F(MusicTest, AStuckWorkerIsLeftBehindAndSendsNothingMore) {
  struct Case {
    const char* inside;
    std::function<void(OMusic&)> post;  // makes the worker send the held command
    const char* held;
  };
  const Case cases[] = {
      {"a stop", [](OMusic& m) { m.Stop(); }, OMusic::kCloseWait},
      {"the first step of a play", [](OMusic& m) { m.Play(OMusic::kAnyTrack); }, OMusic::kCloseWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    headless::ResetAudio();
    auto music = std::make_unique<OMusic>(kNoPoll);
    ASSERT_TRUE(music->AddFile(0, files[0]));
    music->Play(OMusic::kAnyTrack);
    ASSERT_TRUE(WaitForOpened(1));
    headless::HoldNextSequencerCommand();
    c.post(*music);
    ASSERT_TRUE(soundtest::WaitUntil([] { return headless::IsSequencerHeld(); }));

    const auto started = std::chrono::steady_clock::now();
    music.reset();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(990));
    EXPECT_EQ(headless::OpenPiece(), "");  // closed by the destroying thread
    EXPECT_EQ(Commands().back(), OMusic::kClose);
    const size_t count = Commands().size();

    headless::ReleaseSequencer();
    ASSERT_TRUE(WaitForCommands(count + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Tail(count - 1), (Strings{OMusic::kClose, c.held}));
    EXPECT_EQ(headless::OpenPiece(), "");
    EXPECT_FALSE(headless::IsPiecePlaying());
  }
}

// Commands posted while the worker is busy run in the order they were
// posted: a stop and a play (the window losing and regaining the focus
// while a piece loads) leave the music playing.
TEST_F(MusicTest, CommandsPostedToABusyWorkerRunInTheirOrder) {
  struct Case {
    const char* posted;
    std::vector<bool> plays;  // true: Play, false: Stop
    bool playing;
  };
  const Case cases[] = {
      {"stop, play", {false, true}, true},
      {"play, stop", {true, false}, false},
      {"stop, play, stop, play", {false, true, false, true}, true},
      {"play, stop, play, stop", {true, false, true, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posted);
    headless::ResetAudio();
    OMusic music(kNoPoll);
    ASSERT_TRUE(music.AddFile(0, files[0]));
    headless::HoldNextSequencerCommand();
    music.Stop();  // the worker is busy in this one
    ASSERT_TRUE(soundtest::WaitUntil([] { return headless::IsSequencerHeld(); }));
    Strings expected{OMusic::kCloseWait};
    for (bool play : c.plays) {
      if (play) {
        music.Play(0);
        const Strings start = Start(files[0]);
        expected.insert(expected.end(), start.begin(), start.end());
      } else {
        music.Stop();
        expected.push_back(OMusic::kCloseWait);
      }
    }
    headless::ReleaseSequencer();
    ASSERT_TRUE(WaitForCommands(expected.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(headless::IsPiecePlaying(), c.playing);
    EXPECT_EQ(music.IsPlayRequested(), c.playing);
  }
}

TEST_F(MusicTest, APlayIsNotLostBehindAClearPostedAfterIt) {
  OMusic music(kNoPoll);
  ASSERT_TRUE(music.AddFile(0, files[0]));
  headless::HoldNextSequencerCommand();
  music.Stop();
  ASSERT_TRUE(soundtest::WaitUntil([] { return headless::IsSequencerHeld(); }));
  music.Play(OMusic::kAnyTrack);
  music.ClearList(7);  // an index that isn't there
  headless::ReleaseSequencer();
  ASSERT_TRUE(WaitForOpened(1));
  EXPECT_EQ(Opened(), Strings{files[0]});
}

TEST_F(MusicTest, RepeatedStopsBeforeTheWorkerWakesCountOnce) {
  OMusic music(kNoPoll);
  headless::HoldNextSequencerCommand();
  music.Stop();
  ASSERT_TRUE(soundtest::WaitUntil([] { return headless::IsSequencerHeld(); }));
  for (int tick = 0; tick < 10; ++tick) music.Stop();
  headless::ReleaseSequencer();
  ASSERT_TRUE(WaitForCommands(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Commands(), (Strings{OMusic::kCloseWait, OMusic::kCloseWait}));
}

TEST_F(MusicTest, FlagsAndVolume) {
  platform::SetLineVolume(platform::VolumeLine::Music, 777);
  {
    OMusic music(kNoPoll);
    EXPECT_FALSE(music.IsPlayRequested());
    EXPECT_EQ(music.GetVolume(), 0x8000);
    music.Play(OMusic::kAnyTrack);
    EXPECT_TRUE(music.IsPlayRequested());
    EXPECT_FALSE(music.IsStopRequested());
    music.Stop();
    EXPECT_FALSE(music.IsPlayRequested());
    EXPECT_TRUE(music.IsStopRequested());
    for (int volume : {0, 65535, 1000}) {
      music.SetVolume(volume);
      EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Music), volume);
    }
    music.SetVolume(65536);  // out of the line's range: stored, the line keeps 1000
    EXPECT_EQ(music.GetVolume(), 65536);
    EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Music), 1000);
  }
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Music), 777);
}

TEST_F(MusicTest, NoDeviceMeansSilenceAndNothingElse) {
  headless::SetAudioAvailable(false);
  OMusic music(kFastPoll);
  ASSERT_TRUE(music.AddFile(0, files[0]));
  music.Play(OMusic::kAnyTrack);
  ASSERT_TRUE(WaitForCommands(6));  // the play steps, then failing polls
  EXPECT_EQ(headless::OpenPiece(), "");
  EXPECT_EQ(Opened().size(), 1u);  // tried once; the failing poll tries no other
}

}  // namespace
