/*
 * Reads YAML descriptions into plain structs and writes keyframe animations back as YAML. Each
 * parser runs as a lambda inside guarded, first passes its text through rootMap, then pulls out
 * fields with small typed helpers that throw Bad at the first wrong value. guarded turns that
 * exception into the caller's error text and an empty result, so a half-filled struct does not
 * reach the caller. The writer applies the same UTF-8 test as rootMap to bitmap names, and both
 * setKey and the keyframe parser keep a slot's keys sorted by time.
 */
#include "engine/gfx/description.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quop {
namespace {

// Thrown inside the parsers only; the entry points turn it into the error text.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The byte offset of the first sequence that is not well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included) or that encodes a noncharacter
// (U+FDD0 to U+FDEF, U+FFFE and U+FFFF of every plane), or npos. YAML text is Unicode: the
// emitter writes such bytes and noncharacters back as U+FFFD, so a name would not survive
// a save.
size_t invalidUtf8At(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Counts the continuation bytes that the lead byte announces. Only the second byte needs
    // narrower bounds, as it alone decides whether a sequence is overlong, a surrogate or past
    // U+10FFFF.
    int extra;
    unsigned lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      // E0 followed by less than A0 would be an overlong form, and ED followed by more than 9F a
      // surrogate.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      // F0 followed by less than 90 would be an overlong form, and F4 followed by more than 8F
      // would pass U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      // Reached by a stray continuation byte, by C0 and C1, which could only begin overlong forms,
      // and by F5 and above.
      return i;
    }
    // Guards the reads of s[i + k] below. A three-byte sequence with two bytes left gives 2 <= 2
    // and is reported at its lead byte.
    if (s.size() - i <= static_cast<size_t>(extra)) return i;
    // The mask keeps the lead byte's payload: 5 bits for one extra byte, 4 for two, 3 for three.
    // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return i;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The mask drops the plane and the lowest bit, so one test covers the last two code points of
    // each plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return i;
    i += extra + 1;
  }
  return std::string_view::npos;
}

YAML::Node rootMap(std::string_view text) {
  if (size_t at = invalidUtf8At(text); at != std::string_view::npos)
    throw Bad("the text is not valid UTF-8 or holds a noncharacter (byte " + std::to_string(at) +
              ")");
  // Syntax errors leave here as YAML::Exception, which guarded catches. An empty text loads as
  // null and so fails the mapping test.
  YAML::Node root = YAML::Load(std::string(text));
  if (!root.IsMap()) throw Bad("the file is not a YAML mapping");
  return root;
}

double number(const YAML::Node& n, const std::string& what) {
  if (!n.IsScalar()) throw Bad("'" + what + "' must be a number");
  double d;
  // YAML can spell infinity and NaN as numbers, so the finite test is needed too. The range checks
  // of the callers rely on it.
  if (!YAML::convert<double>::decode(n, d) || !std::isfinite(d))
    throw Bad("'" + what + "' must be a number");
  return d;
}

double numberOr(const YAML::Node& map, const char* key, double fallback) {
  const YAML::Node n = map[key];
  // The fallback serves an absent key only. A key written with no value is a null node, which
  // counts as present and is refused by number.
  return n ? number(n, key) : fallback;
}

