// Capture and rebuild of the components that place, draw and sound a node: transform,
// sprite, bitmap source, event receiver, text drawer, audio source and listener, particle
// emitter and keyframe animation.
#include <cmath>

#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "persist/component_fields.h"
#include "persist/component_persist.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace bitmapsource_fields;
using namespace text_color_fields;
using namespace particle_emitter_fields;
using namespace animation_fields;
namespace {

// Turns the components that place, draw and sound a node into rebuild calls and brings them back
// from such calls. On capture, captureDrawComponent picks a persist_ function by component type,
// and the result names a recreate_ function with its arguments, the image version first and the
// game object second. On load, that function finds the game object, adds a fresh component to it
// and fills it by argument position, using the version to decide which arguments an image can
// hold. Bitmap sources, emitters and animations pass one field record instead, written and read by
// the fetchdata_ and applydata_ pairs. registerDrawRebuilds has to register the same names that
// the captures write.
constexpr double kVersion = PlutoPersist::version;

// A null object gives the text "nil", so the debug lines can describe a component that has no game
// object.
Value describe(const EngineObject* o) { return o ? Value(o->describe()) : Value("nil"); }

// An unset handler becomes a nil argument instead of being left out, so the handlers after it keep
// their positions in the call.
Value functionOrNil(const Function* f) { return f ? Value(f) : Value(); }

// --- Transform.

// The debug lines below describe objects: that text is made only when it is written, for a
// load revives thousands of them.
RebuildCall persist_transform(Transform& t) {
  if (logLevel() <= LogLevel::Debug)
    logDebug("Persist transform: ", t.describe(), " of game object ",
             describe(t.gameObject()).asText());
  // The order is a contract with recreate_transform, which reads by index: x is argument 2, scale
  // x is 5, the anchor is 8 and 9. Stored images hold these positions, so a new value belongs at
  // the end, behind a version check on the reading side.
  return {"recreate_transform",
          {kVersion, t.gameObject(), t.x(), t.y(), t.rotation(), t.scale().x, t.scale().y,
           t.zOrder(), t.anchor().x, t.anchor().y}};
}

// recreate_transform(version, go, x, y, rotation, sx, sy, zOrder, rx, ry)
Value recreate_transform(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_transform");
  // Without a game object there is nothing to attach to: the rebuild ends with an empty value and
  // no component is made. The other recreate_ functions here follow the same rule.
  if (!go) return {};
  if (logLevel() <= LogLevel::Debug)
    logDebug("Revive transform component, from game object:", go->describe());
  double version = rebuildVersion(a);
  auto* t = go->add<Transform>();
  // The setter refreshes what other components (a body above all) read of the transform.
  t->setPosition(numberOr(arg(a, 2), 0), numberOr(arg(a, 3), 0));
  // The two checks are independent steps of the image's age. An image of version 110500 passes
  // this one (110418) but not the next (110506), so it restores rotation, scale and z order while
  // the anchor stays as the new transform has it.
  if (version >= VERSION_TRANSFORM_LOOK) {
    t->setRotation(numberOr(arg(a, 4), 0));
    // The fallback is 1, not 0, since a scale of 0 would shrink the node to nothing.
    t->setScale(Vec2{numberOr(arg(a, 5), 1), numberOr(arg(a, 6), 1)});
    t->setZOrder(intOr(arg(a, 7), 0));
  }
  if (version >= VERSION_ANCHOR_AND_FUNCTIONS)
    t->setAnchor({numberOr(arg(a, 8), 0), numberOr(arg(a, 9), 0)});
  return t;
}

// --- Sprite.

RebuildCall persist_sprite(Sprite& s) {
  if (logLevel() <= LogLevel::Debug)
    logDebug("Persist sprite: ", s.describe(), " of game object ",
             describe(s.gameObject()).asText());
  // Ownership and file name travel together: the rebuild loads the file only when this sprite
  // owned its bitmap. The alignment goes out as a plain number and is cast back to the enum on
  // load.
  return {"recreate_sprite",
          {kVersion, s.gameObject(), static_cast<int>(s.alignment()), s.ownsBitmap(),
           s.bitmapFilename(), s.flags(), s.drawSize().x, s.drawSize().y, s.tiling(), s.alpha()}};
}

// recreate_sprite(version, go, alignment, bitmap_ownership, bitmap_filename, flag,
//                 draw_size_x, draw_size_y, enable_tiling, alpha)
Value recreate_sprite(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_sprite");
  if (!go) return {};
  if (logLevel() <= LogLevel::Debug)
    logDebug("Revive sprite component, from game object:", go->describe());
  double version = rebuildVersion(a);
  auto* s = go->add<Sprite>();
  // A sprite that draws another component's bitmap loads nothing of its own.
  if (boolOr(arg(a, 3), false) && arg(a, 4).isText()) s->loadBitmap(arg(a, 4).asText());
  s->setFlags(intOr(arg(a, 5), 0));
  // Older images end before these arguments, so the new sprite's own values stand. An image of
  // version 110613 restores size and tiling here but still skips the alpha below, which starts
  // with 120117.
  if (version >= VERSION_SPRITE_SIZE) {
    s->setDrawSize({numberOr(arg(a, 6), 0), numberOr(arg(a, 7), 0)});
    s->setTiling(boolOr(arg(a, 8), false));
  }
  if (version >= VERSION_SPRITE_ALPHA) s->setAlpha(numberOr(arg(a, 9), 1));
  // The stored number comes from the image, so it is read with the bounds 0 and 2 before it is
  // cast to the enum.
  s->setAlignment(static_cast<SpriteAlignment>(wholeOr(arg(a, 2), 0, 0, 2)));
  return s;
}

// --- Bitmap source.

RebuildCall persist_bitmapsource(BitmapSource& b) {
  if (logLevel() <= LogLevel::Debug)
    logDebug("Persist bitmapsource: ", b.describe(), " of game object ",
             describe(b.gameObject()).asText());
  // The fields go out as one record under names rather than as positions, so a field can be absent
  // without shifting the others.
  auto data = Table::make();
  fetchdata_bitmapsource(b, *data);
  return {"recreate_bitmapsource", {kVersion, b.gameObject(), data}};
}

// recreate_bitmapsource(version, go, objectData)
Value recreate_bitmapsource(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_bitmapsource");
  if (!go) return {};
  logDebug("Revive bitmapsource component!");
  auto* b = go->add<BitmapSource>();
  // Stands in when the image carries no record, so that applydata_bitmapsource still runs, logs
  // its warning about the missing description and applies its fallbacks. It is shared by all calls
  // and must stay empty.
  static const Table kNoFields;
  const TablePtr& data = arg(a, 2).asTable();
  return &applydata_bitmapsource(*b, rebuildVersion(a), data ? *data : kNoFields);
}

// --- Event receiver.

RebuildCall persist_eventreceiver(EventReceiver& r) {
  // The box takes arguments 2 to 5 and the five handlers 6 to 10, in the order
  // recreate_eventreceiver reads them.
  return {"recreate_eventreceiver",
          {kVersion, r.gameObject(), r.x, r.y, r.width, r.height, functionOrNil(r.mouseHandler),
           functionOrNil(r.lostFocusHandler), functionOrNil(r.hittestHandler),
           functionOrNil(r.mouseEnterHandler), functionOrNil(r.mouseLeaveHandler)}};
}

// recreate_eventreceiver(version, go, x, y, width, height, mouseHandler, lostFocusHandler,
//                        hittestHandler, mouseEnterHandler, mouseLeaveHandler)
Value recreate_eventreceiver(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_eventreceiver");
  if (!go) return {};
  logDebug("Revive event receiver component!");
  auto* r = go->add<EventReceiver>();
  // Missing numbers count as 0, so a call without its box arguments gives a receiver of no width
  // and height.
  r->setBox(numberOr(arg(a, 2), 0), numberOr(arg(a, 3), 0), numberOr(arg(a, 4), 0),
            numberOr(arg(a, 5), 0));
  r->mouseHandler = arg(a, 6).asFunction();
  r->lostFocusHandler = arg(a, 7).asFunction();
  r->hittestHandler = arg(a, 8).asFunction();
  r->mouseEnterHandler = arg(a, 9).asFunction();
  r->mouseLeaveHandler = arg(a, 10).asFunction();
  return r;
}

// --- Text drawer.

RebuildCall persist_textdrawer(TextDrawer& t) {
  // The colour travels as a record of its own, and the rebuild reads each channel by name.
  auto color = Table::make();
  R.set(*color, t.color().r);
  G.set(*color, t.color().g);
  B.set(*color, t.color().b);
  A.set(*color, t.color().a);
  return {"recreate_textdrawer",
          {kVersion, t.gameObject(), t.fontName(), t.fontSize(), t.text(), t.alignment(), color,
           pointRecord(t.offset())}};
}

// recreate_textdrawer(version, go, fontname, fontsize, text, alignment, color, offset)
Value recreate_textdrawer(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_textdrawer");
  if (!go) return {};
  auto* t = go->add<TextDrawer>();
  const std::string& font = arg(a, 2).asText();
  // A drawer captured without a font loads none; its text, alignment, colour and offset are still
  // restored. The size is read with the bounds 0 and 4096.
  if (!font.empty()) t->loadFont(font, static_cast<int>(wholeOr(arg(a, 3), 0, 0, 4096)));
  t->setText(arg(a, 4).asText());
  t->setAlignment(static_cast<int>(wholeOr(arg(a, 5), TEXT_ALIGN_LEFT, 0, 2)));
  // Two levels of fallback: with no colour record the default Color is applied as it is, while a
  // channel missing from an existing record counts as 1. A record with only r = 0.5 gives (0.5, 1,
  // 1, 1).
  Color c;
  if (const TablePtr& color = arg(a, 6).asTable()) {
    c.r = static_cast<float>(numberOr(R.raw(*color), 1));
    c.g = static_cast<float>(numberOr(G.raw(*color), 1));
    c.b = static_cast<float>(numberOr(B.raw(*color), 1));
    c.a = static_cast<float>(numberOr(A.raw(*color), 1));
  }
  t->setColor(c);
  t->setOffset(pointOr(arg(a, 7)));
  return t;
}

// --- Audio.

RebuildCall persist_audio(AudioSource& s) {
  // The type comes before the file name.
  return {"recreate_audio", {kVersion, s.gameObject(), s.audioType(), s.fileName()}};
}

// recreate_audio(version, go, audio_type, audio_filename)
Value recreate_audio(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_audio");
  if (!go) return {};
  auto* s = go->add<AudioSource>();
  const std::string& file = arg(a, 3).asText();
  // A source without a file still comes back as a component, with nothing loaded into it. A
  // missing type counts as an effect.
  if (!file.empty()) s->load(intOr(arg(a, 2), AudioSource::EFFECT), file);
  return s;
}

// A listener has no fields to restore, so the version and the game object are its whole call;
// captureDrawComponent builds that call itself instead of using a persist_ function.
Value recreate_audio_listener(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_audio_listener");
  if (!go) return {};
  return go->add<AudioListener>();
}

// --- Particle emitter.

RebuildCall persist_particle_emitter(ParticleEmitter& p) {
  auto data = Table::make();
  fetchdata_particle_emitter(p, *data);
  return {"recreate_particle_emitter", {kVersion, p.gameObject(), data}};
}

// Unlike the bitmap source, an emitter whose record is missing skips the apply step and stays as
// it was constructed.
Value recreate_particle_emitter(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_particle_emitter");
  if (!go) return {};
  auto* p = go->add<ParticleEmitter>();
  if (const TablePtr& data = arg(a, 2).asTable())
    applydata_particle_emitter(*p, rebuildVersion(a), *data);
  return p;
}

// --- Keyframe animation.

RebuildCall persist_animation(KeyframeAnimation& k) {
  auto data = Table::make();
  fetchdata_animation(k, *data);
  // FRAMES can be dereferenced here because fetchdata_animation stores a table even when slot 0
  // does not exist; the count is then 0.
  if (logLevel() <= LogLevel::Debug)
    logDebug("Animation frame count: ", FRAMES.get(*data)->length());
  return {"recreate_animation", {kVersion, k.gameObject(), data}};
}

Value recreate_animation(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_animation");
  if (!go) return {};
  logDebug("Revive animation component!");
  if (logLevel() <= LogLevel::Debug)
    logDebug("Animation's game object's user_data: ", describe(go->node()).asText());
  if (logLevel() <= LogLevel::Debug) logDebug("Animations game object: ", go->describe());
  auto* k = go->add<KeyframeAnimation>();
  // The animation is added first and filled afterwards, so one without a record still exists on
  // the game object, with no keys set from the image.
  if (const TablePtr& data = arg(a, 2).asTable()) applydata_animation(*k, rebuildVersion(a), *data);
  return k;
}

// Reverses frameRecord. A key that lacks a scale or an alpha gets scale {1, 1} and alpha 1, so it
// shows at full size and opaque instead of vanishing; time and rotation fall back to 0.
KeyframeDesc frameFrom(const Table& f) {
  KeyframeDesc k;
  k.time = numberOr(FRAME_TIME.raw(f), 0);
  k.bitmap = FRAME_BITMAP_NAME.get(f);
  Vec2 pos = pointOr(FRAME_POSITION.get(f));
  Vec2 scale = pointOr(FRAME_SCALE.get(f), {1, 1});
  k.x = pos.x;
  k.y = pos.y;
  k.rotation = numberOr(FRAME_ROTATION.raw(f), 0);
  k.sx = scale.x;
  k.sy = scale.y;
  k.alpha = numberOr(FRAME_ALPHA.raw(f), 1);
  return k;
}

// Packs the key's flat x, y and sx, sy into two point records, the form frameFrom unpacks. A field
// added to one of the two functions needs its counterpart in the other.
TablePtr frameRecord(const KeyframeDesc& k) {
  auto f = Table::make();
  FRAME_TIME.set(*f, k.time);
  FRAME_BITMAP_NAME.set(*f, k.bitmap);
  FRAME_POSITION.set(*f, pointRecord({k.x, k.y}));
  FRAME_ROTATION.set(*f, k.rotation);
  FRAME_SCALE.set(*f, pointRecord({k.sx, k.sy}));
  FRAME_ALPHA.set(*f, k.alpha);
  return f;
}

// A number field of a record, or what the component holds now.
double field(const Table& t, const Field<double>& f, double current) {
  // Lets a partial record change only what it holds: if it has a maxSpeed but no minSpeed, the
  // live minimum is written back unchanged.
  return numberOr(f.raw(t), current);
}

}  // namespace

