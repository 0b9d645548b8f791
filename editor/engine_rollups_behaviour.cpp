/*
 * Lets clicks in the inspector change an object's hit box, sound, body type and animation loop,
 * and keeps the roll-ups' texts in step. A step handler looks up the component, changes it and
 * reports the change by property name through triggerValueChange; the observer that
 * registerObservers set up under the same name then writes the text. The two names must therefore
 * match, or the text goes stale. The loop flag has no such report: its check box is set once, at
 * construction.
 */
#include "editor/engine_rollups_behaviour.h"

#include <algorithm>
#include <optional>

#include "core/constants.h"
#include "core/property_observers.h"
#include "editor/undo.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop {

// Built on the first call and kept until the program ends, so the returned reference stays good.
// audioIndex counts places in this list from 1.
const std::vector<std::string>& audioSourceList() {
  static const std::vector<std::string> list = {
      "sfx_wolf1.wav", "bison.wav",  "deer.wav",   "eagle.wav",      "elephant.wav",
      "reloading.wav", "shoot1.wav", "shoot2.wav", "shootEagle.wav", "unloading.wav"};
  return list;
}

// ---------------------------------------------------------------- EventReceiverRollup

namespace {

// A number the observer was told, or the receiver's own when the report carried none (the
// receiver's box is plain data: nothing reads it by name).
ObserverFn boxInput(ParamInput* input, std::string prefix, double EventReceiver::*side) {
  // The pointer to member lets one function serve both sides of the box. The raw input pointer is
  // good for as long as the observer lives, because clean-up unregisters the observers before it
  // purges the widgets.
  return
      [input, prefix = std::move(prefix), side](EngineObject& o, std::string_view, const Value& v) {
        const double shown = v.isNumber() ? v.asNumber() : static_cast<EventReceiver&>(o).*side;
        input->setText(prefix + inspectorNumber(shown));
      };
}

}  // namespace

EventReceiverRollup::EventReceiverRollup(EventReceiver* r) : ComponentRollup("Event Receiver", r) {
  minusButton = addRemoveButton();
  widthInput = add(makeStepInput(
      "Width:", [this] { stepSize(1, 0); }, [this] { stepSize(-1, 0); }));
  heightInput = add(makeStepInput(
      "Height:", [this] { stepSize(0, 1); }, [this] { stepSize(0, -1); }));
  resizeButton = add(makePictureButton("resize_button.yaml", [this] { resizeToSprite(); }));
}

EventReceiver* EventReceiverRollup::receiver() const {
  return static_cast<EventReceiver*>(component());
}

// The arrow handlers pass 0 for one of the two, so a click changes and reports a single side.
void EventReceiverRollup::stepSize(double dw, double dh) {
  EventReceiver* r = receiver();
  if (!r) return;
  // A side at 0 goes no lower; either side stays centred on the node.
  if (dw != 0 && (dw > 0 || r->width > 0)) {
    // The position follows the new width, not the step: a box 10 wide at x -5 becomes 11 wide at x
    // -5.5. Changing the width alone would push the box off centre.
    r->width += dw;
    r->x = r->width * -0.5;
    triggerValueChange(*r, "width", Value(r->width));
  }
  if (dh != 0 && (dh > 0 || r->height > 0)) {
    r->height += dh;
    r->y = r->height * -0.5;
    triggerValueChange(*r, "height", Value(r->height));
  }
}

void EventReceiverRollup::resizeToSprite() {
  EventReceiver* r = receiver();
  GameObject* go = r ? r->gameObject() : nullptr;
  Sprite* sprite = go ? go->get<Sprite>() : nullptr;
  if (!sprite) return;
  const Vec2 size = sprite->drawSize();
  // The corner lies at minus half the size, which centres the box on the node: a sprite drawn at
  // 64 by 32 gives -32, -16, 64, 32.
  r->setBox(-size.x / 2, -size.y / 2, size.x, size.y);
  triggerValueChange(*r, "width", Value(r->width));
  triggerValueChange(*r, "height", Value(r->height));
}

void EventReceiverRollup::registerObservers() {
  Component* r = component();
  if (!r) return;
  const ObjectRef ref(r);
  observe(ref, "width", boxInput(widthInput.get(), "Width: ", &EventReceiver::width));
  observe(ref, "height", boxInput(heightInput.get(), "Height: ", &EventReceiver::height));
}

// ---------------------------------------------------------------- AudioRollup

AudioRollup::AudioRollup(AudioSource* s) : ComponentRollup("AudioSource", s) {
  if (s) {
    const auto& list = audioSourceList();
    // Sources name their file in the data tree; a bare entry name matches too.
    auto it = std::find_if(list.begin(), list.end(), [&](const std::string& e) {
      return e == s->fileName() || SOUND_FOLDER + e == s->fileName();
    });
    // The iterator distance counts from 0, hence the 1 added: "deer.wav", at distance 2, gives
    // index 3. A file outside the list leaves the index at 1.
    if (it != list.end()) audioIndex = static_cast<int>(it - list.begin()) + 1;
  }
  minusButton = addRemoveButton();
  filenameLabel = add(std::make_shared<Label>());
  changePrevButton = add(makePictureButton("left_arrow.yaml", [this] { stepAudio(-1); }));
  changeNextButton = add(makePictureButton("right_arrow.yaml", [this] { stepAudio(1); }));
}

AudioSource* AudioRollup::source() const { return static_cast<AudioSource*>(component()); }

