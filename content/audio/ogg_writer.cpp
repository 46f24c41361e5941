/*
 * Compresses float samples to an Ogg Vorbis stream in memory and can save it to disk. Samples pass
 * through the Vorbis analysis in chunks, come out as blocks, then packets, and are gathered into
 * Ogg pages that are appended to one byte vector. The three header packets go first, and an empty
 * write marks the end so that the encoder releases what it still holds.
 */
#include "content/audio/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace vk::content::audio {
namespace {

// The page only points into memory owned by the Ogg stream, so its bytes are copied before the
// next call on that stream.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> OggWriter::Encode(std::span<const float> samples, int channels, int rate, float quality) {
  if (channels != 1 && channels != 2) throw OggError("only mono and stereo sounds are encoded");
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    // Only `info` has been set up at this point, so it is all there is to release before throwing.
    vorbis_info_clear(&info);
    throw OggError("the Vorbis encoder refuses " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                   " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "vellimorsk-content");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x566b4175);  // fixed serial: the same input gives the same file

  std::vector<uint8_t> out;
  ogg_packet header, commentPacket, codebooks;
  // Decoders need these three packets in this order before any audio. Flushing them afterwards
  // closes their page, so audio starts on a fresh one as the format requires.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // A trailing incomplete frame is dropped: five stereo samples give two frames.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t chunk = 4096;
  bool ended = false;
  // Runs once more after the last samples: 10000 frames go in as 4096, 4096, 1808 and then 0.
  // Empty input goes straight to the end marker and still gives a valid stream.
  for (size_t at = 0; !ended;) {
    size_t count = std::min(chunk, frames - at);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
          // Splits interleaved samples into one array per channel: frame 3, channel 1 of a stereo
          // sound is sample 7.
          buffer[c][i] = std::clamp(samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)], -1.0f, 1.0f);
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
      ended = true;
    }
    // The encoder buffers input, so one chunk may yield no block or several; drain it before
    // writing more.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) Append(out, page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // Released in reverse order of setup, since the block and analysis state refer to `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void OggWriter::Write(const std::filesystem::path& file, std::span<const float> samples, int channels, int rate,
                      float quality) {
  // Encoding comes first, so refused settings leave an existing file untouched.
  std::vector<uint8_t> bytes = Encode(samples, channels, rate, quality);
  std::error_code error;
  // The error is ignored because a missing folder makes the open below fail; a bare file name has
  // no parent to create.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw OggError("cannot write " + file.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw OggError("cannot write " + file.string());
}

}  // namespace vk::content::audio
