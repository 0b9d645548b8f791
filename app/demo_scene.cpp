#include "app/demo_scene.h"

#include <cmath>

#include "engine/gfx/render.h"
#include "engine/scene/action.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"

namespace quop {
namespace {

constexpr int kDemoBoxType = GC_USER_TYPE + 999;
// The fields of a box's record: its size, its colour, and whether the button is clicked.
constexpr Field<double> WIDTH{"w"};
constexpr Field<double> HEIGHT{"h"};
constexpr Field<double> RED{"r"};
constexpr Field<double> GREEN{"g"};
constexpr Field<double> BLUE{"b"};
constexpr Field<bool> CLICKED{"clicked"};

// A box drawn centred on its node, of the size and colour held in its record.
Node* addBox(Node& parent, double x, double y, double w, double h, Color c, int z) {
  Node* n = parent.addChild(Node::create("box"));
  n->setPosition({x, y});
  n->setZOrder(z);
  auto* uc = addUserComponent(*n->gameObject(), kDemoBoxType);
  auto& rec = *uc->extraData();
  WIDTH.set(rec, w);
  HEIGHT.set(rec, h);
  RED.set(rec, c.r);
  GREEN.set(rec, c.g);
  BLUE.set(rec, c.b);
  uc->setRenderFunction([](UserComponent& self, RenderContext& ctx) {
    const Table& t = *self.extraData();
    double hw = WIDTH.get(t) / 2, hh = HEIGHT.get(t) / 2;
    Color col{static_cast<float>(RED.get(t)), static_cast<float>(GREEN.get(t)),
              static_cast<float>(BLUE.get(t)), 1};
    ctx.fillRect(-hw, -hh, hw, hh, col);
    ctx.rect(-hw, -hh, hw, hh, Color::rgb(20, 20, 30), 3);
  });
  return n;
}

}  // namespace

std::unique_ptr<Node> makeDemoScene() {
  auto scene = Node::create("demo");
  Node& root = *scene;
  // Sky and ground.
  addBox(root, 512, 384, 1024, 768, Color::rgb(70, 130, 200), -10);
  addBox(root, 512, 700, 1024, 136, Color::rgb(90, 160, 70), -5);
  // Two overlapping boxes: the later child is drawn below because of its lower z order.
  addBox(root, 300, 400, 160, 160, Color::rgb(240, 200, 40), 2);
  addBox(root, 360, 460, 160, 160, Color::rgb(150, 80, 200), 1);

  // A red box that slides left and right, driven by an action.
  Node* mover = addBox(root, 200, 200, 80, 80, Color::rgb(220, 50, 50), 3);
  auto action = std::make_unique<NativeAction>(mover->gameObject());
  Handle<Node> moverHandle(mover);
  action->onUpdate = [moverHandle]() {
    if (Node* n = moverHandle.get()) {
      double t = director().time();
      n->setPosition({512 + 300 * std::sin(t * 1.5), 200});
    }
  };
  director().actions().push(std::move(action));

  // A white box that turns orange when clicked and back on the next click.
  Node* button = addBox(root, 760, 420, 140, 100, Color::rgb(240, 240, 240), 4);
  auto* recv = button->gameObject()->add<EventReceiver>();
  recv->setBox(-70, -50, 140, 100);
  recv->onMouse = [](EventReceiver& r, const Event& e) {
    if (e.type != EventType::MouseButtonDown) return false;
    auto* uc = r.gameObject()->firstUserAbove(GC_USER_TYPE - 1);
    auto& t = *uc->extraData();
    bool orange = !CLICKED.get(t);
    CLICKED.set(t, orange);
    GREEN.set(t, orange ? 0.55 : 0.94);
    BLUE.set(t, orange ? 0.1 : 0.94);
    return true;
  };
  return scene;
}

}  // namespace quop
