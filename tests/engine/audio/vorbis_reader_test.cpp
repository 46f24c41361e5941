/*
 * Decodes small Ogg Vorbis streams built in memory and judges the result by ear, so to speak, not
 * sample by sample. WriteVorbisTone turns the settings of a VorbisTone into a stream,
 * AudioClip::Decode makes a clip of it, and Listen and PowerAt measure its loudness and pitch.
 * Streams that cannot be decoded must throw an AudioError that names both the clip and the fault.
 */
#include "engine/audio/vorbis_reader.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "tests/engine/audio/tone.h"
#include "tests/engine/audio/vorbis_tone_writer.h"

namespace vk::engine {
namespace {

using testing::Listen;
using testing::PowerAt;
using testing::VorbisTone;
using testing::WriteVorbisTone;

TEST(VorbisReader, DecodesAToneAtItsRateLengthAndPitch) {
  VorbisTone tone;
  std::shared_ptr<AudioClip> clip = AudioClip::Decode(WriteVorbisTone(tone), "tone");
  EXPECT_EQ(clip->Name(), "tone");
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 48000);
  // A block is only complete once overlapped with the one before, so the first packet yields
  // nothing: 200 packets give 199 * 128 = 25472 frames, about 0.53 s.
  EXPECT_EQ(clip->Frames(), (tone.packets - 1) * 128);
  EXPECT_NEAR(clip->Length(), (tone.packets - 1) * 128 / 48000.0, 1e-6);

  testing::Heard heard = Listen(clip->Samples(), clip->Frequency());
  ASSERT_TRUE(heard.any) << "the decoded tone is silent";
  EXPECT_GT(heard.peak, 5000);
  const double expected = tone.line * 48000.0 / 256;
  EXPECT_NEAR(heard.frequency, expected, expected * 0.02);
  EXPECT_GT(PowerAt(clip->Samples(), expected, 48000), 1000 * PowerAt(clip->Samples(), expected * 1.5, 48000));
}

TEST(VorbisReader, ALouderLineDecodesLouder) {
  VorbisTone quiet;
  quiet.level = 2;
  VorbisTone loud;
  loud.level = 6;
  int quietPeak = Listen(AudioClip::Decode(WriteVorbisTone(quiet), "q")->Samples(), 48000).peak;
  int loudPeak = Listen(AudioClip::Decode(WriteVorbisTone(loud), "l")->Samples(), 48000).peak;
  // The level scales the spectral line directly, so 6 against 2 is three times the peak; clipping
  // in the louder one would lower the ratio.
  EXPECT_NEAR(static_cast<double>(loudPeak) / quietPeak, 3.0, 0.1);
}

TEST(VorbisReader, DamagedStreamsAreRejectedWithTheReason) {
  std::vector<uint8_t> good = WriteVorbisTone(VorbisTone{});
  VorbisTone threeChannels;
  threeChannels.channels = 3;
  VorbisTone badSetup;
  // The page checksum is computed over the altered bytes, so the page itself stays valid and only
  // the codebook is at fault.
  badSetup.codebookSync = 0x123456;
  // 58 is the 27-byte page header, one lacing byte and the 30-byte identification packet.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 58);  // the first page alone
  std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* comment;
    std::vector<uint8_t> bytes;
    const char* fault;
  };
  const Case cases[] = {
      {"not an Ogg page after the capture pattern", garbage, "Ogg Vorbis data"},
      {"ends after the first header", headerOnly, "Ogg Vorbis data"},
      {"three channels", WriteVorbisTone(threeChannels), "3 channels"},
      {"damaged codebook", WriteVorbisTone(badSetup), "damaged setup header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    try {
      AudioClip::Decode(c.bytes, "broken");
      ADD_FAILURE() << "accepted";
    } catch (const AudioError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find("broken"), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace vk::engine
