// The effect player and the volume lines on the headless backend: wave
// files good and bad, gains, the enabled flag, two effects at once, the
// device and its fallback, and the volumes given back at exit.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "sound/sound.h"
#include "sound/volume_out.h"
#include "sound_fixtures.h"

using sound::OSound;
using sound::OVolumeOut;
using soundtest::Wave;
using soundtest::WaveSpec;

namespace {

// Several tests read 65535 from the effects line without having set it, and count recorded plays
// from zero. Both rely on the state these resets leave.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ResetAudio();
  }

  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    return soundtest::WriteFile(scratch / name, bytes);
  }

  // A 16-bit mono click of 100 ms at 22050 Hz.
  std::string Click(const std::string& name = "click.wav") {
    // 22050 samples a second at 2 bytes each make 44100 bytes a second, so 4410 bytes last 100 ms.
    // The timing tests below depend on that length.
    return File(name, Wave(WaveSpec{}, 4410));
  }

  soundtest::ScratchFolder scratch{"sound"};
};

// ---------------------------------------------------------------------------
// Volume lines

TEST_F(SoundTest, VolumeLineRangeAndIgnoredValues) {
  OVolumeOut line(OVolumeOut::kWaveOut);
  ASSERT_TRUE(line.IsAvailable());
  EXPECT_EQ(line.GetMinimum(), 0);
  EXPECT_EQ(line.GetMaximum(), 65535);
  EXPECT_GT(line.GetSteps(), 0);
  line.SetVolume(1000);
  // Cutting these to 16 bits would give valid volumes, for example 65536 would become 0 and -65535
  // would become 1. Reading 1000 back shows that they are dropped, neither wrapped nor clamped.
  for (int ignored : {-1, 65536, 100000, -65535}) {
    line.SetVolume(ignored);
    EXPECT_EQ(line.GetVolume(), 1000) << ignored;
  }
  for (int kept : {0, 65535, 0x8000}) {
    line.SetVolume(kept);
    EXPECT_EQ(line.GetVolume(), kept);
  }
}

TEST_F(SoundTest, EffectsAndMusicLinesAreSeparate) {
  OVolumeOut effects(OVolumeOut::kWaveOut);
  OVolumeOut music(OVolumeOut::kSynthesizer);
  effects.SetVolume(100);
  music.SetVolume(200);
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 100);
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Music), 200);
  music.DisableLine();
  // Index 1 is the music line and index 0 the effects line.
  EXPECT_TRUE(headless::IsLineMuted(1));
  EXPECT_FALSE(headless::IsLineMuted(0));
  music.EnableLine();
  EXPECT_FALSE(headless::IsLineMuted(1));
  // Muting and unmuting leave the volume itself as it was.
  EXPECT_EQ(music.GetVolume(), 200);
}

TEST_F(SoundTest, UnavailableLinesReadMinusOneAndIgnoreWrites) {
  // Built while lines are still available, yet it is expected to be unavailable: this kind has no
  // line on the headless backend. The effects line below fails for the other reason, being built
  // after the lines were switched off.
  OVolumeOut speakers(OVolumeOut::kSpeakers);
  headless::SetVolumeLinesAvailable(false);
  OVolumeOut effects(OVolumeOut::kWaveOut);
  for (OVolumeOut* line : {&speakers, &effects}) {
    EXPECT_FALSE(line->IsAvailable());
    EXPECT_EQ(line->GetVolume(), -1);
    EXPECT_EQ(line->GetSteps(), -1);
    EXPECT_EQ(line->GetMinimum(), -1);
    EXPECT_EQ(line->GetMaximum(), -1);
    line->SetVolume(10);
  }
  // The lines must be back before the platform value can be read; 65535 then proves that the write
  // of 10 never landed.
  headless::SetVolumeLinesAvailable(true);
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 65535);
}

// The callback is a free function that gets only a volume and a number, so it leaves its results
// in globals. A test using them has to reset g_calls first.
int g_calls = 0;
int g_volume = 0;
uint32_t g_user = 0;
void Changed(int volume, uint32_t user) {
  ++g_calls;
  g_volume = volume;
  g_user = user;
}

