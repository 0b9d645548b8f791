/*
 * Turns the YAML text of a level into a LevelSource and gives the accessors by which its entries
 * are read afterwards. parseLevelSource takes episode and level from the file name, then walks the
 * sections in file order, matching each name to a KindSpec; Reader builds an Entry or a RouteStep
 * from each item. The table in kindSpecs drives both the reading and the wording of the error
 * texts, so a new field starts there. Reading is strict and stops at the first fault, while the
 * accessors of Entry are lenient and give the fallback for a missing field.
 */
#include "tools/levels/level_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/levels/description_io.h"

namespace quop::levels {

// A field of another kind counts as missing here: the caller gets the fallback and no error. Wrong
// kinds are refused earlier, in entryOf, for the fields that fieldKind knows.
double Entry::number(const std::string& name, double fallback) const {
  auto it = fields.find(name);
  return it != fields.end() && it->second.kind == FieldValue::Number ? it->second.number : fallback;
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The limits are tested before the cast,
// because casting a double that does not fit an int is undefined.
int Entry::whole(const std::string& name, int fallback) const {
  const double v = number(name, fallback);
  constexpr double kLimit = 1e9;  // far past any count a level holds, well inside an int
  // Written as a negated comparison so that NaN, which compares false with everything, also ends
  // here and gives -10^9 instead of reaching the cast.
  if (!(v >= -kLimit)) return static_cast<int>(-kLimit);
  if (!(v <= kLimit)) return static_cast<int>(kLimit);
  return static_cast<int>(v);
}

// A name made of digits is no Text: valueOf tries the number first, so such a field gives the
// fallback.
std::string Entry::text(const std::string& name, const std::string& fallback) const {
  auto it = fields.find(name);
  return it != fields.end() && it->second.kind == FieldValue::Text ? it->second.text : fallback;
}

// The fallback serves a missing field only. A present one is true for a nonzero number or for
// exactly "true" or "yes"; other words, "True" among them, and points give false.
bool Entry::flag(const std::string& name, bool fallback) const {
  auto it = fields.find(name);
  if (it == fields.end()) return fallback;
  if (it->second.kind == FieldValue::Number) return it->second.number != 0;
  return it->second.text == "true" || it->second.text == "yes";
}

// A missing point looks the same as a written [0, 0]; a caller that must tell them apart asks
// has() first.
std::pair<double, double> Entry::point(const std::string& name) const {
  auto it = fields.find(name);
  if (it == fields.end() || it->second.kind != FieldValue::Point) return {0, 0};
  return {it->second.x, it->second.y};
}

// The pointers lead into `entries` and keep the order of the file. They hold only while that
// vector is neither grown nor destroyed, so collect them after the reading is done.
std::vector<const Entry*> LevelSource::ofKind(const std::string& kind) const {
  std::vector<const Entry*> out;
  for (const Entry& e : entries)
    if (e.kind == kind) out.push_back(&e);
  return out;
}

// Level 0 alone decides for "cheat", whatever the episode; levelOfFile yields level 0 for that
// name only.
std::string levelName(int episode, int level) {
  return level == 0 ? std::string("cheat") : std::to_string(episode) + "-" + std::to_string(level);
}

std::string LevelSource::name() const { return levelName(episode, level); }

std::string LevelSource::fileName() const { return "level_" + name() + ".dat"; }

// Each row gives the kind, the required fields, the optional ones and whether it is single. The
// order of the required fields is the meaning of a short list: ground [0, 400, 600] is from 0, to
// 400, top 600, so reordering them would change existing levels without an error. A new field also
// belongs in fieldKind if it takes one kind of value only.
const std::vector<KindSpec>& kindSpecs() {
  // Positions are world units of the level (the 1024 x 768 design screen, y downwards).
  static const std::vector<KindSpec> specs = {
      {"spawn", {"x", "y"}, {"facing"}, true},
      {"goal", {"x", "y"}, {"facing"}, true},
      {"ground", {"from", "to", "top"}, {"bottom"}},
      {"wall", {"x", "top", "bottom"}, {}},
      {"turn", {"x", "top", "bottom"}, {"sign", "stick"}},
      {"ladder", {"x", "top", "bottom"}, {}},
      {"spikes", {"from", "to", "top"}, {}},
      {"star", {"x", "y"}, {"id"}},
      {"startimer", {"x", "y", "star"}, {"time"}},
      {"coin", {"x", "y"}, {"count", "dx", "dy"}},
      {"bigcoin", {"x", "y"}, {}},
      {"key", {"x", "y"}, {}},
      {"chest", {"x", "y"}, {"suit"}},
      {"apple", {"x", "y"}, {"facing"}},
      {"switch", {"x", "y"}, {"responder", "on"}},
      {"holdswitch", {"x", "y"}, {"responder"}},
      {"pressureplate", {"x", "top"}, {"responder"}},
      {"pushplate", {"x", "top"}, {"responder"}},
      {"door", {"x", "top"}, {"id", "height", "open"}},
      {"ghost", {"x", "y"}, {"id", "solid"}},
      {"mover", {"x", "y"}, {"id", "dx", "dy", "speed", "trigger", "phase"}},
      {"flipboard", {"x", "y"}, {"id", "speed", "angle", "trigger"}},
      {"hammer", {"x", "y"}, {"id", "phase", "trigger"}},
      {"boot", {"x", "y"}, {"facing", "cycling"}},
      {"bumper", {"x", "y"}, {}},
      {"hole", {"x", "y", "w", "h"}, {}},
      {"portal", {"x", "y", "to"}, {}},
      {"stone", {"x", "y"}, {"id", "force", "forceat", "impulse"}},
      {"fragile", {"x", "top"}, {"time"}},
      {"conveyor", {"from", "to", "top"}, {"speed"}},
      {"rope", {"x", "y", "length"}, {"segments"}},
      {"box", {"x", "y"}, {"force", "forceat", "impulse"}},
      {"boxmaker", {"x", "y"}, {"every", "push", "angle"}},
      {"explosive", {"x", "y"}, {"range", "power", "force", "forceat", "impulse"}},
      {"hittrigger", {"x", "y", "w", "h"}, {"responder", "count", "repeat"}},
      {"cameratrigger", {"x", "y", "w", "h"}, {"responder", "count", "repeat"}},
      {"dog", {"x", "y"}, {"facing"}},
      {"decor",
       {"art", "x", "y"},
       {"z", "scale", "flip", "angle", "rotate", "swing", "fade", "keyframe", "nodeanim", "anim",
        "oneshot", "particles", "wait", "time"}},
      {"area", {"x", "y"}, {}},
      {"anchor", {"x", "y"}, {"idle", "zoom"}},
  };
  return specs;
}

// The pointer leads into the static table, so it stays good for the rest of the run. Null means
// the name is no kind, which parseLevelSource uses to try the singular forms.
const KindSpec* findKind(const std::string& name) {
  for (const KindSpec& k : kindSpecs())
    if (k.name == name) return &k;
  return nullptr;
}

namespace {

// What a field holds, where that is one kind only: names (of art and of the objects that
// senders and timers point at), points, and the numbers of places and sizes. Flags (a
// number or a word such as true) and the facing are checked where they are read.
std::optional<FieldValue::Kind> fieldKind(const std::string& kind, const std::string& field) {
  // A portal leads to a point; strips run to an x.
  if (field == "to") return kind == "portal" ? FieldValue::Point : FieldValue::Number;
  // These sets go by field name alone, across all kinds. A field that means different things in
  // two kinds needs its own case above, as 'to' has.
  static const std::set<std::string> names = {"art", "id", "responder", "star", "anim"};
  static const std::set<std::string> points = {"force",    "forceat",  "fade",
                                               "keyframe", "nodeanim", "wait"};
  static const std::set<std::string> numbers = {
      "x",     "y",     "from",  "top",       "bottom", "w",     "h",     "length",
      "count", "dx",    "dy",    "speed",     "phase",  "angle", "time",  "every",
      "push",  "range", "power", "segments",  "suit",   "z",     "scale", "rotate",
      "swing", "idle",  "zoom",  "particles", "height"};
  if (names.count(field)) return FieldValue::Text;
  if (points.count(field)) return FieldValue::Point;
  if (numbers.count(field)) return FieldValue::Number;
  // Nothing here means that entryOf accepts whichever kind valueOf found, as for 'facing' or
  // 'trigger'.
  return std::nullopt;
}

// Turns YAML nodes into entries and route steps. The methods hand the offending node to fail so
// that the message can point at its place, and the code after such a call counts on fail not
// returning: valueOf, for one, ends in it without a value.
struct Reader : DescriptionReader {
  // A key of a record: a plain name. (A list or a record as a key once stopped the tool.)
  std::string keyOf(const YAML::Node& k) const {
    if (!k.IsScalar()) fail(k, "a key must be a plain name, not a list or a record");
    return k.Scalar();
  }

  // The whole scalar must be the number: "12" passes, "12px" leaves text over and does not. Quotes
  // make no difference, as only the scalar's content is looked at.
  static std::optional<double> numberOf(const YAML::Node& n) {
    if (!n.IsScalar()) return std::nullopt;
    const std::string& s = n.Scalar();
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for a double, such as 1e400, sets ec and is refused here; valueOf then
    // takes it as a word, and a number field rejects it by its kind.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  }

  // A number written as "inf" or "nan" reads as a number, but no field takes one.
  static bool nonFinite(const YAML::Node& n) {
    if (!n.IsScalar()) return false;
    const std::string& s = n.Scalar();
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && !std::isfinite(v);
  }

  // The order of the tests decides the kind: number first, then word, then point. An empty value
  // is none of these and fails at the end.
  FieldValue valueOf(const YAML::Node& n, const std::string& field) const {
    FieldValue v;
    if (auto num = numberOf(n)) {
      v.number = *num;
      return v;
    }
    // Asked before the word case, since "inf" would otherwise pass as Text in a field without a
    // fixed kind, such as 'facing'.
    if (nonFinite(n)) fail(n, "field '" + field + "' must be a finite number");
    if (n.IsScalar()) {
      v.kind = FieldValue::Text;
      v.text = n.Scalar();
      return v;
    }
    // Exactly two numbers make a point; [1, 2, 3] and [1, a] both fall through to the error.
    if (n.IsSequence() && n.size() == 2 && numberOf(n[0]) && numberOf(n[1])) {
      v.kind = FieldValue::Point;
      v.x = *numberOf(n[0]);
      v.y = *numberOf(n[1]);
      return v;
    }
    fail(n, "field '" + field + "' must be a number, a word or a point [x, y]");
  }

  Entry entryOf(const KindSpec& kind, const YAML::Node& n) const {
    Entry e;
    e.kind = kind.name;
    // YAML marks count lines from 0, editors from 1.
    e.line = n.Mark().line + 1;
    if (n.IsSequence()) {
      // A list gives the required fields and nothing else, so its length must match exactly. An
      // entry with an optional field has to be written as a record.
      if (n.size() < kind.positional.size() || n.size() > kind.positional.size())
        fail(n, kind.name + " takes " + std::to_string(kind.positional.size()) + " values (" +
                    describe(kind) + ")");
      for (size_t i = 0; i < n.size(); ++i)
        e.fields[kind.positional[i]] = valueOf(n[i], kind.positional[i]);
    } else if (n.IsMap()) {
      for (auto it = n.begin(); it != n.end(); ++it) {
        std::string key = keyOf(it->first);
        bool known =
            std::find(kind.positional.begin(), kind.positional.end(), key) !=
                kind.positional.end() ||
            std::find(kind.optional.begin(), kind.optional.end(), key) != kind.optional.end();
        if (!known)
          fail(it->first, kind.name + " has no field '" + key + "' (" + describe(kind) + ")");
        e.fields[key] = valueOf(it->second, key);
      }
      // A record may name its fields in any order, so the required ones can be checked only after
      // all of it is read.
      for (const std::string& p : kind.positional)
        if (!e.has(p)) fail(n, kind.name + " needs '" + p + "' (" + describe(kind) + ")");
    } else {
      fail(n, kind.name + " must be a list [" + describe(kind) + "] or a record of fields");
    }
    // Both forms come through these checks, which is why they stand after the branches and not in
    // valueOf.
    for (const auto& [name, v] : e.fields) {
      if (!withinReach(v))
        fail(n, kind.name + ": '" + name + "' must lie from " + reachText() + ", as a level's " +
                    "places and sizes do");
      std::optional<FieldValue::Kind> want = fieldKind(kind.name, name);
      if (want && v.kind != *want)
        fail(n, kind.name + ": '" + name + "' must be " +
                    (*want == FieldValue::Text    ? "a name"
                     : *want == FieldValue::Point ? "a point [x, y]"
                                                  : "a number"));
    }
    return e;
  }

  // Every number of a level, places and sizes above all: the game's levels stay within
  // 20,000 units, and a place far past that (a spawn at 10^12 and a goal at 0) would have the
  // tools lay out hundreds of millions of camera stops and tiles, or convert infinite counts.
  static constexpr double kMaxReach = 1e6;
  // The bounds themselves are allowed, and both coordinates of a point must lie inside. Words have
  // no size and pass.
  static bool withinReach(const FieldValue& v) {
    auto near = [](double d) { return std::fabs(d) <= kMaxReach; };
    switch (v.kind) {
      case FieldValue::Number:
        return near(v.number);
      case FieldValue::Point:
        return near(v.x) && near(v.y);
      default:
        return true;
    }
  }
  // Written out by hand, so it must change together with kMaxReach.
  static std::string reachText() { return "-1000000 to 1000000"; }

  // Far above the game's largest level (under 100 objects, rows of 11 coins): a level past
  // these is refused before the tools spend minutes and gigabytes on it.
  static constexpr size_t kMaxEntries = 5000;
  static constexpr double kMaxCoinRow = 500;
  static constexpr double kMaxSteps = 1e9;  // a route's waits and holds, in fixed steps
  // Looks at the last entry, so it must follow a push_back. Called after each one, it stops at
  // entry 5001 instead of reading a huge file to its end.
  void checkSize(const LevelSource& src, const YAML::Node& at) const {
    if (src.entries.size() > kMaxEntries)
      fail(at, "a level holds at most " + std::to_string(kMaxEntries) + " entries");
    const Entry& e = src.entries.back();
    // A coin entry without a count is one coin, hence the fallback of 1.
    if (e.kind == "coin" && !(e.number("count", 1) <= kMaxCoinRow))
      fail(at, "a row of coins holds at most " + std::to_string(static_cast<int>(kMaxCoinRow)));
  }

  // Gives the fields as the error texts show them: "x, y, [facing]" for spawn, with the optional
  // ones in brackets.
  static std::string describe(const KindSpec& kind) {
    std::string s;
    for (const std::string& p : kind.positional) s += (s.empty() ? "" : ", ") + p;
    for (const std::string& o : kind.optional) s += (s.empty() ? "" : ", ") + ("[" + o + "]");
    return s;
  }

  // A step with neither 'at' nor 'state' keeps the default trigger, AfterRelease; {wait: 10, hold:
  // 5} is such a step.
  RouteStep stepOf(const YAML::Node& n) const {
    if (!n.IsMap()) fail(n, "a route step is a record such as {at: 900, hold: 20}");
    RouteStep s;
    s.line = n.Mark().line + 1;
    for (auto it = n.begin(); it != n.end(); ++it) {
      std::string key = keyOf(it->first);
      YAML::Node v = it->second;  // a copy: the iterator hands out a temporary
      auto whole = [&](int least) {
        auto num = numberOf(v);
        // Fractions such as 2.5 are refused rather than cut. The upper limit of 10^9 fits an int,
        // so the cast below keeps the value.
        if (!num || *num < least || *num > kMaxSteps || *num != std::floor(*num))
          fail(v,
               "'" + key + "' must be a whole number of steps, at least " + std::to_string(least));
        return static_cast<int>(*num);
      };
      if (key == "at") {
        auto num = numberOf(v);
        if (!num) fail(v, "'at' is the hero's x at which to press");
        s.trigger = RouteStep::AtX;
        s.x = *num;
      } else if (key == "state") {
        if (!v.IsScalar()) fail(v, "'state' is the name of one of the hero's states");
        s.trigger = RouteStep::InState;
        s.state = v.Scalar();
      } else if (key == "facing") {
        std::string f = v.IsScalar() ? v.Scalar() : "";
        if (f != "left" && f != "right") fail(v, "'facing' is left or right");
        s.facing = f == "left" ? -1 : 1;
      } else if (key == "wait") {
        s.wait = whole(0);
      } else if (key == "hold") {
        // At least 1, so that the release falls in a later step than the press; a wait may be 0.
        s.hold = whole(1);
      } else {
        fail(it->first, "a route step has no field '" + key + "' (at, state, facing, wait, hold)");
      }
    }
    // Checked after the loop because the keys come in any order; without it the one written last
    // would quietly set the trigger.
    if (n["at"] && n["state"]) fail(n, "a route step presses at a place or in a state, not both");
    return s;
  }
};

// "1-1.yaml" -> (1, 1); "cheat.yaml" -> (0, 0).
std::pair<int, int> levelOfFile(const std::string& fileName) {
  // Only the stem counts, so a full path works as well as a bare name, and the extension is not
  // looked at.
  std::string stem = std::filesystem::path(fileName).stem().string();
  if (stem == "cheat") return {0, 0};
  int e = 0, l = 0;
  char dash = 0;
  std::istringstream in(stem);
  // The end of the text must be reached, which refuses "1-1b". Numbers start at 1 because level 0
  // stands for the cheat level.
  if (!(in >> e >> dash >> l) || dash != '-' || !in.eof() || e < 1 || l < 1)
    throw SourceError(fileName +
                      ": a level description is named <episode>-<level>.yaml or "
                      "cheat.yaml");
  return {e, l};
}

}  // namespace

LevelSource parseLevelSource(const std::string& text, const std::string& fileName) {
  Reader r{{fileName}};
  LevelSource src;
  src.file = fileName;
  // The name is judged before the text is parsed, so a misnamed file fails for its name first.
  std::tie(src.episode, src.level) = levelOfFile(fileName);
  YAML::Node root = r.load(text);
  if (!root.IsMap()) throw SourceError(fileName + ": a level description is a record of sections");
  for (auto it = root.begin(); it != root.end(); ++it) {
    std::string section = r.keyOf(it->first);
    YAML::Node body = it->second;  // a copy: the iterator hands out a temporary
    if (section == "title") {
      if (!body.IsScalar()) r.fail(body, "the title is one line of text");
      src.title = body.Scalar();
      continue;
    }
    if (section == "route") {
      if (!body.IsSequence()) r.fail(body, "the route is a list of presses");
      for (const YAML::Node& step : body) src.route.push_back(r.stepOf(step));
      continue;
    }
    const KindSpec* kind = findKind(section);
    // The exact name goes first because "spikes" is itself a kind. "coins" then loses its "s";
    // "boxes" becomes "boxe", which is no kind, and is found as "box" by dropping "es".
    if (!kind && section.size() > 1 && section.back() == 's')
      kind = findKind(section.substr(0, section.size() - 1));
    if (!kind && section.size() > 2 && section.compare(section.size() - 2, 2, "es") == 0)
      kind = findKind(section.substr(0, section.size() - 2));
    if (!kind) r.fail(it->first, "unknown section '" + section + "'");
    if (kind->single) {
      // Looks for an entry already read, not for the section name, so 'spawn' and 'spawns'
      // together are refused too.
      if (!src.ofKind(kind->name).empty()) r.fail(it->first, "a level has one " + kind->name);
      src.entries.push_back(r.entryOf(*kind, body));
      r.checkSize(src, body);
      continue;
    }
    // A number as first element means the inner brackets were left out: coins: [100, 200] instead
    // of coins: [[100, 200]]. An empty list is accepted and adds nothing.
    if (!body.IsSequence() || (body.size() > 0 && Reader::numberOf(body[0]))) {
      r.fail(body, "'" + section + "' is a list of entries, each [" + Reader::describe(*kind) +
                       "] or a record");
    }
    for (const YAML::Node& e : body) {
      src.entries.push_back(r.entryOf(*kind, e));
      r.checkSize(src, e);
    }
  }
  return src;
}

// Binary mode keeps the bytes as they stand in the file. An empty file gives an empty text, not
// nothing.
std::optional<std::string> readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The whole path serves as the file name, so error texts show where the file lies.
LevelSource loadLevelSource(const std::string& path) {
  auto text = readTextFile(path);
  if (!text) throw SourceError(path + ": cannot be read");
  return parseLevelSource(*text, path);
}

}  // namespace quop::levels