int whole(const YAML::Node& n, const std::string& what, int lo, int hi) {
  double d = number(n, what);
  // The range is tested on the double, before the cast, so the conversion to int cannot overflow.
  // 3.0 passes as 3, while 2.5 is refused.
  if (d != std::floor(d) || d < lo || d > hi)
    throw Bad("'" + what + "' must be a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi));
  return static_cast<int>(d);
}

int wholeOr(const YAML::Node& map, const char* key, int fallback, int lo, int hi) {
  const YAML::Node n = map[key];
  return n ? whole(n, key, lo, hi) : fallback;
}

std::string text(const YAML::Node& n, const std::string& what) {
  if (!n.IsScalar()) throw Bad("'" + what + "' must be a text");
  // Gives the scalar as written, so an unquoted 12 or true is accepted as the text "12" or "true".
  return n.Scalar();
}

std::string textOr(const YAML::Node& map, const char* key, std::string fallback = {}) {
  const YAML::Node n = map[key];
  return n ? text(n, key) : fallback;
}

bool flagOr(const YAML::Node& map, const char* key, bool fallback) {
  const YAML::Node n = map[key];
  if (!n) return fallback;
  bool b;
  // The library's conversion also takes the YAML words yes, no, on and off.
  if (!n.IsScalar() || !YAML::convert<bool>::decode(n, b))
    throw Bad(std::string("'") + key + "' must be true or false");
  return b;
}

Vec2 pair(const YAML::Node& n, const std::string& what) {
  if (!n.IsSequence() || n.size() != 2) throw Bad("'" + what + "' must be a pair [x, y]");
  return {number(n[0], what), number(n[1], what)};
}

// Upper bound for pixel positions and sizes, and also for frame counts and frame numbers. The
// parsers do not open the picture, so a value within this bound is not thereby known to fit it.
constexpr int kMaxPixels = 1 << 15;

// The parse callable must declare an optional as its return type, since that type is also returned
// here as nullopt. A helper reports a failure by throwing Bad or a YAML::Exception; other
// exceptions pass through. The error text is emptied first, so it stays empty on success.
template <class F>
auto guarded(std::string& error, F&& parse) -> decltype(parse()) {
  error.clear();
  try {
    return parse();
  } catch (const Bad& e) {
    error = e.what();
  } catch (const YAML::Exception& e) {
    error = std::string("not valid YAML: ") + e.what();
  }
  return std::nullopt;
}

FrameDesc parseFrame(const YAML::Node& n, size_t index) {
  std::string what = "frames[" + std::to_string(index) + "]";
  if (!n.IsMap()) throw Bad("'" + what + "' must be a mapping with a region or x, y, w, h");
  FrameDesc f;
  f.name = textOr(n, "name");
  f.region = textOr(n, "region");
  // A region takes precedence: x, y, w and h are then not read and stay 0. Without one, all four
  // must be present, and the width and height must be at least 1.
  if (f.region.empty()) {
    for (const char* k : {"x", "y", "w", "h"})
      if (!n[k]) throw Bad("'" + what + "' needs a region or all of x, y, w and h");
    f.x = whole(n["x"], what + ".x", 0, kMaxPixels);
    f.y = whole(n["y"], what + ".y", 0, kMaxPixels);
    f.w = whole(n["w"], what + ".w", 1, kMaxPixels);
    f.h = whole(n["h"], what + ".h", 1, kMaxPixels);
  }
  return f;
}

FrameAnimationDesc parseAnimation(const YAML::Node& n) {
  if (!n.IsMap()) throw Bad("'animation' must be a mapping");
  FrameAnimationDesc a;
  if (const YAML::Node frames = n["frames"]) {
    if (!frames.IsSequence()) throw Bad("'animation.frames' must be a list of frame numbers");
    for (size_t i = 0; i < frames.size(); ++i)
      a.frames.push_back(whole(frames[i], "animation.frames", 0, kMaxPixels));
  }
  // The struct's own defaults act as fallbacks, so they are stated in one place.
  a.frameTime = numberOr(n, "frame_time", a.frameTime);
  if (a.frameTime <= 0) throw Bad("'animation.frame_time' must be above 0");
  a.loop = flagOr(n, "loop", a.loop);
  return a;
}

}  // namespace

std::optional<BitmapSourceDesc> parseBitmapSourceDesc(std::string_view source, std::string& error) {
  return guarded(error, [&]() -> std::optional<BitmapSourceDesc> {
    YAML::Node root = rootMap(source);
    BitmapSourceDesc d;
    d.image = textOr(root, "image");
    d.atlas = textOr(root, "atlas");
    d.region = textOr(root, "region");
    // Equal emptiness means that both are given or both are missing. An image "a.png" without an
    // atlas compares false with true and passes.
    if (d.image.empty() == d.atlas.empty()) throw Bad("needs exactly one of 'image' and 'atlas'");
    if (!d.region.empty() && d.atlas.empty()) throw Bad("'region' needs an 'atlas'");
    if (const YAML::Node fs = root["frame_size"]) {
      Vec2 s = pair(fs, "frame_size");
      // Bounds and wholeness are checked before the casts below, and a width of at least 1 lets a
      // nonzero frameWidth mean that the key was given.
      if (s.x < 1 || s.y < 1 || s.x > kMaxPixels || s.y > kMaxPixels || s.x != std::floor(s.x) ||
          s.y != std::floor(s.y))
        throw Bad("'frame_size' must be two whole numbers above 0");
      d.frameWidth = static_cast<int>(s.x);
      d.frameHeight = static_cast<int>(s.y);
    }
    d.frameCount = wholeOr(root, "frame_count", 0, 0, kMaxPixels);
    if (const YAML::Node frames = root["frames"]) {
      if (!frames.IsSequence()) throw Bad("'frames' must be a list");
      // Relies on frame_size having been read above.
      if (d.frameWidth) throw Bad("give either 'frames' or 'frame_size', not both");
      for (size_t i = 0; i < frames.size(); ++i) {
        d.frames.push_back(parseFrame(frames[i], i));
        if (!d.frames.back().region.empty() && d.atlas.empty())
          throw Bad("frames[" + std::to_string(i) + "] names a region but there is no 'atlas'");
        // When two frames share a name, the later index replaces the earlier.
        if (!d.frames.back().name.empty()) d.names[d.frames.back().name] = static_cast<int>(i);
      }
    }
    // Read after the frames, so an entry here overrides a name given inside a frame: if frames[2]
    // is named "pushed" and names has pushed: 5, the name leads to 5.
    if (const YAML::Node names = root["names"]) {
      if (!names.IsMap()) throw Bad("'names' must map frame names to frame numbers");
      for (const auto& kv : names)
        d.names[text(kv.first, "names")] =
            whole(kv.second, "names." + kv.first.Scalar(), 0, kMaxPixels);
    }
    if (const YAML::Node c = root["center"]) d.center = pair(c, "center");
    if (const YAML::Node a = root["animation"]) d.animation = parseAnimation(a);
    d.paused = flagOr(root, "paused", false);
    std::string kind = textOr(root, "kind", "frames");
    if (kind == "keyframe")
      d.kind = BitmapSourceKind::Keyframe;
    else if (kind != "frames")
      throw Bad("'kind' must be 'frames' or 'keyframe', not '" + kind + "'");
    return d;
  });
}

