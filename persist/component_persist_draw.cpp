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
#include "persist/component_persist.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

constexpr double kVersion = PlutoPersist::version;

Value describe(const EngineObject* o) { return o ? Value(o->describe()) : Value("nil"); }

Value functionOrNil(const Function* f) { return f ? Value(f) : Value(); }

// --- Transform.

RebuildCall persist_transform(Transform& t) {
  logDebug("Persist transform: ", t.describe(), " of game object ",
           describe(t.gameObject()).asText());
  return {"recreate_transform",
          {kVersion, t.gameObject(), t.x(), t.y(), t.rotation(), t.scale().x, t.scale().y,
           t.zOrder(), t.anchor().x, t.anchor().y}};
}

// recreate_transform(version, go, x, y, rotation, sx, sy, zOrder, rx, ry)
Value recreate_transform(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_transform");
  if (!go) return {};
  logDebug("Revive transform component, from game object:", go->describe());
  double version = rebuildVersion(a);
  auto* t = go->add<Transform>();
  // The setter refreshes what other components (a body above all) read of the transform.
  t->setPosition(numberOr(arg(a, 2), 0), numberOr(arg(a, 3), 0));
  if (version >= VERSION_TRANSFORM_LOOK) {
    t->setRotation(numberOr(arg(a, 4), 0));
    t->setScale(Vec2{numberOr(arg(a, 5), 1), numberOr(arg(a, 6), 1)});
    t->setZOrder(intOr(arg(a, 7), 0));
  }
  if (version >= VERSION_ANCHOR_AND_FUNCTIONS)
    t->setAnchor({numberOr(arg(a, 8), 0), numberOr(arg(a, 9), 0)});
  return t;
}

// --- Sprite.

RebuildCall persist_sprite(Sprite& s) {
  logDebug("Persist sprite: ", s.describe(), " of game object ", describe(s.gameObject()).asText());
  return {"recreate_sprite",
          {kVersion, s.gameObject(), static_cast<int>(s.alignment()), s.ownsBitmap(),
           s.bitmapFilename(), s.flags(), s.drawSize().x, s.drawSize().y, s.tiling(), s.alpha()}};
}

// recreate_sprite(version, go, alignment, bitmap_ownership, bitmap_filename, flag,
//                 draw_size_x, draw_size_y, enable_tiling, alpha)
Value recreate_sprite(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_sprite");
  if (!go) return {};
  logDebug("Revive sprite component, from game object:", go->describe());
  double version = rebuildVersion(a);
  auto* s = go->add<Sprite>();
  // A sprite that draws another component's bitmap loads nothing of its own.
  if (boolOr(arg(a, 3), false) && arg(a, 4).isText()) s->loadBitmap(arg(a, 4).asText());
  s->setFlags(intOr(arg(a, 5), 0));
  if (version >= VERSION_SPRITE_SIZE) {
    s->setDrawSize({numberOr(arg(a, 6), 0), numberOr(arg(a, 7), 0)});
    s->setTiling(boolOr(arg(a, 8), false));
  }
  if (version >= VERSION_SPRITE_ALPHA) s->setAlpha(numberOr(arg(a, 9), 1));
  s->setAlignment(static_cast<SpriteAlignment>(wholeOr(arg(a, 2), 0, 0, 2)));
  return s;
}

// --- Bitmap source.

RebuildCall persist_bitmapsource(BitmapSource& b) {
  logDebug("Persist bitmapsource: ", b.describe(), " of game object ",
           describe(b.gameObject()).asText());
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
  static const Table kNoFields;
  const TablePtr& data = arg(a, 2).asTable();
  return &applydata_bitmapsource(*b, rebuildVersion(a), data ? *data : kNoFields);
}

// --- Event receiver.

