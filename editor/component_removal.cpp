/*
 * Takes a component off its object in a fixed order: the undo record is made while the component
 * still exists, the roll-up's observers are unregistered, the component is detached and destroyed,
 * and the pane is rebuilt. Making a component from its type number is a switch over the engine's
 * kinds that hands numbers from GC_USER_TYPE up to addUserComponent. Both functions log a warning
 * and change nothing when they have no object or no matching kind to work with.
 */
#include "editor/component_removal.h"

#include <utility>

#include "editor/inspector_rollup.h"
#include "editor/undo.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop {

Component* addComponentOfType(GameObject& object, int type, Component* body) {
  switch (type) {
    case GC_SPRITE_TYPE:
      return object.add<Sprite>();
    case GC_BITMAPSOURCE_TYPE:
      return object.add<BitmapSource>();
    case GC_BODY_TYPE:
      return object.add<Body>();
    case GC_FIXTURE_TYPE:
      // The cast gives null for a null `body` and for a component that is not a Body, so the
      // fixture is then added with a null body.
      return object.add<Fixture>(dynamic_cast<Body*>(body));
    case GC_JOINT_TYPE:
      return object.add<Joint>();
    case GC_EVENT_RECEIVER_TYPE:
      return object.add<EventReceiver>();
    case GC_TEXT_DRAWER_TYPE:
      return object.add<TextDrawer>();
    case GC_AUDIO_SOURCE_TYPE:
      return object.add<AudioSource>();
    case GC_AUDIO_LISTENER_TYPE:
      return object.add<AudioListener>();
    case GC_PARTICLE_EMITTER_TYPE:
      return object.add<ParticleEmitter>();
    case GC_ANIMATION_TYPE:
      return object.add<KeyframeAnimation>();
    default:
      if (type >= GC_USER_TYPE) return addUserComponent(object, type);
      logWarning("addComponentOfType: no component of type ", type, " can be added");
      return nullptr;
  }
}

void removeComponent(InspectorRollup& rollup, Component& component) {
  GameObject* go = component.gameObject();
  if (!go) {
    logWarning("removeComponent: the component of type ", component.type(), " has no object");
    return;
  }
  const int type = component.type();
  logInfo("removeComponent: ", type);
  // A fixture is made on its body: the record keeps the body to make it again.
  Value creation;
  if (type == GC_FIXTURE_TYPE) {
    // A fixture that reports no body falls back to the object's own Body; for other types
    // `creation` stays empty.
    Body* body = static_cast<Fixture&>(component).body();
    creation = Value(body ? body : go->get<Body>());
  }
  UndoProvider::cacheAction(
      std::make_unique<RemoveComponentAction>(go->node(), component, creation));
  // Nothing may report into this roll-up once its component is gone.
  rollup.unregisterObservers();
  // Read now, because the rebuild below cleans up the roll-up.
  RollupHost* pane = rollup.editorPane;
  std::unique_ptr<Component> removed = go->removeComponent(&component);
  // `component` must not be touched from here on.
  removed.reset();
  if (pane) pane->refreshEditingObject(pane->inspectedObject());
}

}  // namespace quop
