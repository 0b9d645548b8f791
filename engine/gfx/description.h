// Description files: the YAML schemas of bitmap sources, atlases, fonts and keyframe
// animations (see docs/data-formats.md), parsed from text into plain structs. Parsing never
// throws: a malformed text (one that is not valid UTF-8 included) gives nothing and an error
// text that says what is wrong.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace quop {

// One frame of a bitmap source: an atlas region by name, or a rectangle of the image.
struct FrameDesc {
  std::string region;
  int x = 0, y = 0, w = 0, h = 0;
  std::string name;
};

struct FrameAnimationDesc {
  std::vector<int> frames;  // frame indices in play order; empty: every frame in order
  double frameTime = 0.1;   // seconds per frame
  bool loop = true;         // false: plays once and ends on its last frame
};

// The kind of a bitmap source: plain frames, or frames that a keyframe animation picks.
enum class BitmapSourceKind : int { Frames = 0, Keyframe = 1 };

struct BitmapSourceDesc {
  std::string image;  // an image file
  std::string atlas;  // or an atlas by name, with `region` naming the part it uses
  std::string region;
  int frameWidth = 0, frameHeight = 0;  // cut the picture into a grid of frames
  int frameCount = 0;                   // grid cells used (0: all)
  std::vector<FrameDesc> frames;        // explicit frames instead of a grid
  std::map<std::string, int> names;     // named frames ("normal", "pushed" ...)
  std::optional<Vec2> center;           // centre point in bitmap pixels
  std::optional<FrameAnimationDesc> animation;
  bool paused = false;
  BitmapSourceKind kind = BitmapSourceKind::Frames;
};

struct AtlasRegionDesc {
  int page = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

struct AtlasDesc {
  std::vector<std::string> pages;  // image files beside the atlas description
  std::map<std::string, AtlasRegionDesc> regions;
};

struct FontDesc {
  std::string file;  // a TTF file name
  int size = 18;     // pixels
};

struct KeyframeDesc {
  double time = 0;  // in fixed steps
  std::string bitmap;
  double x = 0, y = 0, rotation = 0, sx = 1, sy = 1, alpha = 1;
  bool operator==(const KeyframeDesc&) const = default;
};

struct KeyframeSlotDesc {
  bool loop = false;
  std::vector<KeyframeDesc> keys;  // sorted by time, one key per time
  bool operator==(const KeyframeSlotDesc&) const = default;
};

struct KeyframeAnimationDesc {
  std::vector<KeyframeSlotDesc> slots;
  Vec2 anchor;
  double anchorRotation = 0;
  bool operator==(const KeyframeAnimationDesc&) const = default;
};

std::optional<BitmapSourceDesc> parseBitmapSourceDesc(std::string_view text, std::string& error);
std::optional<AtlasDesc> parseAtlasDesc(std::string_view text, std::string& error);
std::optional<FontDesc> parseFontDesc(std::string_view text, std::string& error);
std::optional<KeyframeAnimationDesc> parseKeyframeAnimationDesc(std::string_view text,
                                                                std::string& error);
// The YAML text of a keyframe animation; parsing it gives the same animation back. Nothing
// (and `error` says why) when a bitmap name is not valid UTF-8, which no description holds.
std::optional<std::string> writeKeyframeAnimationDesc(const KeyframeAnimationDesc& anim,
                                                      std::string& error);

// Adds or replaces the key at its time, keeping the keys sorted.
void setKey(KeyframeSlotDesc& slot, const KeyframeDesc& key);

}  // namespace quop