// --- Field records.

void fetchdata_bitmapsource(const BitmapSource& b, Table& data) {
  logDebug("Fetch data bitmapsource");
  // An empty name is left out rather than stored as empty text, so on the way back the field is no
  // text and triggers the warning in applydata_bitmapsource.
  if (!b.descFilename().empty()) DESC_FILENAME.set(data, b.descFilename());
  IS_PAUSED.set(data, b.isPaused());
  BITMAPSOURCE_TYPE.set(data, static_cast<int>(b.kind()));
  // Stored in design pixels, applied times the world unit.
  double w = displayMetrics().worldUnit();
  // Dividing makes the value independent of the display. With a world unit of 2, a centre x of 30
  // is stored as 15; applied where the unit is 3, it becomes 45.
  CENTER_POINT_X.set(data, b.centerPoint().x / w);
  CENTER_POINT_Y.set(data, b.centerPoint().y / w);
}

BitmapSource& applydata_bitmapsource(BitmapSource& b, double version, const Table& data) {
  // Read raw so that an absent name can be told from a stored one.
  Value file = DESC_FILENAME.raw(data);
  logDebug("Apply data bitmapsource: ", file.textOr("nil"));
  if (!file.isText())
    logWarning(
        "WARNING: empty bitmap source component, possibly because the bitmap has been removed.");
  // Loading comes first because the steps below fall back on the pause and the centre point that
  // the source holds after it.
  b.load(file.asText());
  // Only a keyframe source takes the stored pause; others keep what their description says.
  if (wholeOr(BITMAPSOURCE_TYPE.raw(data), -1, 0, 1) ==
      static_cast<int>(BitmapSourceKind::Keyframe))
    b.setPaused(boolOr(IS_PAUSED.raw(data), b.isPaused()));
  if (version >= VERSION_CENTER_POINT) {
    double w = displayMetrics().worldUnit();
    // The fallback must be in the same measure as the stored fields, since the setter multiplies
    // by the world unit. With a unit of 2 and a live centre of 30, a missing field gives 15 and is
    // set back to 30; undivided, it would grow to 60.
    Vec2 now = b.centerPoint() / w;
    b.setCenterPointScaled(
        {field(data, CENTER_POINT_X, now.x), field(data, CENTER_POINT_Y, now.y)});
  }
  return b;
}