void AudioRollup::stepAudio(int delta) {
  const int count = static_cast<int>(audioSourceList().size());
  // Goes to a 0-based place and back. Adding count keeps the sum from going negative, since C++
  // gives a negative remainder for a negative number. With 10 sounds, a step of -1 from 1 gives (0
  // - 1 + 10) % 10 + 1 = 10, and a step of 1 from 10 gives 20 % 10 + 1 = 1.
  audioIndex = (audioIndex - 1 + delta % count + count) % count + 1;
  AudioSource* s = source();
  if (!s) return;
  const std::string file = SOUND_FOLDER + audioSourceList()[audioIndex - 1];
  // Made before the load, while fileName() still gives the old file. It goes to the undo cache
  // only at the end, when the new sound is in place.
  auto record = std::make_unique<ChangeAudioAction>(s->node(), s->fileName(), file);
  s->load(AudioSource::EFFECT, file);
  s->play(false, 1.0);
  // The source's setter reports nothing: the text follows through this report.
  triggerValueChange(*s, "audio_filename", Value(s->fileName()));
  UndoProvider::cacheAction(std::move(record));
}

void AudioRollup::registerObservers() {
  Component* s = component();
  if (!s) return;
  Label* label = filenameLabel.get();
  observe(
      ObjectRef(s), "audio_filename", [label](EngineObject& o, std::string_view, const Value& v) {
        // A report without text falls back on the source's own file name. The cast holds because
        // registerObservers observes the audio source itself.
        const std::string file = v.isText() ? v.asText() : static_cast<AudioSource&>(o).fileName();
        label->setText("Audio: " + file, LABEL_RED);
      });
}

// ---------------------------------------------------------------- ListenerRollup

ListenerRollup::ListenerRollup(Component* listener) : ComponentRollup("Listener", listener) {
  minusButton = addRemoveButton();
}

// ---------------------------------------------------------------- BodyRollup

namespace {

// Covers the numbers 0 to 2 that bodyTypeText names; stepType wraps by this count, so both have to
// change together.
constexpr int BODY_TYPE_COUNT = 3;

// "Type: STATIC" and the others; nothing for a number that is no body type.
std::optional<std::string> bodyTypeText(const Value& v) {
  // Callers that get nothing leave the spinner's text as it was.
  if (!v.isNumber()) return std::nullopt;
  const double t = v.asNumber();
  if (t == 0) return "Type: STATIC";
  if (t == 1) return "Type: KINEMATIC";
  if (t == 2) return "Type: DYNAMIC";
  return std::nullopt;
}

}  // namespace

BodyRollup::BodyRollup(Body* b) : ComponentRollup("Body (Box2D)", b) {
  minusButton = addRemoveButton();
  typeInput = add(makeStepInput(
      "Type:", [this] { stepType(1); }, [this] { stepType(-1); }));
  // Shows the type at once, without waiting for a first report.
  if (b)
    if (auto text = bodyTypeText(Value(static_cast<int>(b->type())))) typeInput->setText(*text);
}

Body* BodyRollup::body() const { return static_cast<Body*>(component()); }

void BodyRollup::stepType(int delta) {
  Body* b = body();
  if (!b) return;
  // The count is added between the two remainders because the first may be negative: down from
  // STATIC, (0 - 1) % 3 is -1, then 2, which is DYNAMIC. Up from DYNAMIC, 3 % 3 leads back to
  // STATIC.
  const int next =
      ((static_cast<int>(b->type()) + delta) % BODY_TYPE_COUNT + BODY_TYPE_COUNT) % BODY_TYPE_COUNT;
  b->setType(static_cast<BodyType>(next));
  triggerValueChange(*b, "type", Value(next));
}

void BodyRollup::registerObservers() {
  Component* b = component();
  if (!b) return;
  ParamInput* input = typeInput.get();
  observe(ObjectRef(b), "type", [input](EngineObject&, std::string_view, const Value& v) {
    if (auto text = bodyTypeText(v)) input->setText(*text);
  });
}

// ---------------------------------------------------------------- AnimationRollup

AnimationRollup::AnimationRollup(KeyframeAnimation* a) : ComponentRollup("Animation", a) {
  minusButton = addRemoveButton();
  loopCheckbox = add(makeCheckbox("Loop", [this](bool on) {
    auto* anim = static_cast<KeyframeAnimation*>(component());
    // Writing the same flag back would make an empty first slot on an animation without one.
    if (anim && anim->loop(0) != on) anim->setLoop(0, on);
  }));
  if (a) loopCheckbox->setChecked(a->loop(0));
}

// ---------------------------------------------------------------- registration

void registerBehaviourRollups() {
  // The second template argument is what the builder casts the component to, unchecked at run
  // time, so it must be the class that the type constant stands for. The listener goes in as a
  // plain Component, as its roll-up only removes it.
  registerComponentRollup<EventReceiverRollup, EventReceiver>(GC_EVENT_RECEIVER_TYPE);
  registerComponentRollup<AudioRollup, AudioSource>(GC_AUDIO_SOURCE_TYPE);
  registerComponentRollup<ListenerRollup, Component>(GC_AUDIO_LISTENER_TYPE);
  registerComponentRollup<BodyRollup, Body>(GC_BODY_TYPE);
  registerComponentRollup<AnimationRollup, KeyframeAnimation>(GC_ANIMATION_TYPE);
}

}  // namespace quop