RebuildCall persist_eventreceiver(EventReceiver& r) {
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
  auto color = Table::make();
  color->set("r", t.color().r);
  color->set("g", t.color().g);
  color->set("b", t.color().b);
  color->set("a", t.color().a);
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
  if (!font.empty()) t->loadFont(font, static_cast<int>(wholeOr(arg(a, 3), 0, 0, 4096)));
  t->setText(arg(a, 4).asText());
  t->setAlignment(static_cast<int>(wholeOr(arg(a, 5), TEXT_ALIGN_LEFT, 0, 2)));
  Color c;
  if (const TablePtr& color = arg(a, 6).asTable()) {
    c.r = static_cast<float>(numberOr(color->get("r"), 1));
    c.g = static_cast<float>(numberOr(color->get("g"), 1));
    c.b = static_cast<float>(numberOr(color->get("b"), 1));
    c.a = static_cast<float>(numberOr(color->get("a"), 1));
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
  if (!file.empty()) s->load(intOr(arg(a, 2), AudioSource::EFFECT), file);
  return s;
}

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
  logDebug("Animation frame count: ", data->getTable("frames")->length());
  return {"recreate_animation", {kVersion, k.gameObject(), data}};
}

Value recreate_animation(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_animation");
  if (!go) return {};
  logDebug("Revive animation component!");
  logDebug("Animation's game object's user_data: ", describe(go->node()).asText());
  logDebug("Animations game object: ", go->describe());
  auto* k = go->add<KeyframeAnimation>();
  if (const TablePtr& data = arg(a, 2).asTable()) applydata_animation(*k, rebuildVersion(a), *data);
  return k;
}

KeyframeDesc frameFrom(const Table& f) {
  KeyframeDesc k;
  k.time = numberOr(f.get("time"), 0);
  k.bitmap = f.getText("bitmap_name");
  Vec2 pos = pointOr(f.get("position"));
  Vec2 scale = pointOr(f.get("scale"), {1, 1});
  k.x = pos.x;
  k.y = pos.y;
  k.rotation = numberOr(f.get("rotation"), 0);
  k.sx = scale.x;
  k.sy = scale.y;
  k.alpha = numberOr(f.get("alpha"), 1);
  return k;
}

TablePtr frameRecord(const KeyframeDesc& k) {
  auto f = Table::make();
  f->set("time", k.time);
  f->set("bitmap_name", k.bitmap);
  f->set("position", pointRecord({k.x, k.y}));
  f->set("rotation", k.rotation);
  f->set("scale", pointRecord({k.sx, k.sy}));
  f->set("alpha", k.alpha);
  return f;
}

// A number field of a record, or what the component holds now.
double field(const Table& t, std::string_view name, double current) {
  return numberOr(t.get(Value(name)), current);
}

}  // namespace

// --- Field records.

void fetchdata_bitmapsource(const BitmapSource& b, Table& data) {
  logDebug("Fetch data bitmapsource");
  if (!b.descFilename().empty()) data.set("descFilename", b.descFilename());
  data.set("isPaused", b.isPaused());
  data.set("bitmapsource_type", static_cast<int>(b.kind()));
  // Stored in design pixels, applied times the world unit.
  double w = displayMetrics().worldUnit();
  data.set("center_point_x", b.centerPoint().x / w);
  data.set("center_point_y", b.centerPoint().y / w);
}

BitmapSource& applydata_bitmapsource(BitmapSource& b, double version, const Table& data) {
  Value file = data.get("descFilename");
  logDebug("Apply data bitmapsource: ", file.textOr("nil"));
  if (!file.isText())
    logWarning(
        "WARNING: empty bitmap source component, possibly because the bitmap has been removed.");
  b.load(file.asText());
  // Only a keyframe source takes the stored pause; others keep what their description says.
  if (wholeOr(data.get("bitmapsource_type"), -1, 0, 1) ==
      static_cast<int>(BitmapSourceKind::Keyframe))
    b.setPaused(boolOr(data.get("isPaused"), b.isPaused()));
  if (version >= VERSION_CENTER_POINT) {
    double w = displayMetrics().worldUnit();
    Vec2 now = b.centerPoint() / w;
    b.setCenterPointScaled(
        {field(data, "center_point_x", now.x), field(data, "center_point_y", now.y)});
  }
  return b;
}