// There is a single callback target for all lines: building an OVolumeOut takes it over, and a
// change is reported only if it happens on the target's own line.
TEST_F(SoundTest, OnlyTheLastBuiltLineHearsOfChangesToItsLine) {
  g_calls = 0;
  OVolumeOut first(OVolumeOut::kWaveOut);
  first.SetChangeCallback(Changed, 1);
  OVolumeOut last(OVolumeOut::kWaveOut);
  last.SetChangeCallback(Changed, 2);
  // The change is made through first but reported with user 2: both objects sit on the effects
  // line, and last is the target.
  first.SetVolume(300);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_volume, 300);
  EXPECT_EQ(g_user, 2u);
  {
    OVolumeOut music(OVolumeOut::kSynthesizer);
    music.SetChangeCallback(Changed, 3);
    last.SetVolume(400);  // the target is now the music line: not its line
    EXPECT_EQ(g_calls, 1);
  }
  // Destroying the target doesn't hand the role back to the object built before it, so last stays
  // unheard and the count remains 1.
  last.SetVolume(500);  // the target went with the music line
  EXPECT_EQ(g_calls, 1);
}

// The constructor of OSound notes the line's volume and the destructor writes it back. The 1234
// therefore has to be set before the object is built, and the final check has to come after the
// inner scope.
TEST_F(SoundTest, SavedVolumesComeBackAtExit) {
  platform::SetLineVolume(platform::VolumeLine::Effects, 1234);
  {
    OSound sound;  // no device opened: volumes go to the line
    sound.SetVolume(40000);
    EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 40000);
    EXPECT_EQ(sound.GetVolume(), 40000);
  }
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 1234);
}

// With no line to read, the volume is -1 and there is nothing to write back. The lines are
// switched on again only after the object is gone, to show that the line kept its value.
TEST_F(SoundTest, WithoutLinesNothingIsRestored) {
  headless::SetVolumeLinesAvailable(false);
  { OSound sound; EXPECT_EQ(sound.GetVolume(), -1); }
  headless::SetVolumeLinesAvailable(true);
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 65535);
}

// ---------------------------------------------------------------------------
// Gains

TEST_F(SoundTest, BufferVolumeAndGain) {
  struct Case {
    int volume;
    int hundredthsDb;
  };
  // The results lie on a straight line from -3000 at 0 to 0 at 65535, cut toward zero: 32768 gives
  // -1499.98 and so -1499, and 65534 gives -0.05 and so 0. Above the range the result stops at 0;
  // far below it, at -10000.
  for (const Case& c : {Case{0, -3000}, Case{0x8000, -1499}, Case{65535, 0}, Case{65534, 0},
                        Case{70000, 0}, Case{-1, -3000}, Case{-1000000, -10000}}) {
    EXPECT_EQ(OSound::BufferVolume(c.volume), c.hundredthsDb) << c.volume;
  }
  // The argument is in hundredths of a decibel, so the gain is 10 to the power of value / 2000:
  // -600 gives 10^-0.3, about 0.501.
  EXPECT_NEAR(OSound::GainOf(-3000), 0.031623, 1e-6);
  EXPECT_DOUBLE_EQ(OSound::GainOf(0), 1.0);
  EXPECT_NEAR(OSound::GainOf(-600), 0.501187, 1e-6);
}

TEST_F(SoundTest, PlayUsesTheGainOfTheVolume) {
  OSound sound;
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  ASSERT_TRUE(sound.LoadEffect(0, Click()));
  for (int volume : {0, 65535, 0x8000}) {
    sound.SetVolume(volume);
    // No time is advanced between the rounds, so the previous click is still sounding; asking for
    // a restart makes each round a real start with its new gain.
    sound.Play(0, true);
    ASSERT_FALSE(headless::AudioRecorded().plays.empty());
    EXPECT_DOUBLE_EQ(headless::AudioRecorded().plays.back().gain, OSound::GainOf(OSound::BufferVolume(volume)));
  }
  EXPECT_NEAR(headless::AudioRecorded().plays[0].gain, 0.0316, 1e-4);
  EXPECT_DOUBLE_EQ(headless::AudioRecorded().plays[1].gain, 1.0);
  // With a device the line is left alone.
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 65535);
  // With a device open the volume is kept by OSound and applied as the gain of each play, so it
  // can differ from the line's 65535.
  EXPECT_EQ(sound.GetVolume(), 0x8000);
}

// ---------------------------------------------------------------------------
// Wave files

