/*
 * Reads poses and animations from YAML, samples an animation at a time and hands the resulting
 * pose to the painter of the figure's kind. Animations are stored under "kind/name" with their
 * keys sorted, which sampling relies on. drawFigure puts the entry's own pose on top of the
 * sampled one before painting, so an inline value wins over the animation.
 */
#include "tools/art/figure.h"

#include <algorithm>
#include <cmath>

#include "tools/art/shapes.h"

namespace quop::art {
namespace {

struct ParamName {
  const char* key;
  Pose::Param first;
  int count;  // 2 for [angle, bend] pairs
};

// An entry with count 2 fills its parameter and the one after it, so each bend must directly
// follow its angle in Pose::Param.
constexpr ParamName kParams[] = {
    {"x", Pose::X, 1},
    {"y", Pose::Y, 1},
    {"rot", Pose::ROT, 1},
    {"sx", Pose::SX, 1},
    {"sy", Pose::SY, 1},
    {"lean", Pose::LEAN, 1},
    {"head", Pose::HEAD, 1},
    {"armF", Pose::ARM_F, 2},
    {"armB", Pose::ARM_B, 2},
    {"legF", Pose::LEG_F, 2},
    {"legB", Pose::LEG_B, 2},
    {"scarf", Pose::SCARF, 1},
    {"tail", Pose::TAIL, 1},
    {"mouth", Pose::MOUTH, 1},
    {"alpha", Pose::ALPHA, 1},
    {"propRot", Pose::PROP_ROT, 1},
    {"propScale", Pose::PROP_SCALE, 1},
};

// Starts and stops gently: f = 0.25 gives about 0.15, 0.5 gives 0.5, and values outside 0..1 are
// held at the ends.
double ease(double f) { return (1 - std::cos(M_PI * std::clamp(f, 0.0, 1.0))) / 2; }

Pose blend(const Pose& a, const Pose& b, double f) {
  Pose out = f < 0.5 ? a : b;
  double e = ease(f);
  for (int i = 0; i < Pose::COUNT; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
  // Names switch at the key, not halfway, so a face or a prop shows from its own key on.
  out.face = a.face;
  out.hold = a.hold;
  return out;
}

}  // namespace

// Scales and alpha must start at 1, since the array is zeroed and a zero would shrink the figure
// to nothing or make it invisible.
Pose::Pose() {
  v[SX] = v[SY] = v[ALPHA] = v[PROP_SCALE] = 1;
  v[ARM_F] = 10;
  v[ELBOW_F] = 20;
  v[ARM_B] = -5;
  v[ELBOW_B] = 20;
  v[KNEE_F] = v[KNEE_B] = 4;
  v[LEG_F] = 4;
  v[LEG_B] = -4;
}

Pose Pose::swapped() const {
  Pose p = *this;
  std::swap(p.v[ARM_F], p.v[ARM_B]);
  std::swap(p.v[ELBOW_F], p.v[ELBOW_B]);
  std::swap(p.v[LEG_F], p.v[LEG_B]);
  std::swap(p.v[KNEE_F], p.v[KNEE_B]);
  return p;
}

// Keys missing from the node leave the value in base untouched, which is what lets poses be
// layered. Flags in set are raised but not cleared here.
Pose readPose(const YAML::Node& n, Pose base, std::array<bool, Pose::COUNT>* set) {
  Vars none;
  for (const ParamName& p : kParams) {
    const YAML::Node v = n[p.key];
    if (!v) continue;
    if (p.count == 2) {
      if (!v.IsSequence() || v.size() != 2)
        throw RecipeError(std::string("pose key '") + p.key + "' needs [angle, bend]");
      base.v[p.first] = numberOf(v[0], none);
      base.v[p.first + 1] = numberOf(v[1], none);
      if (set) (*set)[p.first] = (*set)[p.first + 1] = true;
    } else {
      base.v[p.first] = numberOf(v, none);
      if (set) (*set)[p.first] = true;
    }
  }
  if (n["face"]) base.face = n["face"].Scalar();
  if (n["hold"]) base.hold = n["hold"].Scalar();
  return base;
}

void PoseLibrary::load(const YAML::Node& anims, const std::string& kind) {
  if (!anims.IsMap()) throw RecipeError("a pose library must map animation names to animations");
  for (const auto& kv : anims) {
    const std::string name = kv.first.Scalar();
    const YAML::Node& a = kv.second;
    PoseAnim anim;
    Vars none;
    if (a["like"]) {
      // Finds just animations already stored for the same kind, so the model must come earlier. It
      // is copied, so a later change to it does not carry over.
      const PoseAnim* like = find(kind, a["like"].Scalar());
      if (!like) throw RecipeError("animation " + name + " is like an unknown one");
      anim = *like;
    }
    if (a["frames"]) anim.frames = countOf(numberOf(a["frames"], none), 1, 1000, "frames");
    if (a["frame_time"]) anim.frameTime = numberOf(a["frame_time"], none);
    if (a["loop"]) anim.loop = a["loop"].as<bool>();
    if (a["cycle"]) anim.swapHalves = a["cycle"].Scalar() == "swap";
    if (a["pose"]) {
      anim.base = readPose(a["pose"], anim.base, nullptr);
      // An animation like another with a pose of its own: the pose goes onto its keys too.
      if (a["like"] && !a["keys"])
        for (PoseKey& k : anim.keys) k.pose = readPose(a["pose"], k.pose, nullptr);
    }
    if (a["keys"]) {
      // Own keys replace inherited ones instead of merging with them. Each starts from anim.base,
      // so the pose above has to be read first.
      anim.keys.clear();
      for (const auto& k : a["keys"]) {
        PoseKey key;
        key.t = k["t"] ? numberOf(k["t"], none) : 0;
        key.pose = readPose(k, anim.base, &key.set);
        anim.keys.push_back(key);
      }
      std::sort(anim.keys.begin(), anim.keys.end(),
                [](const PoseKey& x, const PoseKey& y) { return x.t < y.t; });
    }
    if (anim.frames < 1) throw RecipeError("animation " + name + " needs at least one frame");
    anims_[kind + "/" + name] = anim;
  }
}

const PoseAnim* PoseLibrary::find(const std::string& kind, const std::string& name) const {
  auto it = anims_.find(kind + "/" + name);
  return it == anims_.end() ? nullptr : &it->second;
}

// Extends the key list by one neighbour at each end for cyclic animations, then eases between the
// two keys around t. With swapped halves, t = 0.75 becomes 0.25 in the second half, and the limbs
// of the result are exchanged at the end.
Pose PoseLibrary::sample(const PoseAnim& a, double t) {
  if (a.keys.empty()) return a.base;
  bool second = false;
  double span = 1;
  const bool wrap = a.loop || a.swapHalves;
  if (a.swapHalves) {
    t = std::fmod(std::max(t, 0.0), 1.0);
    second = t >= 0.5;
    if (second) t -= 0.5;
    span = 0.5;
  } else if (a.loop) {
    t = std::fmod(std::max(t, 0.0), 1.0);
  }
  std::vector<std::pair<double, Pose>> k;
  for (const PoseKey& key : a.keys) k.emplace_back(key.t, key.pose);
  if (wrap) {
    // The keys of the neighbouring cycles, so that the ends blend into each other.
    auto next = [&](const Pose& p) { return a.swapHalves ? p.swapped() : p; };
    // With span 0.5 and keys at 0 and 0.25, this adds the last key at -0.25 and the next line adds
    // the first at 0.5, both with limbs swapped, so the halves join without a jump.
    k.emplace(k.begin(), a.keys.back().t - span, next(a.keys.back().pose));
    k.emplace_back(a.keys.front().t + span, next(a.keys.front().pose));
  }
  Pose out;
  // Outside the range of the keys the nearest end pose is held, as happens before the first key of
  // an animation that does not cycle.
  if (t <= k.front().first) {
    out = k.front().second;
  } else if (t >= k.back().first) {
    out = k.back().second;
  } else {
    size_t i = 0;
    while (i + 2 < k.size() && k[i + 1].first <= t) ++i;
    double len = k[i + 1].first - k[i].first;
    // Two keys at the same time give len 0; the test avoids dividing by it.
    out = blend(k[i].second, k[i + 1].second, len > 0 ? (t - k[i].first) / len : 0);
  }
  return second ? out.swapped() : out;
}

void drawFigure(Canvas& cv, const Reader& r) {
  std::string kind = r.text("figure");
  Pose pose;
  if (r.has("anim")) {
    if (!r.env().poses) throw RecipeError("figures need a pose library");
    const PoseAnim* a = r.env().poses->find(kind, r.text("anim"));
    if (!a) throw RecipeError("no " + kind + " animation named '" + r.text("anim") + "'");
    // The entry's own t comes first, then the variable u if the animation does not loop, then the
    // variable t, and 0 if none is given.
    double t = r.has("t")                        ? r.num("t", 0)
               : r.vars().count("u") && !a->loop ? r.vars().at("u")
                                                 : (r.vars().count("t") ? r.vars().at("t") : 0);
    pose = PoseLibrary::sample(*a, t);
  }
  if (const YAML::Node p = r.node()["pose"]) pose = readPose(p, pose, nullptr);
  cv.push();
  cv.multiplyAlpha(pose.v[Pose::ALPHA]);
  if (kind == "hero")
    drawHero(cv, pose, countOf(r.num("costume", 0), 0, 100, "costume"), r);
  else if (kind == "apple")
    drawApple(cv, pose, r);
  else if (kind == "girl")
    drawGirl(cv, pose, r);
  else if (kind == "wizard")
    drawWizard(cv, pose, r);
  else if (kind == "dog")
    drawDog(cv, pose, r);
  else
    throw RecipeError("unknown figure '" + kind + "'");
  cv.pop();
}

}  // namespace quop::art