std::optional<AtlasDesc> parseAtlasDesc(std::string_view source, std::string& error) {
  return guarded(error, [&]() -> std::optional<AtlasDesc> {
    YAML::Node root = rootMap(source);
    AtlasDesc d;
    const YAML::Node pages = root["pages"];
    // At least one page is required, which also keeps the upper bound for a region's page number
    // from falling below 0.
    if (!pages || !pages.IsSequence() || pages.size() == 0)
      throw Bad("'pages' must list at least one image");
    for (size_t i = 0; i < pages.size(); ++i) d.pages.push_back(text(pages[i], "pages"));
    const YAML::Node regions = root["regions"];
    if (regions && !regions.IsMap()) throw Bad("'regions' must map names to page, x, y, w, h");
    if (regions) {
      for (const auto& kv : regions) {
        std::string name = text(kv.first, "regions");
        const YAML::Node& r = kv.second;
        if (!r.IsMap()) throw Bad("region '" + name + "' must be a mapping");
        for (const char* k : {"x", "y", "w", "h"})
          if (!r[k]) throw Bad("region '" + name + "' needs x, y, w and h");
        AtlasRegionDesc reg;
        // Pages must be read first, as their count sets the range: with two pages, only 0 and 1
        // are accepted. A region without a page uses page 0.
        reg.page = wholeOr(r, "page", 0, 0, static_cast<int>(d.pages.size()) - 1);
        reg.x = whole(r["x"], name + ".x", 0, kMaxPixels);
        reg.y = whole(r["y"], name + ".y", 0, kMaxPixels);
        reg.w = whole(r["w"], name + ".w", 1, kMaxPixels);
        reg.h = whole(r["h"], name + ".h", 1, kMaxPixels);
        d.regions[name] = reg;
      }
    }
    return d;
  });
}

std::optional<FontDesc> parseFontDesc(std::string_view source, std::string& error) {
  return guarded(error, [&]() -> std::optional<FontDesc> {
    YAML::Node root = rootMap(source);
    FontDesc d;
    d.file = textOr(root, "file");
    if (d.file.empty()) throw Bad("'file' must name a TTF file");
    // An absent size keeps the struct's default of 18.
    d.size = wholeOr(root, "size", d.size, 1, 512);
    return d;
  });
}

// Finds the first key that is not earlier than the new one by binary search, so the keys must
// already be sorted. With keys at 0, 10 and 20, a key at 10 replaces the old one, one at 15 goes
// in before 20, and one at 30 is appended. Times are compared exactly, so nearly equal times stay
// separate keys.
void setKey(KeyframeSlotDesc& slot, const KeyframeDesc& key) {
  auto it = std::lower_bound(slot.keys.begin(), slot.keys.end(), key.time,
                             [](const KeyframeDesc& k, double t) { return k.time < t; });
  if (it != slot.keys.end() && it->time == key.time)
    *it = key;
  else
    slot.keys.insert(it, key);
}