void fetchdata_particle_emitter(const ParticleEmitter& p, Table& data) {
  if (!p.textureFilename().empty()) data.set("filename", p.textureFilename());
  data.set("paused", p.isPaused());
  data.set("frequency", p.frequency());
  data.set("maxSpeed", p.maxSpeed());
  data.set("minSpeed", p.minSpeed());
  data.set("acceleration", p.acceleration());
  data.set("maxDirection", p.maxDirection());
  data.set("minDirection", p.minDirection());
  data.set("maxAlpha", p.maxAlpha());
  data.set("minAlpha", p.minAlpha());
  data.set("maxRotationSpeed", p.maxRotationSpeed());
  data.set("minRotationSpeed", p.minRotationSpeed());
  data.set("maxLife", p.maxLife());
  data.set("minLife", p.minLife());
  data.set("shape", p.shape());
  if (p.shape() == PARTICLE_SHAPE_RECT) {
    data.set("width", p.width());
    data.set("height", p.height());
  } else if (p.shape() == PARTICLE_SHAPE_CIRCLE_EDGE) {
    data.set("radius", p.radius());
  }
}

void applydata_particle_emitter(ParticleEmitter& p, double /*version*/, const Table& data) {
  if (data.get("filename").isText()) p.loadTexture(data.getText("filename"));
  int shape = intOr(data.get("shape"), p.shape());
  p.setShape(shape);
  if (p.shape() == PARTICLE_SHAPE_RECT) {
    p.setWidth(field(data, "width", p.width()));
    p.setHeight(field(data, "height", p.height()));
  } else if (p.shape() == PARTICLE_SHAPE_CIRCLE_EDGE) {
    p.setRadius(field(data, "radius", p.radius()));
  }
  p.setPaused(boolOr(data.get("paused"), p.isPaused()));
  p.setFrequency(field(data, "frequency", p.frequency()));
  p.setMaxSpeed(field(data, "maxSpeed", p.maxSpeed()));
  p.setMinSpeed(field(data, "minSpeed", p.minSpeed()));
  p.setAcceleration(field(data, "acceleration", p.acceleration()));
  p.setMaxDirection(field(data, "maxDirection", p.maxDirection()));
  p.setMinDirection(field(data, "minDirection", p.minDirection()));
  p.setMaxAlpha(field(data, "maxAlpha", p.maxAlpha()));
  p.setMinAlpha(field(data, "minAlpha", p.minAlpha()));
  p.setMaxRotationSpeed(field(data, "maxRotationSpeed", p.maxRotationSpeed()));
  p.setMinRotationSpeed(field(data, "minRotationSpeed", p.minRotationSpeed()));
  p.setMaxLife(field(data, "maxLife", p.maxLife()));
  p.setMinLife(field(data, "minLife", p.minLife()));
}

void fetchdata_animation(const KeyframeAnimation& k, Table& data) {
  // Only slot 0 is stored; its loop flag comes back on slot 0.
  data.set("loop", k.loop(0));
  auto frames = Table::make();
  if (const KeyframeSlotDesc* slot = k.slot(0))
    for (const KeyframeDesc& key : slot->keys) frames->push(frameRecord(key));
  data.set("frames", frames);
  data.set("playing", k.isPlaying());
  data.set("playing_slot", k.currentSlot());
  data.set("current_time", k.progress());
  data.set("anchor_position", pointRecord(k.anchorPosition()));
  data.set("anchor_rotation", k.anchorRotation());
}

void applydata_animation(KeyframeAnimation& k, double /*version*/, const Table& data) {
  if (const TablePtr& frames = data.getTable("frames"))
    for (const Value& f : frames->listValues())
      if (const TablePtr& frame = f.asTable()) k.setKey(0, frameFrom(*frame));
  k.setAnchor(pointOr(data.get("anchor_position"), k.anchorPosition()),
              field(data, "anchor_rotation", k.anchorRotation()));
  int slot = intOr(data.get("playing_slot"), 0);
  k.setCurrentSlot(slot);
  k.setProgress(field(data, "current_time", 0));
  k.setLoop(0, boolOr(data.get("loop"), false));
  if (boolOr(data.get("playing"), false))
    k.play(slot);
  else
    k.stop();
}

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
