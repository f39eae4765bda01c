// The sequencer's text commands: which forms are understood, and the life of
// one piece (open, play, end, close) as the status command reports it.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/headless_audio.h"
#include "platform/sequencer.h"
#include "sound_fixtures.h"

namespace {

using platform::ParseSequencerCommand;
using platform::SequencerCommand;

// Verbs and option words match in any letter case, the type and alias options may come in either
// order, and extra spaces between words are skipped. Quotes around the path are needed only when
// it holds a space. Verbs other than open leave the path empty.
TEST(SequencerParse, AcceptedForms) {
  struct Case {
    const char* text;
    SequencerCommand::Verb verb;
    const char* alias;
    const char* path;
    bool wait;
  };
  const Case cases[] = {
      {"open \"music/a b.mid\" type sequencer alias OMusic_Bkground_Music", SequencerCommand::kOpen,
       "OMusic_Bkground_Music", "music/a b.mid", false},
      {"OPEN music/a.mid Type Sequencer Alias m wait", SequencerCommand::kOpen, "m", "music/a.mid", true},
      {"open \"x.mid\" alias m type sequencer", SequencerCommand::kOpen, "m", "x.mid", false},
      {"play OMusic_Bkground_Music", SequencerCommand::kPlay, "OMusic_Bkground_Music", "", false},
      {"close OMusic_Bkground_Music", SequencerCommand::kClose, "OMusic_Bkground_Music", "", false},
      {"close OMusic_Bkground_Music wait", SequencerCommand::kClose, "OMusic_Bkground_Music", "", true},
      {"  status   m  MODE  wait ", SequencerCommand::kStatus, "m", "", true},
      {"status m mode", SequencerCommand::kStatus, "m", "", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so fields filled by one row can't make the next row pass.
    SequencerCommand command;
    ASSERT_TRUE(ParseSequencerCommand(c.text, command)) << c.text;
    EXPECT_EQ(command.verb, c.verb) << c.text;
    EXPECT_EQ(command.alias, c.alias) << c.text;
    EXPECT_EQ(command.path, c.path) << c.text;
    EXPECT_EQ(command.wait, c.wait) << c.text;
  }
}

// Nearly every row breaks one rule: open needs both its type and its alias, a quoted path must be
// closed, not empty and followed by a space, and status needs the word mode. The wait flag is
// taken once, and not after play.
TEST(SequencerParse, RefusedForms) {
  for (const char* text : {"", "   ", "open", "play", "open \"a.mid\" type waveaudio alias m",
                           "open \"a.mid\" alias m", "open \"a.mid\" type sequencer",
                           "open \"a.mid type sequencer alias m", "open \"a\"b type sequencer alias m",
                           "open \"\" type sequencer alias m", "play m wait", "play m from 0",
                           "status m", "status m position", "status \t\"\"\tmode wait", "close \"\"", "close m wait wait", "stop m", "seek m to start",
                           "open \"a.mid\" type sequencer alias m alias n"}) {
    SequencerCommand command;
    EXPECT_FALSE(ParseSequencerCommand(text, command)) << text;
  }
}

// Each Send overwrites the shared reply, so a check of reply must directly follow the status
// command it belongs to.
class SequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::ResetAudio();
    // The four bytes are only the tag that begins a MIDI file, with no tracks; the headless
    // sequencer opens it all the same.
    piece = soundtest::WriteFile(scratch / "piece.mid", {'M', 'T', 'h', 'd'});
  }
  bool Send(const std::string& command) { return platform::SendSequencerCommand(command, reply); }

  soundtest::ScratchFolder scratch{"sequencer"};
  std::string piece;
  std::string reply;
};

TEST_F(SequencerTest, OnePieceFromOpenToClose) {
  EXPECT_FALSE(Send("status m mode wait"));  // nothing open
  EXPECT_FALSE(Send("play m"));
  EXPECT_FALSE(Send("close m"));
  ASSERT_TRUE(Send("open \"" + piece + "\" type sequencer alias m"));
  EXPECT_EQ(headless::OpenPiece(), piece);
  // An open piece blocks any further open, whether the alias is the one in use or a new one.
  EXPECT_FALSE(Send("open \"" + piece + "\" type sequencer alias m"));  // one at a time
  EXPECT_FALSE(Send("open \"" + piece + "\" type sequencer alias n"));
  ASSERT_TRUE(Send("status m mode wait"));
  // A piece that has been opened but not played reports the same word as one that has ended.
  EXPECT_EQ(reply, "stopped");
  EXPECT_FALSE(Send("play n"));  // another alias
  // The piece was opened as "m", so this shows that the alias, too, is matched without regard to
  // case.
  ASSERT_TRUE(Send("PLAY M"));
  ASSERT_TRUE(Send("status m mode wait"));
  EXPECT_EQ(reply, "playing");
  // Reaching the end doesn't close the piece: status still answers, and the close below still
  // finds something to close.
  headless::EndPiece();
  ASSERT_TRUE(Send("status m mode wait"));
  EXPECT_EQ(reply, "stopped");
  ASSERT_TRUE(Send("close m wait"));
  EXPECT_EQ(headless::OpenPiece(), "");
  EXPECT_FALSE(Send("close m"));
  EXPECT_FALSE(Send("status m mode wait"));
  // Closing the piece also gave back its use of the audio device; a count left above zero would
  // mean a leaked use.
  EXPECT_EQ(headless::AudioUsers(), 0);
}

TEST_F(SequencerTest, OpenFailsWithoutFileOrDevice) {
  // The device is still available here, so only the missing file can cause the failure. The second
  // open names a file that exists, which leaves the device as the only cause.
  EXPECT_FALSE(Send("open \"" + piece + ".absent\" type sequencer alias m"));
  headless::SetAudioAvailable(false);
  EXPECT_FALSE(Send("open \"" + piece + "\" type sequencer alias m"));
  EXPECT_EQ(headless::OpenPiece(), "");
  const auto calls = headless::AudioRecorded().sequencer;
  // Refused commands are recorded as well, with ok false, which is why two failures give two
  // entries.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].ok);
  EXPECT_FALSE(calls[1].ok);
}

}  // namespace