void fetchdata_particle_emitter(const ParticleEmitter& p, Table& data) {
  if (!p.textureFilename().empty()) FILENAME.set(data, p.textureFilename());
  PAUSED.set(data, p.isPaused());
  FREQUENCY.set(data, p.frequency());
  MAX_SPEED.set(data, p.maxSpeed());
  MIN_SPEED.set(data, p.minSpeed());
  ACCELERATION.set(data, p.acceleration());
  MAX_DIRECTION.set(data, p.maxDirection());
  MIN_DIRECTION.set(data, p.minDirection());
  MAX_ALPHA.set(data, p.maxAlpha());
  MIN_ALPHA.set(data, p.minAlpha());
  MAX_ROTATION_SPEED.set(data, p.maxRotationSpeed());
  MIN_ROTATION_SPEED.set(data, p.minRotationSpeed());
  MAX_LIFE.set(data, p.maxLife());
  MIN_LIFE.set(data, p.minLife());
  SHAPE.set(data, p.shape());
  // Sizes are stored only for the shape that uses them: a rectangle has width and height, a circle
  // edge has a radius, and other shapes store none.
  if (p.shape() == PARTICLE_SHAPE_RECT) {
    WIDTH.set(data, p.width());
    HEIGHT.set(data, p.height());
  } else if (p.shape() == PARTICLE_SHAPE_CIRCLE_EDGE) {
    RADIUS.set(data, p.radius());
  }
}

