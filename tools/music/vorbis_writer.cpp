/*
 * Encodes one channel of float samples into an Ogg Vorbis file. Samples go in by chunks, the
 * encoder hands back blocks, blocks become packets, and packets fill the pages that are written
 * out. The encoder's state lives in one object whose destructor frees it, so an error thrown
 * midway leaks nothing.
 */
#include "tools/music/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <fstream>

#include "tools/sfx/synth.h"

namespace quop::music {
namespace {

// The encoder's state, released in one place whatever happens.
struct Encoder {
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  // True once vd, vb and os are initialised. If the settings are refused before that, the
  // destructor must clear only vi and vc.
  bool dsp = false;
  Encoder() {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
  }
  ~Encoder() {
    // Cleared in the reverse order of setup: the block refers to the dsp state and that to vi, so
    // vi goes last.
    if (dsp) {
      ogg_stream_clear(&os);
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
};

// With `flush` a part-filled page is forced out; without it only pages that libogg holds to be
// full are written.
void writePages(ogg_stream_state& os, std::ofstream& out, bool flush) {
  ogg_page og;
  while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
  }
}

}  // namespace

void writeOggVorbis(const std::string& file, const std::vector<float>& samples, int rate,
                    float quality, int serial) {
  std::ofstream out(file, std::ios::binary);
  if (!out) throw sfx::SynthError("cannot write " + file);
  Encoder e;
  if (vorbis_encode_init_vbr(&e.vi, 1, rate, quality) != 0)
    throw sfx::SynthError("the Vorbis encoder refused the settings");
  vorbis_comment_add_tag(&e.vc, "ENCODER", "quop_music");
  vorbis_analysis_init(&e.vd, &e.vi);
  vorbis_block_init(&e.vd, &e.vb);
  ogg_stream_init(&e.os, serial);
  e.dsp = true;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.os, &header);
  ogg_stream_packetin(&e.os, &comments);
  ogg_stream_packetin(&e.os, &codebooks);
  // The flush ends the header pages here, so that the audio starts on a page of its own, as Vorbis
  // in Ogg requires.
  writePages(e.os, out, true);
  const size_t chunk = 4096;
  // 10000 samples go in as 4096, 4096, 1808 and then 0; the extra pass with 0 is needed even when
  // the count is a multiple of 4096.
  for (size_t pos = 0;; pos += chunk) {
    size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&e.vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buf[0][i] = samples[pos + i];
    }
    vorbis_analysis_wrote(&e.vd, static_cast<int>(n));  // 0 ends the stream
    while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
      vorbis_analysis(&e.vb, nullptr);
      vorbis_bitrate_addblock(&e.vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&e.vd, &op)) {
        ogg_stream_packetin(&e.os, &op);
        writePages(e.os, out, false);
      }
    }
    if (n == 0) break;
  }
  writePages(e.os, out, true);
  if (!out) throw sfx::SynthError("cannot write " + file);
}

}  // namespace quop::music
