// Procedural pieces of scenery for backdrops and decorations: rolling hills, mountains,
// clouds, trees, grass, stars, bricks and planks, plants. Each is drawn from a seed, so a
// recipe gives the same picture every build; the ones that tile repeat seamlessly across
// their width (`w`).
#pragma once

namespace quop::art {

class Canvas;
class Reader;

// Draws {scene: <kind>, ...}.
void drawScenery(Canvas& cv, const Reader& r);

}  // namespace quop::art