void applydata_particle_emitter(ParticleEmitter& p, double /*version*/, const Table& data) {
  if (FILENAME.raw(data).isText()) p.loadTexture(FILENAME.get(data));
  int shape = intOr(SHAPE.raw(data), p.shape());
  // The shape is set before the sizes because the branches below ask the emitter for its shape to
  // decide which sizes to read. A record without a shape keeps the live one.
  p.setShape(shape);
  if (p.shape() == PARTICLE_SHAPE_RECT) {
    p.setWidth(field(data, WIDTH, p.width()));
    p.setHeight(field(data, HEIGHT, p.height()));
  } else if (p.shape() == PARTICLE_SHAPE_CIRCLE_EDGE) {
    p.setRadius(field(data, RADIUS, p.radius()));
  }
  // From here on each missing field keeps the emitter's present value, so a record need not be
  // complete.
  p.setPaused(boolOr(PAUSED.raw(data), p.isPaused()));
  p.setFrequency(field(data, FREQUENCY, p.frequency()));
  p.setMaxSpeed(field(data, MAX_SPEED, p.maxSpeed()));
  p.setMinSpeed(field(data, MIN_SPEED, p.minSpeed()));
  p.setAcceleration(field(data, ACCELERATION, p.acceleration()));
  p.setMaxDirection(field(data, MAX_DIRECTION, p.maxDirection()));
  p.setMinDirection(field(data, MIN_DIRECTION, p.minDirection()));
  p.setMaxAlpha(field(data, MAX_ALPHA, p.maxAlpha()));
  p.setMinAlpha(field(data, MIN_ALPHA, p.minAlpha()));
  p.setMaxRotationSpeed(field(data, MAX_ROTATION_SPEED, p.maxRotationSpeed()));
  p.setMinRotationSpeed(field(data, MIN_ROTATION_SPEED, p.minRotationSpeed()));
  p.setMaxLife(field(data, MAX_LIFE, p.maxLife()));
  p.setMinLife(field(data, MIN_LIFE, p.minLife()));
}

