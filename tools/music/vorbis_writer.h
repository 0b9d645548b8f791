// Writes mono samples as an Ogg Vorbis file with libvorbisenc.
#pragma once

#include <string>
#include <vector>

namespace quop::music {

// `quality` is Vorbis's VBR quality, -0.1 to 1; `serial` names the Ogg stream (fixed, so the
// file is the same every build).
void writeOggVorbis(const std::string& file, const std::vector<float>& samples, int rate,
                    float quality, int serial);

}  // namespace quop::music