TEST_F(SoundTest, WaveFilesGoodAndBad) {
  // LoadEffect succeeds for any file it can read, even one whose contents are unusable; only
  // HasBuffer tells whether a sound was made from it.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool buffer;
  };
  // The fields are format tag, channels, rate and bits. Tag 1 is PCM and tag 3 is floating-point
  // samples.
  WaveSpec eightBit{1, 1, 11025, 8};
  WaveSpec stereo{1, 2, 44100, 16};
  WaveSpec floats{3, 1, 48000, 32};
  std::vector<uint8_t> shortFile = Wave(WaveSpec{}, 0);
  // The header alone is 44 bytes, so a cut at 30 ends the file inside the format record.
  shortFile.resize(30);
  // Three rows turn on sizes. header_claims states 4000 bytes in a 44-byte file and truncated
  // states 1000 in one of 544, both more than the whole file. part_frame has 3 bytes where a
  // 16-bit stereo frame takes 4.
  const std::vector<Case> cases = {
      {"mono16.wav", Wave(WaveSpec{}, 400), true},
      {"stereo.wav", Wave(stereo, 400), true},
      {"eight.wav", Wave(eightBit, 300), true},
      {"float.wav", Wave(floats, 400), true},
      {"header_only.wav", Wave(WaveSpec{}, 0), false},
      {"header_claims.wav", Wave(WaveSpec{}, 0, 4000), false},
      {"truncated.wav", Wave(WaveSpec{}, 500, 1000), false},
      {"shorter_than_header.wav", shortFile, false},
      {"bits24.wav", Wave(WaveSpec{1, 1, 22050, 24}, 300), false},
      {"adpcm.wav", Wave(WaveSpec{2, 1, 22050, 4}, 300), false},
      {"no_channels.wav", Wave(WaveSpec{1, 0, 22050, 16}, 300), false},
      {"rate_zero.wav", Wave(WaveSpec{1, 1, 0, 16}, 300), false},
      {"part_frame.wav", Wave(stereo, 3), false},
  };
  OSound sound;
  // Opened before the loop so that LoadEffect can make each buffer at once; without a device
  // HasBuffer would be false for the good files too.
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  int id = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(sound.LoadEffect(id, File(c.name, c.bytes))) << c.name;
    EXPECT_EQ(sound.HasBuffer(id), c.buffer) << c.name;
    sound.Play(id);  // a silent effect is no error either
    ++id;
  }
}

TEST_F(SoundTest, EightBitSoundLastsAsLongAsItsSamples) {
  OSound sound;
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  ASSERT_TRUE(sound.LoadEffect(0, File("eight_long.wav", Wave(WaveSpec{1, 1, 11025, 8}, 11025))));
  ASSERT_TRUE(sound.HasBuffer(0));
  sound.Play(0);
  ASSERT_EQ(headless::AudioRecorded().plays.size(), 1u);
  // 11025 one-byte samples at 11025 Hz last 1000 ms. Counting two bytes to a sample would give
  // about half of that.
  EXPECT_EQ(headless::SoundBufferDurationMs(headless::AudioRecorded().plays[0].buffer), 1000u);
}

TEST_F(SoundTest, ExtraChunksAreReadAsIfTheHeaderWereCanonical) {
  // "fmt ", then a LIST chunk of 8 bytes, then "data": the canonical reading
  // takes the LIST chunk's size (8) as the data length and the LIST body as
  // samples.
  std::vector<uint8_t> bytes;
  soundtest::PutTag(bytes, "RIFF");
  // The RIFF size is left at 0, and the reader accepts the file regardless.
  soundtest::PutLe32(bytes, 0);
  soundtest::PutTag(bytes, "WAVE");
  soundtest::PutFormat(bytes, WaveSpec{});
  soundtest::PutTag(bytes, "LIST");
  soundtest::PutLe32(bytes, 8);
  soundtest::PutTag(bytes, "INFO");
  soundtest::PutTag(bytes, "ISFT");
  soundtest::PutTag(bytes, "data");
  // This length must not be the one picked up: the reader looks at fixed offsets and finds the
  // LIST size at byte 40, where a canonical file has its data length.
  soundtest::PutLe32(bytes, 2000);
  bytes.resize(bytes.size() + 2000, 0x10);

  sound::CanonicalWave wave;
  ASSERT_TRUE(sound::ReadCanonicalWave(bytes.data(), bytes.size(), wave));
  EXPECT_EQ(wave.dataLength, 8u);
  EXPECT_EQ(wave.format.channels, 1);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  // The samples pointer points into the caller's bytes and is no copy, so the vector has to
  // outlive the wave.
  EXPECT_EQ(wave.samples, bytes.data() + 44);

  OSound sound;
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  ASSERT_TRUE(sound.LoadEffect(0, File("chunks.wav", bytes)));
  EXPECT_TRUE(sound.HasBuffer(0));
}