void fetchdata_animation(const KeyframeAnimation& k, Table& data) {
  // Only slot 0 is stored; its loop flag comes back on slot 0.
  LOOP.set(data, k.loop(0));
  // The table is stored even when there is no slot 0, so readers of a fresh record find an empty
  // list instead of nothing.
  auto frames = Table::make();
  if (const KeyframeSlotDesc* slot = k.slot(0))
    for (const KeyframeDesc& key : slot->keys) frames->push(frameRecord(key));
  FRAMES.set(data, frames);
  PLAYING.set(data, k.isPlaying());
  PLAYING_SLOT.set(data, k.currentSlot());
  CURRENT_TIME.set(data, k.progress());
  ANCHOR_POSITION.set(data, pointRecord(k.anchorPosition()));
  ANCHOR_ROTATION.set(data, k.anchorRotation());
}

void applydata_animation(KeyframeAnimation& k, double /*version*/, const Table& data) {
  // Each stored frame becomes a key of slot 0, the one slot that is captured. Entries that are not
  // tables are passed over and the rest still load.
  if (const TablePtr& frames = FRAMES.get(data))
    for (const Value& f : frames->listValues())
      if (const TablePtr& frame = f.asTable()) k.setKey(0, frameFrom(*frame));
  // A missing anchor keeps the live one. The playback fields below differ: slot and time fall back
  // to 0, loop and playing to false, whatever the component held before.
  k.setAnchor(pointOr(ANCHOR_POSITION.get(data), k.anchorPosition()),
              field(data, ANCHOR_ROTATION, k.anchorRotation()));
  int slot = intOr(PLAYING_SLOT.raw(data), 0);
  k.setCurrentSlot(slot);
  k.setProgress(field(data, CURRENT_TIME, 0));
  k.setLoop(0, boolOr(LOOP.raw(data), false));
  // Playback is decided last, once keys, anchor, slot, progress and loop are in place. An
  // animation captured while not playing is stopped explicitly, which matters when the record is
  // applied to a component that is already running.
  if (boolOr(PLAYING.raw(data), false))
    k.play(slot);
  else
    k.stop();
}

