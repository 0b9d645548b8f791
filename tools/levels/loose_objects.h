// The level objects beside the senders, responders and launchers: loose bodies (the box, the
// explosive, what the box maker pours out), the rope, the star timer, the turn post whose
// stick wobbles, the pushes a body may carry (a constant force, the demo impulse), and the
// triggers that keep a sender's fields for the designer (hit trigger, camera trigger). Made
// as the editor makes them; `feet` is the top of the ground an object stands on.
#pragma once

#include <memory>

#include "engine/base/geometry.h"

namespace quop {
class Node;
class UserComponent;
}  // namespace quop

namespace quop::levels {

// A twelve-frame clock that dismisses `star` (its star component) `seconds` after play began.
std::unique_ptr<Node> makeStarTimer(Vec2 centre, UserComponent& star, double seconds);

// A rope of `segments` equal segments hanging `length` down from its anchor at `top`; the
// hero catches it while he holds the tap.
std::unique_ptr<Node> makeRope(Vec2 top, double length, int segments);

// A loose crate of 48 x 48 standing on the ground at `feet`.
std::unique_ptr<Node> makeBox(Vec2 feet);
// A dispenser whose mouth, turned `degrees` (0 pushes to the right, 90 down), pushes out a
// box every `every` seconds with a push of `push`.
std::unique_ptr<Node> makeBoxMaker(Vec2 centre, double degrees, double every, double push);
// The explosive, standing on the ground at `feet`: a hard knock sets it off, flinging what is
// within `range` (the blast's diameter) with `power`.
std::unique_ptr<Node> makeExplosive(Vec2 feet, double range, double power);

// A turn post from `top` to `bottom` whose stripes stand still until something touches it.
std::unique_ptr<Node> makeStickPost(double x, double top, double bottom, bool sign);

// Gives the object's body a constant world force (at its point `at`, in physics units).
void addConstantForce(Node& object, Vec2 force, Vec2 at);
// Gives the object's body a random push now and then.
void addDemoImpulse(Node& object);

// An unseen box of w x h about `centre` that keeps a sender's fields (`count`, `repeat`, and a
// responder set with setTriggerResponder); a camera trigger with `camera`, else a hit trigger.
std::unique_ptr<Node> makeTrigger(Vec2 centre, double w, double h, bool camera, int count,
                                  bool repeat);
void setTriggerResponder(Node& trigger, UserComponent& responder);

// The component of a made object that other objects point at: the star of a star node.
UserComponent* starOf(Node& node);

}  // namespace quop::levels