TEST_F(SoundTest, ALengthJustPastTheEndIsMadeUpWithSilence) {
  // 100 bytes of samples, a claimed length of 120: within the file's size,
  // so the buffer is made, with 20 bytes of silence and no over-read.
  const std::vector<uint8_t> bytes = Wave(WaveSpec{}, 100, 120);
  sound::CanonicalWave wave;
  ASSERT_TRUE(sound::ReadCanonicalWave(bytes.data(), bytes.size(), wave));
  // The present field counts the sample bytes really in the file, while the length of the finished
  // buffer follows the claimed 120. The file has 144 bytes in all, which is why 120 is still
  // accepted.
  EXPECT_EQ(wave.present, 100u);
  auto data = sound::OSoundData::Create(bytes);
  EXPECT_EQ(data, nullptr);  // no device yet
  ASSERT_TRUE(platform::OpenAudio());
  data = sound::OSoundData::Create(bytes);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->DataLength(), 120u);
  // The buffer is released while the device is still open, before CloseAudio gives up the use
  // taken above.
  data.reset();
  platform::CloseAudio();
}

TEST_F(SoundTest, MissingFileKeepsThePathAndStaysSilent) {
  OSound sound;
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  // A file that can't be read makes LoadEffect return false, unlike a readable file with bad
  // contents. Playing the entry afterwards is harmless and reaches no buffer.
  EXPECT_FALSE(sound.LoadEffect(3, (scratch / "absent.wav").string()));
  EXPECT_FALSE(sound.HasBuffer(3));
  sound.Play(3);
  EXPECT_TRUE(headless::AudioRecorded().plays.empty());
}

// ---------------------------------------------------------------------------
// Playing

TEST_F(SoundTest, TwoEffectsSoundTogetherAndARepeatIsNotRestarted) {
  // Effect 1 is the chime and effect 0 the click, each 100 ms long. The chime starts at 0 ms and
  // the click at 50 ms; by 110 ms the chime is over, but the click would run until 150 ms.
  OSound sound;
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  ASSERT_TRUE(sound.LoadEffect(0, Click("a.wav")));
  ASSERT_TRUE(sound.LoadEffect(1, Click("b.wav")));
  sound.Play(1);
  headless::AdvanceTime(50);
  sound.Play(0);  // a click during the chime
  sound.Play(1);  // the chime still sounds: it goes on
  headless::AdvanceTime(60);
  sound.Play(1);  // 110 ms: the 100 ms chime is over
  sound.Play(0, true);
  const auto plays = headless::AudioRecorded().plays;
  // A play that is ignored because the effect still sounds is recorded too, with started false, so
  // five calls give five entries.
  ASSERT_EQ(plays.size(), 5u);
  const int chime = plays[0].buffer;
  EXPECT_NE(plays[1].buffer, chime);
  EXPECT_TRUE(plays[0].started);
  EXPECT_TRUE(plays[1].started);
  EXPECT_FALSE(plays[2].started);
  EXPECT_TRUE(plays[3].started);
  // At 110 ms the click from 50 ms is still sounding, so it starts anew only because the restart
  // argument was true.
  EXPECT_TRUE(plays[4].started);  // restart asked for
}

