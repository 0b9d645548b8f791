// The built data tree and its registry (content/assets.txt) for the data tests: where they
// are, which names the registry lists, and the files the tree holds.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quop::datatest {

inline const char* const kBitmapFolders[] = {"gfx", "gfx_2048", "gfx_960", "gfx_480"};

inline std::filesystem::path sourceDir() {
  const char* s = std::getenv("QUOP_SOURCE_DIR");
  return s ? std::filesystem::path(s) : std::filesystem::current_path();
}

inline std::filesystem::path dataDir() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

struct RegistryLine {
  std::string kind;  // "made", "pending" or "written"
  std::string name;  // under data/, "gfx*/" expanded
  std::string source;
  int line = 0;
};

// The registry's lines; "gfx*/x" becomes one line per bitmap folder.
inline std::vector<RegistryLine> readRegistry(const std::filesystem::path& file) {
  std::vector<RegistryLine> out;
  std::ifstream in(file);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (text.empty() || text[0] == '#') continue;
    std::stringstream ss(text);
    RegistryLine r;
    r.line = number;
    std::string first;
    ss >> first;
    if (first == "pending" || first == "written") {
      r.kind = first;
      ss >> r.name;
    } else {
      r.kind = "made";
      r.name = first;
    }
    std::getline(ss >> std::ws, r.source);
    if (r.name.rfind("gfx*/", 0) == 0) {
      for (const char* f : kBitmapFolders) {
        RegistryLine e = r;
        e.name = std::string(f) + r.name.substr(4);
        out.push_back(e);
      }
    } else {
      out.push_back(r);
    }
  }
  return out;
}

// Every file of the tree, as names under data/ with forward slashes.
inline std::set<std::string> treeFiles(const std::filesystem::path& root) {
  std::set<std::string> out;
  if (!std::filesystem::is_directory(root)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(std::filesystem::relative(e.path(), root).generic_string());
  return out;
}

// Where a quoted name may live in the tree: the game names descriptions from the UI and
// bitmap-source folder, a costume folder or the font folder; sounds, music, levels and
// prefabs from their folders; or gives the data name itself.
inline std::vector<std::string> candidates(const std::string& n) {
  if (n.rfind("data/", 0) == 0) return {n.substr(5)};
  auto ext = n.substr(n.rfind('.') + 1);
  if (ext == "wav") return {"sfx/" + n};
  if (ext == "ogg") return {"music/" + n};
  if (ext == "dat") return {"level/" + n, n};
  if (ext == "prefab") return {"prefab/" + n};
  if (ext == "png") return {"gfx/" + n};
  return {"gfx/" + n, "font/" + n, "gfx/hero_0/" + n, n};
}

// The game's own sources under `root`: the .cpp and .h files of every folder but the tests,
// the data tools and their sources, the build folders and the documents.
inline std::vector<std::filesystem::path> gameSourceFiles(const std::filesystem::path& root) {
  const std::set<std::string> skip{"tests",   "tools", "content", "docs",
                                   "scripts", "cmake", "bench",   ".git"};
  std::vector<std::filesystem::path> out;
  for (const auto& top : std::filesystem::directory_iterator(root)) {
    const std::string dir = top.path().filename().string();
    if (!top.is_directory() || skip.count(dir) || dir.rfind("build", 0) == 0) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(top.path())) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The quoted asset names in the game's sources under `root` that no name in `known`
// answers, each with the place it was seen ("name  (file:line)"), sorted by name.
inline std::vector<std::string> unknownNames(const std::filesystem::path& root,
                                             const std::set<std::string>& known) {
  const std::regex quoted("\"([^\"\\n]*\\.(yaml|png|wav|ogg|dat|prefab))\"");
  std::map<std::string, std::string> unknown;
  for (const auto& file : gameSourceFiles(root)) {
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it) {
        std::string name = (*it)[1];
        // Parts of names that the code completes ("_locked.yaml", "hero_%d/...") are not
        // names of their own.
        if (name.empty() || name[0] == '.' || name[0] == '_' ||
            name.find_first_of("<>%{}* ") != std::string::npos)
          continue;
        bool found = false;
        for (const auto& c : candidates(name)) found = found || known.count(c);
        if (!found)
          unknown.emplace(name, std::filesystem::relative(file, root).generic_string() + ":" +
                                    std::to_string(number));
      }
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, where] : unknown) out.push_back(name + "  (" + where + ")");
  return out;
}

inline std::string joinLines(const std::vector<std::string>& v, size_t max = 40) {
  std::string s;
  for (size_t i = 0; i < v.size() && i < max; ++i) s += "\n  " + v[i];
  if (v.size() > max) s += "\n  ... and " + std::to_string(v.size() - max) + " more";
  return s;
}

}  // namespace quop::datatest
