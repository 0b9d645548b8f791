// Scenes from their descriptions (content/scenes/<name>.yaml): the title scenes and the
// credits backgrounds, node trees that the game loads whole from data/level/<name>.dat and
// shows with the camera at (0, 0). A scene is one backdrop of the catalogue and decoration
// nodes in the prefab grammar, laid out for one view (1024 x 768, or 960 x 640 for the
// phones' bitmap sets); nothing in it takes input.
#pragma once

#include <memory>
#include <string>

namespace quop {
class Node;
}

namespace quop::levels {

// The scene's tree, built in the display of its view (the display is put back afterwards);
// throws SourceError naming the file and line of a mistake, so that no broken scene is
// written.
std::unique_ptr<Node> parseScene(const std::string& text, const std::string& fileName);

// Builds "<outDir>/<name>.dat" from the description; on a mistake false with a message, and
// no file of that name is left in `outDir`.
bool buildSceneFile(const std::string& descriptionPath, const std::string& outDir);

}  // namespace quop::levels