// The type tag alone justifies each static_cast, so a case must name the class that reports that
// tag. Types not handled here give nullopt, which tells the caller that no call was made. A new
// component needs a case here and a matching addRebuild below.
std::optional<RebuildCall> captureDrawComponent(Component& c) {
  switch (c.type()) {
    case GC_TRANSFORM_TYPE:
      return persist_transform(static_cast<Transform&>(c));
    case GC_SPRITE_TYPE:
      return persist_sprite(static_cast<Sprite&>(c));
    case GC_BITMAPSOURCE_TYPE:
      return persist_bitmapsource(static_cast<BitmapSource&>(c));
    case GC_EVENT_RECEIVER_TYPE:
      return persist_eventreceiver(static_cast<EventReceiver&>(c));
    case GC_TEXT_DRAWER_TYPE:
      return persist_textdrawer(static_cast<TextDrawer&>(c));
    case GC_AUDIO_SOURCE_TYPE:
      return persist_audio(static_cast<AudioSource&>(c));
    case GC_AUDIO_LISTENER_TYPE:
      return RebuildCall{"recreate_audio_listener", {kVersion, c.gameObject()}};
    case GC_PARTICLE_EMITTER_TYPE:
      return persist_particle_emitter(static_cast<ParticleEmitter&>(c));
    case GC_ANIMATION_TYPE:
      return persist_animation(static_cast<KeyframeAnimation&>(c));
    default:
      return std::nullopt;
  }
}

// Each name must be spelled exactly as in the RebuildCall its persist_ function returns, because
// that text is what links a captured call to its function. Each is also paired with its own
// permanent id.
void registerDrawRebuilds() {
  addRebuild("recreate_transform", PERM_RECREATE_TRANSFORM, recreate_transform);
  addRebuild("recreate_sprite", PERM_RECREATE_SPRITE, recreate_sprite);
  addRebuild("recreate_bitmapsource", PERM_RECREATE_BITMAPSOURCE, recreate_bitmapsource);
  addRebuild("recreate_eventreceiver", PERM_RECREATE_EVENTRECEIVER, recreate_eventreceiver);
  addRebuild("recreate_textdrawer", PERM_RECREATE_TEXTDRAWER, recreate_textdrawer);
  addRebuild("recreate_audio", PERM_RECREATE_AUDIO, recreate_audio);
  addRebuild("recreate_audio_listener", PERM_RECREATE_AUDIO_LISTENER, recreate_audio_listener);
  addRebuild("recreate_particle_emitter", PERM_RECREATE_PARTICLE_EMITTER,
             recreate_particle_emitter);
  addRebuild("recreate_animation", PERM_RECREATE_ANIMATION, recreate_animation);

  // The field record functions are registered apart from the rebuilds, because they work on a
  // component that already exists instead of adding one to a game object.
  defineFetch<BitmapSource>("fetchdata_bitmapsource", PERM_FETCHDATA_BITMAPSOURCE,
                            fetchdata_bitmapsource);
  defineApply<BitmapSource>("applydata_bitmapsource", PERM_APPLYDATA_BITMAPSOURCE,
                            applydata_bitmapsource);
  defineFetch<ParticleEmitter>("fetchdata_particle_emitter", PERM_FETCHDATA_PARTICLE_EMITTER,
                               fetchdata_particle_emitter);
  defineApply<ParticleEmitter>("applydata_particle_emitter", PERM_APPLYDATA_PARTICLE_EMITTER,
                               applydata_particle_emitter);
  defineFetch<KeyframeAnimation>("fetchdata_animation", PERM_FETCHDATA_ANIMATION,
                                 fetchdata_animation);
  defineApply<KeyframeAnimation>("applydata_animation", PERM_APPLYDATA_ANIMATION,
                                 applydata_animation);
}

}  // namespace quop