// Without its own device OSound sends an effect to the image player, and with one it plays a
// buffer. The flag is tested on both routes by playing once before OpenDevice and once after it.
TEST_F(SoundTest, DisabledEffectsPlayNothingOnEitherPath) {
  OSound sound;
  ASSERT_TRUE(sound.LoadEffect(0, Click()));
  sound.SetEnabled(false);
  EXPECT_FALSE(sound.IsEnabled());
  ASSERT_TRUE(platform::OpenAudio());  // let the image player be heard
  sound.Play(0);
  ASSERT_TRUE(sound.OpenDevice(nullptr, true));
  sound.Play(0);
  EXPECT_TRUE(headless::AudioRecorded().plays.empty());
  EXPECT_TRUE(headless::AudioRecorded().images.empty());
  sound.SetEnabled(true);
  sound.Play(0);
  EXPECT_EQ(headless::AudioRecorded().plays.size(), 1u);
  // Pairs with the OpenAudio call above; the use that sound took through OpenDevice is separate.
  platform::CloseAudio();
}

TEST_F(SoundTest, DeviceOpensOnceAndClosesKeepingTheEntries) {
  OSound sound;
  ASSERT_TRUE(sound.LoadEffect(0, Click()));
  EXPECT_FALSE(sound.HasBuffer(0));
  EXPECT_TRUE(sound.OpenDevice(nullptr, true));
  EXPECT_TRUE(sound.HasBuffer(0));  // made for the entries already there
  // Opening again succeeds but takes no second use of the device, so the count stays at 1 and one
  // close is enough.
  EXPECT_TRUE(sound.OpenDevice(nullptr, true));
  EXPECT_EQ(headless::AudioUsers(), 1);
  // Passing false closes the device, and that counts as success. The buffers go with it, but the
  // loaded entries stay.
  EXPECT_TRUE(sound.OpenDevice(nullptr, false));
  EXPECT_FALSE(sound.IsDeviceOpen());
  EXPECT_FALSE(sound.HasBuffer(0));
  EXPECT_EQ(headless::AudioUsers(), 0);
  EXPECT_TRUE(sound.OpenDevice(nullptr, true));
  // The buffer is made again from the entry that was kept, without another LoadEffect.
  EXPECT_TRUE(sound.HasBuffer(0));
  // Unloading removes the entry itself, so the play that follows has nothing to sound even though
  // the device is open.
  sound.UnloadEffect(0);
  sound.Play(0);
  EXPECT_TRUE(headless::AudioRecorded().plays.empty());
  sound.CloseDevice();
  EXPECT_EQ(headless::AudioUsers(), 0);
}

TEST_F(SoundTest, WithoutADeviceEffectsGoToTheImagePlayerAndTheLine) {
  // Has to come before OpenDevice, so that the open fails and OSound stays on its fallback.
  headless::SetAudioAvailable(false);
  OSound sound;
  EXPECT_FALSE(sound.OpenDevice(nullptr, true));
  ASSERT_TRUE(sound.LoadEffect(0, Click()));
  EXPECT_FALSE(sound.HasBuffer(0));
  sound.SetVolume(20000);
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 20000);
  sound.SetVolume(70000);  // outside the line's range: the line keeps its value
  EXPECT_EQ(platform::GetLineVolume(platform::VolumeLine::Effects), 20000);
  // Without a device the volume is read from the line, so the refused 70000 doesn't show up here.
  EXPECT_EQ(sound.GetVolume(), 20000);
  sound.Play(0);
  // The image player records the attempt even though nothing could start.
  ASSERT_EQ(headless::AudioRecorded().images.size(), 1u);
  EXPECT_FALSE(headless::AudioRecorded().images[0].started);  // no device: silent
  EXPECT_TRUE(headless::AudioRecorded().plays.empty());
}

TEST_F(SoundTest, ImagePlayerDropsASecondQuickClick) {
  // OpenDevice is never called on this object, so its plays go to the image player although the
  // audio device itself is open.
  OSound sound;
  ASSERT_TRUE(sound.LoadEffect(0, Click()));
  ASSERT_TRUE(platform::OpenAudio());  // someone else keeps the device open
  sound.Play(0);
  headless::AdvanceTime(20);
  sound.Play(0);
  headless::AdvanceTime(100);
  sound.Play(0);
  const auto images = headless::AudioRecorded().images;
  // All three calls are recorded. The second comes at 20 ms, inside the first 100 ms click, and is
  // dropped, not queued; the third comes at 120 ms, after the click has ended, and starts.
  ASSERT_EQ(images.size(), 3u);
  EXPECT_TRUE(images[0].started);
  EXPECT_FALSE(images[1].started);
  EXPECT_TRUE(images[2].started);
  platform::CloseAudio();
}

}  // namespace
