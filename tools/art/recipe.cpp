#include "tools/art/recipe.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/data_names.h"
#include "tools/yaml_fields.h"

namespace quop::art {
namespace {

// Far above the game's largest picture (1366 design pixels), frame count (16) and repeat
// (42 values): a recipe past them is refused before anything is drawn.
constexpr double kMaxSide = 8192;
constexpr int kMaxFrames = 1024;
constexpr int kMaxForeach = 10000;
// YAML aliases let a small recipe stand for an enormous tree, which substitute() would copy
// out in full: the nodes one substitution, or one entry with all its foreach copies, may make.
constexpr long kMaxSubstitutedNodes = 100000;
// Lists and records nested in one entry (the game's recipes nest a few deep).
constexpr int kMaxNesting = 64;
// What one recipe may make, all its entries, foreach copies and parts together: far above the
// game's largest recipe (109 pictures, 3,462 values copied out by foreach). Each entry kept
// under its own limit, many entries of 10,000 copies each once kept the tool busy for minutes;
// a recipe at these limits is still read in well under a second.
constexpr size_t kMaxPictures = 500;
constexpr long kMaxCopiedNodes = 25000;
constexpr size_t kMaxRecipeFrames = 4096;  // the game's largest recipe: under 1,400

// A size in design pixels: above 0 and at most kMaxSide (a picture 100,000 pixels wide once
// made the atlas packer loop for good).
double side(const YAML::Node& n, const char* what) {
  Vars none;
  double v = numberOf(n, none);
  if (!(v > 0 && v <= kMaxSide))
    throw RecipeError(std::string("'") + what + "' must be above 0 and at most " +
                      std::to_string(static_cast<int>(kMaxSide)) + " pixels");
  return v;
}

// A name that becomes a file below the data folder.
const std::string& dataName(const std::string& name, const char* what) {
  if (std::string why = tools::dataNameError(name); !why.empty())
    throw RecipeError(std::string(what) + ": " + why);
  return name;
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecipeError("cannot read " + file.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string formatValue(const std::string& value, const std::string& format) {
  if (format.empty()) return value;
  int width = std::atoi(format.c_str());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0*d", width, std::atoi(value.c_str()));
  return buf;
}

// Every `open`name`}` (with an optional ":02" format) replaced by its value. A name without a
// value is an error when `what` is given, else left as it is (a YAML flow map in a text).
std::string replaceNames(const std::string& text, const std::string& open,
                         const std::map<std::string, std::string>& values,
                         const std::string& what = {}) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = text.find(open, i), close = std::string::npos;
    if (start != std::string::npos) close = text.find('}', start);
    if (start == std::string::npos || close == std::string::npos) {
      if (start != std::string::npos && !what.empty())
        throw RecipeError(what + ": '" + open + "' without '}'");
      out += text.substr(i);
      break;
    }
    out += text.substr(i, start - i);
    std::string name = text.substr(start + open.size(), close - start - open.size()), fmt;
    if (auto colon = name.find(':'); colon != std::string::npos) {
      fmt = name.substr(colon + 1);
      name = name.substr(0, colon);
    }
    auto it = values.find(name);
    if (it != values.end())
      out += formatValue(it->second, fmt);
    else if (!what.empty())
      throw RecipeError(what + ": no value for " + open + name + "}");
    else
      out += text.substr(start, close - start + 1);
    i = close + 1;
  }
  return out;
}

// Values of a foreach list: [a, b, c] or "from..to" (whole numbers).
std::vector<std::string> foreachValues(const YAML::Node& n) {
  std::vector<std::string> out;
  if (n.IsSequence()) {
    if (n.size() > static_cast<size_t>(kMaxForeach))
      throw RecipeError("foreach takes at most " + std::to_string(kMaxForeach) + " values");
    for (const auto& e : n) out.push_back(e.Scalar());
    return out;
  }
  const std::string s = n.Scalar();
  auto dots = s.find("..");
  if (dots == std::string::npos) throw RecipeError("foreach needs a list or 'from..to'");
  int a = std::atoi(s.substr(0, dots).c_str()), b = std::atoi(s.substr(dots + 2).c_str());
  if (static_cast<long>(b) - a >= kMaxForeach)
    throw RecipeError("foreach takes at most " + std::to_string(kMaxForeach) + " values");
  for (long k = a; k <= b; ++k) out.push_back(std::to_string(k));
  return out;
}

Vars readVars(const YAML::Node& n, const Vars& outer) {
  Vars v = outer;
  if (n)
    for (const auto& kv : n) v[kv.first.Scalar()] = numberOf(kv.second, v);
  return v;
}

// The named frames of the widget kinds: st is 0 normal, 1 pushed, 2 disabled, 3 the focus
// cursor; on is 1 for the checked (or referenced) pictures.
std::vector<std::pair<std::string, Vars>> frameSet(const std::string& kind) {
  if (kind == "button")
    return {{"normal", {{"st", 0}}},
            {"pushed", {{"st", 1}}},
            {"disabled", {{"st", 2}}},
            {"cursor", {{"st", 3}}}};
  if (kind == "menu") return {{"normal", {{"st", 0}}}, {"pushed", {{"st", 1}}}};
  if (kind == "checkbox")
    return {
        {"checked_normal", {{"st", 0}, {"on", 1}}},   {"checked_pushed", {{"st", 1}, {"on", 1}}},
        {"unchecked_normal", {{"st", 0}, {"on", 0}}}, {"unchecked_pushed", {{"st", 1}, {"on", 0}}},
        {"disabled", {{"st", 2}, {"on", 0}}},         {"cursor", {{"st", 3}, {"on", 0}}}};
  if (kind == "ref")
    return {{"ref_normal", {{"st", 0}, {"on", 1}}},   {"ref_pushed", {{"st", 1}, {"on", 1}}},
            {"ref_disabled", {{"st", 2}, {"on", 1}}}, {"noref_normal", {{"st", 0}, {"on", 0}}},
            {"noref_pushed", {{"st", 1}, {"on", 0}}}, {"noref_disabled", {{"st", 2}, {"on", 0}}}};
  if (kind == "arrows")
    return {{"left", {{"dir", 0}}},
            {"right", {{"dir", 1}}},
            {"top", {{"dir", 2}}},
            {"bottom", {{"dir", 3}}}};
  throw RecipeError("unknown frameset '" + kind + "'");
}

// The keys of a picture entry, found in one pass (a foreach entry reads thousands of them).
enum PictureKey : size_t {
  P_NAME,
  P_SIZE,
  P_VARS,
  P_DRAW,
  P_PAUSED,
  P_WRAP,
  P_STANDALONE,
  P_SUPERSAMPLE,
  P_FROM_ANIM,
  P_FRAMES,
  P_FRAMESET,
  P_NAMES,
  P_ANIMATION,
  P_KEY_COUNT
};
constexpr std::array<const char*, P_KEY_COUNT> kPictureKeys = {
    "name",        "size",      "vars",   "draw",     "paused", "wrap",     "standalone",
    "supersample", "from_anim", "frames", "frameset", "names",  "animation"};

Picture readPicture(const YAML::Node& e, const Recipe& recipe) {
  Picture p;
  if (!e.IsMap()) throw RecipeError("a picture needs a name");
  const tools::YamlFields<P_KEY_COUNT> f(e, kPictureKeys);
  if (!f.has(P_NAME)) throw RecipeError("a picture needs a name");
  p.name = f[P_NAME].Scalar();
  try {
    dataName(p.name, "the picture's name");
    Vars none;
    if (const YAML::Node s = f[P_SIZE]) {
      if (!s.IsSequence() || s.size() != 2) throw RecipeError("'size' must be [w, h]");
      p.w = side(s[0], "size");
      p.h = side(s[1], "size");
    }
    p.vars = readVars(f[P_VARS], {});
    // Without one, yaml-cpp's own lookup refuses the picture as an invalid node.
    p.draw = f.has(P_DRAW) ? f[P_DRAW] : e["draw"];
    p.paused = f.has(P_PAUSED) && f[P_PAUSED].as<bool>();
    std::string wrap = f.has(P_WRAP) ? f[P_WRAP].Scalar() : "";
    p.wrapX = wrap == "x" || wrap == "xy";
    p.wrapY = wrap == "y" || wrap == "xy";
    if (f.has(P_STANDALONE)) p.standalone = dataName(f[P_STANDALONE].Scalar(), "standalone");
    if (f.has(P_SUPERSAMPLE)) {
      p.supersample = f[P_SUPERSAMPLE].as<int>();
      if (*p.supersample < 1 || *p.supersample > 8)
        throw RecipeError("'supersample' must be from 1 to 8");
    }
    int count = 1;
    if (const YAML::Node fa = f[P_FROM_ANIM]) {
      const PoseAnim* a =
          recipe.poses ? recipe.poses->find(fa["kind"].Scalar(), fa["anim"].Scalar()) : nullptr;
      if (!a) throw RecipeError("from_anim names an unknown animation");
      count = a->frames;
      p.animated = true;
      p.frameTime = a->frameTime;
      p.loop = a->loop;
    }
    const YAML::Node frames = f[P_FRAMES];
    if (const YAML::Node set = f[P_FRAMESET]) {
      for (const auto& [name, vars] : frameSet(set.Scalar()))
        p.frames.push_back({name, vars, {}, std::nullopt, std::nullopt});
    } else if (frames && frames.IsSequence()) {
      for (const auto& f : frames) {
        FrameSpec spec;
        if (f["name"]) spec.name = f["name"].Scalar();
        if (const YAML::Node fs = f["size"]) {
          if (!fs.IsSequence() || fs.size() != 2)
            throw RecipeError("a frame's 'size' must be [w, h]");
          spec.w = side(fs[0], "size");
          spec.h = side(fs[1], "size");
        }
        spec.vars = readVars(f["vars"], {});
        if (f["draw"]) spec.draw = f["draw"];
        p.frames.push_back(spec);
      }
    } else {
      if (frames) count = countOf(numberOf(frames, none), 1, kMaxFrames, "frames");
      for (int i = 0; i < count; ++i) p.frames.push_back({});
    }
    if (p.frames.empty()) throw RecipeError("no frames");
    if (p.frames.size() > static_cast<size_t>(kMaxFrames))
      throw RecipeError("more than " + std::to_string(kMaxFrames) + " frames");
    if (const YAML::Node names = f[P_NAMES])
      for (const auto& kv : names) {
        int i = kv.second.as<int>();
        if (i < 0 || i >= static_cast<int>(p.frames.size()))
          throw RecipeError("a name points past the frames");
        p.frames[i].name = kv.first.Scalar();
      }
    if (const YAML::Node a = f[P_ANIMATION]) {
      p.animated = true;
      if (a.IsMap()) {
        if (a["frame_time"]) p.frameTime = numberOf(a["frame_time"], none);
        if (a["loop"]) p.loop = a["loop"].as<bool>();
        if (a["frames"])
          for (const auto& f : a["frames"]) p.playOrder.push_back(f.as<int>());
      }
    }
    if (!p.standalone.empty() && p.frames.size() != 1)
      throw RecipeError("a standalone image has one frame");
  } catch (const std::exception& ex) {
    throw RecipeError("picture " + p.name + ": " + ex.what());
  }
  return p;
}

void loadLibrary(Recipe& r, const std::filesystem::path& file) {
  YAML::Node lib = YAML::Load(readText(file));
  if (const YAML::Node pal = lib["palette"])
    for (const auto& kv : pal) r.env.palette.define(kv.first.Scalar(), kv.second.Scalar());
  if (const YAML::Node defs = lib["defs"])
    for (const auto& kv : defs) r.env.defs[kv.first.Scalar()] = kv.second;
}

void loadPoses(Recipe& r, const std::filesystem::path& file) {
  YAML::Node lib = YAML::Load(readText(file));
  if (!r.poses) r.poses = std::make_shared<PoseLibrary>();
  for (const auto& kv : lib) r.poses->load(kv.second, kv.first.Scalar());
  r.env.poses = r.poses.get();
}

[[noreturn]] void tooManyNodes() {
  throw RecipeError("the entry stands for more than " + std::to_string(kMaxSubstitutedNodes) +
                    " values (aliases repeating aliases?)");
}

[[noreturn]] void tooMuchTogether() {
  throw RecipeError("the recipe's foreach entries stand for more than " +
                    std::to_string(kMaxCopiedNodes) +
                    " values together (aliases repeating aliases?)");
}

// What a recipe's entries have made so far, against the recipe's limits.
struct Made {
  long copiesLeft = kMaxCopiedNodes;  // what foreach copies may still stand for
  size_t frames = 0;
};

// Room in the recipe for `count` more pictures; a RecipeError past kMaxPictures.
void roomForPictures(const Recipe& r, size_t count) {
  if (count > kMaxPictures - r.pictures.size())
    throw RecipeError("the recipe makes more than " + std::to_string(kMaxPictures) + " pictures");
}

void keep(Recipe& r, Picture p, Made& made) {
  made.frames += p.frames.size();
  if (made.frames > kMaxRecipeFrames)
    throw RecipeError("the recipe's pictures have more than " + std::to_string(kMaxRecipeFrames) +
                      " frames");
  r.pictures.push_back(std::move(p));
}

// Counts the nodes `node` stands for, aliases expanded, against `budget`: a RecipeError past
// it, or past kMaxNesting (a list or record that holds itself, `&a [*a]`, once recursed
// until the stack ran out). Counted before anything is copied: copying the nodes is what
// takes long.
void countNodes(const YAML::Node& node, long& budget, int depth, void (*past)() = tooManyNodes) {
  if (--budget < 0) past();
  if (depth > kMaxNesting)
    throw RecipeError("the entry nests deeper than " + std::to_string(kMaxNesting) +
                      " lists and records (one that holds itself?)");
  if (node.IsSequence())
    for (const auto& e : node) countNodes(e, budget, depth + 1, past);
  else if (node.IsMap())
    for (const auto& kv : node) countNodes(kv.second, budget, depth + 1, past);
}

// A copy of `node` with every `{name}` replaced by its value; the nodes counted first.
YAML::Node substituted(const YAML::Node& node, const std::map<std::string, std::string>& values) {
  if (node.IsScalar()) return YAML::Node(replaceNames(node.Scalar(), "{", values));
  if (node.IsSequence()) {
    YAML::Node out(YAML::NodeType::Sequence);
    for (const auto& e : node) out.push_back(substituted(e, values));
    return out;
  }
  if (node.IsMap()) {
    YAML::Node out(YAML::NodeType::Map);
    for (const auto& kv : node) {
      if (!kv.first.IsScalar()) throw RecipeError("a key must be a plain name");
      out[replaceNames(kv.first.Scalar(), "{", values)] = substituted(kv.second, values);
    }
    return out;
  }
  return YAML::Clone(node);
}

// Adds a picture entry, repeated over its foreach values.
void addPicture(Recipe& r, const YAML::Node& e, Made& made) {
  if (const YAML::Node fe = e["foreach"]) {
    if (!fe.IsMap() || fe.size() != 1) throw RecipeError("foreach takes one variable");
    std::string var = fe.begin()->first.Scalar();
    const std::vector<std::string> values = foreachValues(fe.begin()->second);
    // One budget for every copy: an entry just under it, repeated for each of 10,000 values,
    // once took minutes. The count stops where the copies would pass what the recipe has
    // left: counting on through aliases to the entry's own limit cost far more than the copies.
    const long perValue = std::min(kMaxSubstitutedNodes, made.copiesLeft) /
                          static_cast<long>(std::max<size_t>(1, values.size()));
    long budget = perValue;
    countNodes(e, budget, 0, tooMuchTogether);
    made.copiesLeft -= (perValue - budget) * static_cast<long>(values.size());
    roomForPictures(r, values.size());
    for (const std::string& v : values) {
      YAML::Node one = substituted(e, {{var, v}});
      one.remove("foreach");
      Picture p = readPicture(one, r);
      char* end = nullptr;
      double num = std::strtod(v.c_str(), &end);
      if (end != v.c_str() && *end == '\0') p.vars[var] = num;
      keep(r, std::move(p), made);
    }
  } else {
    roomForPictures(r, 1);
    keep(r, readPicture(e, r), made);
  }
}

}  // namespace

int Recipe::pageCount(const std::string& folder) const {
  if (auto it = pages.find(folder); it != pages.end()) return it->second;
  if (auto it = pages.find("default"); it != pages.end()) return it->second;
  return 1;
}

YAML::Node substitute(const YAML::Node& node, const std::map<std::string, std::string>& values) {
  long budget = kMaxSubstitutedNodes;
  countNodes(node, budget, 0);
  return substituted(node, values);
}

Recipe loadRecipe(const std::filesystem::path& file, const std::filesystem::path& artRoot) {
  return parseRecipe(readText(file), artRoot);
}

Recipe parseRecipe(const std::string& text, const std::filesystem::path& artRoot) {
  Recipe r;
  YAML::Node root = YAML::Load(text);
  if (!root.IsMap()) throw RecipeError("a recipe is a record of its atlas and pictures");
  // A recipe that only instantiates a template.
  if (root["template"]) {
    std::map<std::string, std::string> vars;
    for (const auto& kv : root["vars"]) vars[kv.first.Scalar()] = kv.second.Scalar();
    auto tpl = artRoot / root["template"].Scalar();
    YAML::Node extra = root;
    // reset, not assignment: assigning to a yaml-cpp node writes through to its aliases.
    root.reset(YAML::Load(replaceNames(readText(tpl), "${", vars, tpl.string())));
    for (const char* key : {"atlas", "pages"})
      if (extra[key]) root[key] = extra[key];
    if (extra["aliases"]) root["aliases"] = extra["aliases"];
  }
  if (root["atlas"]) r.atlas = dataName(root["atlas"].Scalar(), "atlas");
  if (const YAML::Node pages = root["pages"]) {
    auto count = [](const YAML::Node& n) {
      int c = n.as<int>();
      if (c < 1 || c > 64) throw RecipeError("'pages' must be from 1 to 64");
      return c;
    };
    if (pages.IsMap())
      for (const auto& kv : pages) r.pages[kv.first.Scalar()] = count(kv.second);
    else
      r.pages["default"] = count(pages);
  }
  if (std::filesystem::exists(artRoot / "lib/palette.yaml"))
    loadLibrary(r, artRoot / "lib/palette.yaml");
  for (const auto& inc : root["include"]) loadLibrary(r, artRoot / inc.Scalar());
  for (const auto& inc : root["poses"]) loadPoses(r, artRoot / inc.Scalar());
  // The recipe's own palette and definitions win over the libraries'.
  if (const YAML::Node pal = root["palette"])
    for (const auto& kv : pal) r.env.palette.define(kv.first.Scalar(), kv.second.Scalar());
  if (const YAML::Node defs = root["defs"])
    for (const auto& kv : defs) r.env.defs[kv.first.Scalar()] = kv.second;
  // Parts: more pictures (and their definitions) kept in files of their own.
  std::vector<YAML::Node> lists{root["pictures"]};
  for (const auto& part : root["parts"]) {
    auto file = artRoot / part.Scalar();
    loadLibrary(r, file);
    lists.push_back(YAML::Load(readText(file))["pictures"]);
  }
  Made made;
  for (const YAML::Node& list : lists)
    for (const auto& e : list) addPicture(r, e, made);
  if (const YAML::Node al = root["aliases"])
    for (const auto& kv : al) r.aliases[dataName(kv.first.Scalar(), "alias")] = kv.second.Scalar();
  if (const YAML::Node copies = root["copies"])
    for (const auto& kv : copies)
      r.copies.emplace_back(dataName(kv.first.Scalar(), "copy"), kv.second.Scalar());
  return r;
}

}  // namespace quop::art
