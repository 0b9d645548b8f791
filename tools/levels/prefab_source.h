// Prefabs from their descriptions (content/prefabs/<name>.yaml): either one of the level
// objects as the editor's palette places it ("object: coin", an editor object), or a small
// tree of plain picture nodes, particle emitters and background animations that the game
// loads as it runs (the backdrops' nearest layers, the hammer's dust, the title's guitar
// boy), written to data/prefab/<name>.prefab through the persistence facade.
#pragma once

#include <yaml-cpp/yaml.h>

#include <memory>
#include <string>
#include <vector>

namespace quop {
class Node;
}

namespace quop::levels {

// The palette's object names ("coin", "hammer", "portal_in" ...).
const std::vector<std::string>& prefabObjectNames();

// The prefab's tree; throws SourceError naming the file and line of a mistake.
std::unique_ptr<Node> parsePrefab(const std::string& text, const std::string& fileName);

// One node of that grammar (tile, at, z, scale, flip, turn, emitter, rotate, swing, fade,
// notes, children), as the scenes place them, which may also place a built prefab ("prefab:
// <name>"); throws SourceError.
std::unique_ptr<Node> readPrefabNode(const YAML::Node& n, const std::string& fileName);

// Builds "<outDir>/<name>.prefab" from the description; false with a message.
bool buildPrefabFile(const std::string& descriptionPath, const std::string& outDir);

}  // namespace quop::levels