std::optional<KeyframeAnimationDesc> parseKeyframeAnimationDesc(std::string_view source,
                                                                std::string& error) {
  return guarded(error, [&]() -> std::optional<KeyframeAnimationDesc> {
    YAML::Node root = rootMap(source);
    KeyframeAnimationDesc d;
    if (const YAML::Node a = root["anchor"]) d.anchor = pair(a, "anchor");
    d.anchorRotation = numberOr(root, "anchor_rotation", 0);
    const YAML::Node slots = root["slots"];
    // The list must be present but may be empty, giving an animation without slots.
    if (!slots || !slots.IsSequence()) throw Bad("'slots' must be a list");
    for (size_t s = 0; s < slots.size(); ++s) {
      const YAML::Node& sn = slots[s];
      std::string what = "slots[" + std::to_string(s) + "]";
      if (!sn.IsMap()) throw Bad("'" + what + "' must be a mapping");
      KeyframeSlotDesc slot;
      slot.loop = flagOr(sn, "loop", false);
      const YAML::Node keys = sn["keys"];
      if (keys && !keys.IsSequence()) throw Bad("'" + what + ".keys' must be a list");
      // The test of keys covers a slot that has none, which is kept as an empty slot so that later
      // slots keep their index.
      for (size_t k = 0; keys && k < keys.size(); ++k) {
        const YAML::Node& kn = keys[k];
        if (!kn.IsMap() || !kn["time"]) throw Bad("every key of '" + what + "' needs a time");
        KeyframeDesc key;
        key.time = number(kn["time"], what + ".time");
        if (key.time < 0) throw Bad("key times of '" + what + "' must not be below 0");
        key.bitmap = textOr(kn, "bitmap");
        key.x = numberOr(kn, "x", 0);
        key.y = numberOr(kn, "y", 0);
        key.rotation = numberOr(kn, "rotation", 0);
        // Scale and alpha default to 1 rather than 0, so a key that leaves them out is neither
        // shrunk to nothing nor transparent.
        key.sx = numberOr(kn, "sx", 1);
        key.sy = numberOr(kn, "sy", 1);
        key.alpha = numberOr(kn, "alpha", 1);
        // Inserting through setKey lets the file list keys in any order. Times 20, 5, 20 end up as
        // 5 and 20, with the last key at 20 kept.
        setKey(slot, key);
      }
      d.slots.push_back(std::move(slot));
    }
    return d;
  });
}

std::optional<std::string> writeKeyframeAnimationDesc(const KeyframeAnimationDesc& anim,
                                                      std::string& error) {
  error.clear();
  // All names are checked before anything is emitted, so a refused animation yields no partial
  // text.
  for (size_t s = 0; s < anim.slots.size(); ++s)
    for (const auto& k : anim.slots[s].keys)
      if (invalidUtf8At(k.bitmap) != std::string_view::npos) {
        error = "the key at " + std::to_string(k.time) + " of slots[" + std::to_string(s) +
                "] names a bitmap that is not valid UTF-8 or holds a noncharacter";
        return std::nullopt;
      }
  YAML::Emitter out;
  // With max_digits10 significant digits a double reads back as the same value; the library's
  // shorter default could change key times and break the round trip.
  out.SetDoublePrecision(std::numeric_limits<double>::max_digits10);
  out << YAML::BeginMap;
  out << YAML::Key << "anchor" << YAML::Value << YAML::Flow << YAML::BeginSeq << anim.anchor.x
      << anim.anchor.y << YAML::EndSeq;
  out << YAML::Key << "anchor_rotation" << YAML::Value << anim.anchorRotation;
  out << YAML::Key << "slots" << YAML::Value << YAML::BeginSeq;
  for (const auto& slot : anim.slots) {
    out << YAML::BeginMap << YAML::Key << "loop" << YAML::Value << slot.loop;
    out << YAML::Key << "keys" << YAML::Value << YAML::BeginSeq;
    for (const auto& k : slot.keys) {
      out << YAML::Flow << YAML::BeginMap;
      out << YAML::Key << "time" << YAML::Value << k.time;
      // Quotes keep an empty name or one like ~ a text when read back; a bare null would be
      // refused by the parser.
      out << YAML::Key << "bitmap" << YAML::Value << YAML::DoubleQuoted << k.bitmap;
      out << YAML::Key << "x" << YAML::Value << k.x << YAML::Key << "y" << YAML::Value << k.y;
      out << YAML::Key << "rotation" << YAML::Value << k.rotation;
      out << YAML::Key << "sx" << YAML::Value << k.sx << YAML::Key << "sy" << YAML::Value << k.sy;
      out << YAML::Key << "alpha" << YAML::Value << k.alpha;
      out << YAML::EndMap;
    }
    out << YAML::EndSeq << YAML::EndMap;
  }
  out << YAML::EndSeq << YAML::EndMap;
  return std::string(out.c_str()) + "\n";
}

}  // namespace quop
