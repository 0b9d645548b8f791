// Turns a level description into the level's node tree, as the editor would hold it before
// saving: the episode's backdrop, the geometry and objects, the camera areas that bound the
// follow camera and the anchors of the camera tour (made from the level's extent where the
// description gives none), and writes it through the persistence facade.
#pragma once

#include <memory>
#include <string>

#include "tools/levels/level_source.h"

namespace quop {
class Node;
}

namespace quop::levels {

// The catalogue entry of an episode's backdrop; 0 for an episode without one.
int backdropOfEpisode(int episode);

// The level's tree. Throws SourceError for a description the game could not play (no
// spawn point or goal, not three stars, a strip or column of no length).
std::unique_ptr<Node> assembleLevel(const LevelSource& src);

// Assembles and writes "<outDir>/<level file>"; false with a message on standard error.
bool buildLevelFile(const LevelSource& src, const std::string& outDir);

}  // namespace quop::levels
