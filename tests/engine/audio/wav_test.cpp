/*
 * Builds WAV files byte by byte and checks how they become 16-bit clips, then covers loading from
 * disk and what the AudioClip constructor refuses. MakeWav joins a WavSpec and raw sample bytes
 * into a complete file, which goes straight to WavReader; the round trip instead encodes a clip
 * with WavWriter and reads it through AudioClip::Decode. Bad input must throw an AudioError, and
 * the reader and loader checks also look for the fault in its message.
 */
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/wav_writer.h"
#include "tests/engine/audio/temp_folder.h"
#include "tests/engine/audio/tone.h"
#include "tests/engine/audio/vorbis_tone_writer.h"

namespace vk::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first, as RIFF files store numbers. The value has 32 bits, so at most 4
// bytes can be asked for; 64-bit values go in as two halves.
void Put(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Copies exactly four characters without the terminator, so a shorter name needs its padding, as
// in "fmt ".
void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The case tables fill this by position, so the order of the fields matters: {3, 1, 8000, 32,
// true} is mono 32-bit float at 8000 Hz in the extensible form. Format 1 is integer PCM, 3 is
// floating point and 6 is A-law.
struct WavSpec {
  uint16_t format = 1;
  int channels = 1;
  uint32_t rate = 8000;
  int bits = 16;
  bool extensible = false;
  int blockAlign = -1;  // -1: the right one
  bool junkBefore = false;  // an odd-sized chunk before the format, padded to even
};

// The settings are written as given, without checks, so the same function makes both good files
// and faulty ones.
Bytes MakeWav(const WavSpec& spec, const Bytes& data) {
  Bytes body;
  PutTag(body, "WAVE");
  if (spec.junkBefore) {
    PutTag(body, "LIST");
    // The size says 3 although 4 bytes follow, since the padding byte is not counted. A reader
    // that skips only 3 would look for the next chunk one byte too early.
    Put(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});
  }
  PutTag(body, "fmt ");
  // The extensible form adds 24 bytes to the basic 16: a 2-byte count, then the 22 bytes it
  // announces, made up of 2 for the valid bits, 4 for the speaker mask and 16 for the GUID.
  Put(body, spec.extensible ? 40 : 16, 4);
  // 0xFFFE tells the reader to take the real format from the first two bytes of the GUID instead.
  Put(body, spec.extensible ? 0xFFFE : spec.format, 2);
  Put(body, static_cast<uint32_t>(spec.channels), 2);
  Put(body, spec.rate, 4);
  // Bytes per frame: stereo at 16 bits gives 2 * 16 / 8 = 4.
  int align = spec.blockAlign >= 0 ? spec.blockAlign : spec.channels * spec.bits / 8;
  Put(body, spec.rate * static_cast<uint32_t>(align), 4);
  Put(body, static_cast<uint32_t>(align), 2);
  Put(body, static_cast<uint32_t>(spec.bits), 2);
  if (spec.extensible) {
    Put(body, 22, 2);
    Put(body, static_cast<uint32_t>(spec.bits), 2);
    Put(body, 4, 4);  // front centre
    Put(body, spec.format, 2);
    body.insert(body.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  }
  PutTag(body, "data");
  Put(body, static_cast<uint32_t>(data.size()), 4);
  body.insert(body.end(), data.begin(), data.end());
  Bytes out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and itself, 8 bytes in all; the body starts at "WAVE", so
  // its length is the right number.
  Put(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Floats(std::initializer_list<float> values) {
  Bytes out;
  for (float value : values) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put(out, bits, 4);
  }
  return out;
}

TEST(Wav, WrittenClipsReadBackSampleForSample) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    std::shared_ptr<AudioClip> clip = testing::Sine(440.0, 0.05, 22050, 0.8, channels);
    std::shared_ptr<AudioClip> back = AudioClip::Decode(WavWriter::Encode(*clip), "back");
    EXPECT_EQ(back->Channels(), channels);
    EXPECT_EQ(back->Frequency(), 22050);
    EXPECT_EQ(back->Samples(), clip->Samples());
    EXPECT_NEAR(back->Length(), 0.05, 1e-4);
  }
}

TEST(Wav, SampleFormatsBecomeSixteenBits) {
  // 8-bit samples centre on 128 and are scaled by 256: 0x80 gives 0, 0xFF gives 127 * 256 = 32512
  // and 0x00 gives -32768.
  Bytes eight = {0x80, 0xFF, 0x00};
  // Three samples, lowest byte first: 0x7FFFFF, 0x800000 and 0x400000. Dropping the low byte of
  // each leaves 32767, -32768 and 16384.
  Bytes twentyFour = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40};
  Bytes thirtyTwo;
  Put(thirtyTwo, 0x7FFFFFFF, 4);
  Put(thirtyTwo, 0xC0000000, 4);
  Bytes doubles;
  for (double value : {0.5, -0.25}) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Put(doubles, static_cast<uint32_t>(bits), 4);
    Put(doubles, static_cast<uint32_t>(bits >> 32), 4);
  }
  Bytes sixteen;
  Put(sixteen, 1000, 2);
  // The cast keeps the two's complement bits, 0xFC18. The same four bytes serve as two mono frames
  // or as one stereo frame.
  Put(sixteen, static_cast<uint16_t>(-1000), 2);
  struct Case {
    const char* comment;
    WavSpec spec;
    Bytes data;
    std::vector<int16_t> expected;
  };
  // Floats are scaled by 32767 and rounded, so -1.0 becomes -32767 and not -32768, 0.5 becomes
  // 16383.5 and then 16384, and -0.25 becomes -8191.75 and then -8192.
  const Case cases[] = {
      {"8-bit is unsigned", {1, 1, 8000, 8}, eight, {0, 32512, -32768}},
      {"24-bit keeps the upper bits", {1, 1, 8000, 24}, twentyFour, {32767, -32768, 16384}},
      {"32-bit integers", {1, 1, 8000, 32}, thirtyTwo, {32767, -16384}},
      {"32-bit floats clamp beyond full scale", {3, 1, 8000, 32}, Floats({1.0f, -1.0f, 2.5f, 0.0f}), {32767, -32767, 32767, 0}},
      {"64-bit floats", {3, 1, 8000, 64}, doubles, {16384, -8192}},
      {"extensible 16-bit, as the audio output writes it", {1, 1, 8000, 16, true}, sixteen, {1000, -1000}},
      {"extensible floats", {3, 1, 8000, 32, true}, Floats({0.5f}), {16384}},
      {"odd-sized chunk before the format", {1, 1, 8000, 16, false, -1, true}, sixteen, {1000, -1000}},
      {"stereo frames", {1, 2, 8000, 16}, sixteen, {1000, -1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    std::shared_ptr<AudioClip> clip = WavReader::Read(MakeWav(c.spec, c.data), "case");
    EXPECT_EQ(clip->Samples(), c.expected);
    EXPECT_EQ(clip->Channels(), c.spec.channels);
  }
}

TEST(Wav, DamagedFilesAreRejectedWithTheirFault) {
  Bytes pcm = {1, 0, 2, 0, 3, 0, 4, 0};
  Bytes valid = MakeWav({}, pcm);
  // The header still promises 8 bytes of samples while 5 are left, the numbers the message has to
  // quote.
  Bytes cutShort(valid.begin(), valid.end() - 3);
  // 36 bytes are the 12 of the RIFF header and the 24 of the format chunk, so the file ends just
  // before "data".
  Bytes noData(valid.begin(), valid.begin() + 36);
  Bytes dataFirst;
  PutTag(dataFirst, "RIFF");
  Put(dataFirst, 16, 4);
  PutTag(dataFirst, "WAVE");
  PutTag(dataFirst, "data");
  Put(dataFirst, 0, 4);
  Bytes badGuid = MakeWav({1, 1, 8000, 16, true}, pcm);
  // Counted from the end: the samples, the 8 bytes of the data chunk's tag and size, then one
  // more.
  badGuid[badGuid.size() - pcm.size() - 8 - 1] ^= 0xFF;  // last byte of the sub-format GUID
  struct Case {
    const char* comment;
    Bytes bytes;
    const char* fault;
  };
  // Each case breaks one rule and keeps to the others where it can: the six-channel file has 12
  // bytes, one whole frame, while the half stereo frame has 6 bytes where a frame takes 4.
  const Case cases[] = {
      {"no RIFF header", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE"},
      {"data cut short", cutShort, "cut short (5 of 8 bytes)"},
      {"no data chunk", noData, "no sample data"},
      {"data before format", dataFirst, "before the format"},
      {"six channels", MakeWav({1, 6, 8000, 16}, Bytes(12, 0)), "6 channels"},
      {"twelve bits", MakeWav({1, 1, 8000, 12}, pcm), "unsupported sample format 1 with 12 bits"},
      {"A-law", MakeWav({6, 1, 8000, 8}, pcm), "unsupported sample format 6"},
      {"frame size wrong", MakeWav({1, 1, 8000, 16, false, 4}, pcm), "frame size"},
      {"half a stereo frame", MakeWav({1, 2, 8000, 16}, Bytes{1, 0, 2, 0, 3, 0}), "middle of a frame"},
      {"no sample rate", MakeWav({1, 1, 0, 16}, pcm), "sample rate"},
      {"unknown extensible format", badGuid, "unknown sample format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    try {
      WavReader::Read(c.bytes, "broken");
      ADD_FAILURE() << "accepted";
    } catch (const AudioError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find("sound broken"), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
  }
}

TEST(AudioClipFiles, LoadTellsTheFormatsApartAndNamesTheClipAfterTheFile) {
  testing::AudioTempFolder folder;
  std::filesystem::path wav = folder.Path() / "click.wav";
  std::filesystem::path ogg = folder.Path() / "theme.ogg";
  std::filesystem::path other = folder.Path() / "notes.txt";
  Bytes wavBytes = WavWriter::Encode(*testing::Sine(1000.0, 0.01, 8000));
  Bytes oggBytes = testing::WriteVorbisTone({});
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // Load opens the file.
  std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(wavBytes.data()), static_cast<std::streamsize>(wavBytes.size()));
  std::ofstream(ogg, std::ios::binary).write(reinterpret_cast<const char*>(oggBytes.data()), static_cast<std::streamsize>(oggBytes.size()));
  std::ofstream(other) << "not a sound";

  std::shared_ptr<AudioClip> click = AudioClip::Load(wav);
  EXPECT_EQ(click->Name(), "click");
  // 0.01 s at 8000 Hz is 80 frames.
  EXPECT_EQ(click->Frames(), 80);
  std::shared_ptr<AudioClip> theme = AudioClip::Load(ogg);
  EXPECT_EQ(theme->Name(), "theme");
  EXPECT_EQ(theme->Frequency(), 48000);

  try {
    AudioClip::Load(other);
    ADD_FAILURE() << "a text file was accepted";
  } catch (const AudioError& error) {
    EXPECT_NE(std::string(error.what()).find("neither a WAV nor an Ogg Vorbis"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(other.string()), std::string::npos) << error.what();
  }
  // A file that cannot be opened is reported with the same exception type as one that cannot be
  // decoded.
  EXPECT_THROW(AudioClip::Load(folder.Path() / "missing.wav"), AudioError);
}

TEST(AudioClipFiles, ClipsAreMonoOrStereoWithWholeFrames) {
  // Nine samples would make three whole frames, so it is the channel count alone that is refused
  // here; the next line has a frame and a half of stereo.
  EXPECT_THROW(AudioClip("three", std::vector<int16_t>(9), 3, 8000), AudioError);
  EXPECT_THROW(AudioClip("odd", std::vector<int16_t>(3), 2, 8000), AudioError);
  EXPECT_THROW(AudioClip("rate", std::vector<int16_t>(4), 1, 0), AudioError);
  AudioClip stereo("stereo", std::vector<int16_t>(8000), 2, 8000);
  EXPECT_EQ(stereo.Frames(), 4000);
  EXPECT_FLOAT_EQ(stereo.Length(), 0.5f);
}

}  // namespace
}  // namespace vk::engine
