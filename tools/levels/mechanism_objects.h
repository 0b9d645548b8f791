// The level objects that do something to the hero or to each other, made as the editor makes
// them (its palette's prefab objects): senders (switch, hold switch, plates) and their
// responders (door, ghost platform, moving platform, hammer, auto flip board), launchers and
// hazards (kick boot, bumper, hole, portals, rolling stone, fragile board, speed platform).
// Positions are where the designer puts them: `feet` is the top of the ground an object stands on.
#pragma once

#include <memory>

#include "engine/base/geometry.h"

namespace quop {
class Node;
class UserComponent;
}  // namespace quop

namespace quop::levels {

// --- Senders. Each drives the component set with setResponder.
std::unique_ptr<Node> makeSwitch(Vec2 feet);
std::unique_ptr<Node> makeHoldSwitch(Vec2 feet);
// A plate of 100 x 20 at x whose top is at `top` while it is up; pressed, it sinks 50. A
// pressure plate holds its responder on while pressed, a push plate toggles it at each press.
std::unique_ptr<Node> makePlate(double x, double top, bool pressure);
// Points the sender's `responder` at the component.
void setResponder(Node& sender, UserComponent& responder);

// --- Responders; the component the senders drive is responderOf(node).
// A door of 40 x height at x that, shut, stands on the ground at `groundTop`; placed open it
// stands its height higher, ready to slide down.
std::unique_ptr<Node> makeDoor(double x, double groundTop, double height, bool open);
// Solid once triggered (or from the start with `solid`); a ghost the hero falls through else.
std::unique_ptr<Node> makeGhostPlatform(Vec2 centre, bool solid);
// Shuttles between its place and `centre + offset` at `speed`, from the start or only while
// a sender holds it on (`needTrigger`), starting `phase` seconds into its trip.
std::unique_ptr<Node> makeMovingPlatform(Vec2 centre, Vec2 offset, double speed, bool needTrigger,
                                         double phase = 0);
// A board of 192 x 40 turned `degrees` that spins on at `speed` degrees a second, from the
// start or from a sender's first "on" (`needTrigger`).
std::unique_ptr<Node> makeAutoFlipBoard(Vec2 centre, double degrees, double speed,
                                        bool needTrigger);
// Rises 130 from `strike` (its place when down), waits, slams; `phase` seconds into its cycle.
std::unique_ptr<Node> makeHammer(Vec2 strike, double phase, bool needTrigger);
UserComponent* responderOf(Node& node);

// --- Launchers and hazards.
std::unique_ptr<Node> makeBoot(Vec2 feet, int facing, bool cycling);
std::unique_ptr<Node> makeBumper(Vec2 feet);
// A deadly region of w x h about `centre`: whoever falls through it dies.
std::unique_ptr<Node> makeHole(Vec2 centre, double w, double h);
// An entrance and its exit, each standing on the ground at its place.
std::unique_ptr<Node> makePortalOut(Vec2 feet);
std::unique_ptr<Node> makePortalIn(Vec2 feet, Node& exit);
std::unique_ptr<Node> makeRollingStone(Vec2 feet);
// A board whose top is at `top`, centred at x: it breaks shortly after it is pressed.
std::unique_ptr<Node> makeFragileBoard(double x, double top);
// A conveyor from x0 to x1 whose top is at `top`, pushing at `speed` (negative: back).
std::unique_ptr<Node> makeSpeedPlatform(double x0, double x1, double top, double speed);
// The dog that waits beside the goal in some levels; decoration only.
std::unique_ptr<Node> makeDog(Vec2 feet, int facing);

}  // namespace quop::levels
