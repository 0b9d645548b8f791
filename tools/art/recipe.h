// An art recipe (content/art/*.yaml): one atlas and the pictures it holds, the standalone
// images beside it, the palette, definitions and pose libraries the pictures draw with.
// A recipe may instantiate a template file with ${var} values, and a picture entry may
// repeat itself over a list of values ({foreach: {k: [..]}} with {k} in its texts).
#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/figure.h"
#include "tools/art/shapes.h"

namespace quop::art {

struct FrameSpec {
  std::string name;  // a frame name ("normal", "pushed" ...) or empty
  Vars vars;
  YAML::Node draw;             // its own shapes, or null for the picture's
  std::optional<double> w, h;  // its own size, else the picture's
};

struct Picture {
  std::string name;  // description name under data/gfx/, without ".yaml"
  double w = 64, h = 64;
  std::vector<FrameSpec> frames;
  YAML::Node draw;
  Vars vars;
  bool animated = false;
  double frameTime = 0.1;
  bool loop = true;
  std::vector<int> playOrder;
  bool paused = false;
  bool wrapX = false, wrapY = false;
  std::string standalone;  // an image file of its own (single frame) instead of an atlas region
  std::optional<int> supersample;
};

struct Recipe {
  std::string atlas;
  std::map<std::string, int> pages;  // per bitmap folder ("gfx", "gfx_2048" ...); "default"
  std::vector<Picture> pictures;
  std::map<std::string, std::string> aliases;               // description -> picture it repeats
  std::vector<std::pair<std::string, std::string>> copies;  // text files: data name -> content
  DrawEnv env;
  std::shared_ptr<PoseLibrary> poses;

  int pageCount(const std::string& folder) const;
};

// Loads `file`; relative includes are looked up under `artRoot` (content/art).
Recipe loadRecipe(const std::filesystem::path& file, const std::filesystem::path& artRoot);
// The same from the recipe's text.
Recipe parseRecipe(const std::string& text, const std::filesystem::path& artRoot);

// "{k}" and "{k:02}" in every text of a copy of `node` replaced by the value of k.
YAML::Node substitute(const YAML::Node& node, const std::map<std::string, std::string>& values);

}  // namespace quop::art
