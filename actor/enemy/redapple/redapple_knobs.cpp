/*
 * Carries the red apple's patrol settings between a PatrolKnobs struct, the byte blob of the
 * editor's component and the named fields of a record. Two tables pair field names with struct
 * members, and most loops here run over them, so blob, record and struct stay in step. A getter
 * decodes the blob on each call; a setter decodes it, changes one member and stores the whole set
 * again, also into the record of a red apple that plays. Damaged input is logged and replaced by
 * defaults or left out, so decoding and repairing always end with usable settings.
 */
#include "actor/enemy/redapple/redapple_knobs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include "actor/actor_fields.h"
#include "actor/enemy/enemy_controller.h"
#include "actor/enemy/enemy_fields.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop::actor::enemy::redapple {
namespace {

// Pairs a record field's name with the struct member it fills, so one loop can serve the blob and
// the record alike.
struct FlagKnob {
  std::string_view name;
  bool PatrolKnobs::*member;
};
struct NumberKnob {
  std::string_view name;
  double PatrolKnobs::*member;
};
// The flags in the order of their bits in the blob.
constexpr std::array<FlagKnob, 6> kFlagKnobs = {{
    {TRAP_SENSITIVE.name, &PatrolKnobs::trapSensitive},
    {COLLISION_SENSITIVE.name, &PatrolKnobs::collisionSensitive},
    {PLAYER_SENSITIVE.name, &PatrolKnobs::playerSensitive},
    {AVOID_TRAP.name, &PatrolKnobs::avoidTrap},
    {LEAP_OF_FAITH.name, &PatrolKnobs::leapOfFaith},
    {AVOID_COLLISION.name, &PatrolKnobs::avoidCollision},
}};
// The position in this table fixes the place in the blob: entry 0 starts at byte 4, entry 1 at
// byte 12. Reordering the entries would swap the two lengths in blobs already stored.
constexpr std::array<NumberKnob, 2> kNumberKnobs = {{
    {COLLISION_SIGHT_SETTING.name, &PatrolKnobs::collisionSight},
    {PATROL_SIGHT_SETTING.name, &PatrolKnobs::patrolSight},
}};
// The designer fields that are not patrol knobs, all numbers.
struct SizeField {
  std::string_view name;
  double fallback;
};
// These eight fields and the eight knobs make up the designer record; they never enter the blob.
constexpr std::array<SizeField, 8> kSizeFields = {{
    {WALK_SPEED_SETTING.name, WALK_SPEED},
    {RUN_SPEED_SETTING.name, RUN_SPEED},
    {CLIMB_SPEED_SETTING.name, CLIMB_SPEED},
    {JUMP_SPEED_SETTING.name, JUMP_SPEED},
    {ACTOR_WIDTH.name, REDAPPLE_WIDTH},
    {ACTOR_HEIGHT.name, REDAPPLE_HEIGHT},
    {BASE_COLL_OFFSET_X.name, REDAPPLE_COLLISION_OFFSET_X},
    {BASE_COLL_OFFSET_Y.name, REDAPPLE_COLLISION_OFFSET_Y},
}};
constexpr uint8_t kMagic0 = 'R', kMagic1 = 'A';
// Bits 6 and 7, the ones the six flags leave free. A seventh entry in kFlagKnobs would use bit 6,
// and decoding would refuse it until this mask shrinks.
constexpr uint8_t kUnusedFlagBits = 0xC0;

// Shifting writes the lowest byte first whatever the machine's own byte order. For 1.0, whose bits
// are 0x3FF0000000000000, it appends six zero bytes, then 0xF0 and 0x3F.
void putDouble(std::vector<uint8_t>& out, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

double getDouble(std::span<const uint8_t> in, size_t at) {
  uint64_t bits = 0;
  // Each byte is widened before the shift, since a plain int could not take shifts of up to 56
  // bits. There is no bounds check: the caller must make sure that eight bytes follow `at`.
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[at + i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

bool isFlagValue(const Value& v) { return v.isBool() || v.isNumber(); }
// Refuses NaN and the infinities but lets negative numbers pass; redapple_fetchdata raises those
// to 0 itself.
bool isNumberValue(const Value& v) { return v.isNumber() && std::isfinite(v.asNumber()); }

void keptOwn(std::string_view name, const Value& v) {
  logWarning("redapple_fetchdata: ", name, " holds ", v.toString(),
             "; the component keeps its own");
}

// Gives a whole default set, so a blob that fails halfway through never leaves some knobs read and
// others not.
PatrolKnobs damaged(const std::string& why) {
  logWarning("Red apple: its stored settings ", why, "; it plays with the default settings");
  return {};
}

}  // namespace

// Writes 3 header bytes, 1 flag byte, two 8-byte numbers and a closing 0, which makes the 21 of
// KNOB_BLOB_SIZE. The numbers are not checked here, and a negative or non-finite one would make
// decodeKnobs drop the entire blob, so callers must pass clean lengths.
std::vector<uint8_t> encodeKnobs(const PatrolKnobs& knobs) {
  std::vector<uint8_t> out{kMagic0, kMagic1, KNOB_BLOB_VERSION};
  uint8_t flags = 0;
  // Entry i sets bit i: with all six flags on the byte is 0x3F, with only the first and third on
  // it is 0x05.
  for (size_t i = 0; i < kFlagKnobs.size(); ++i)
    if (knobs.*kFlagKnobs[i].member) flags |= static_cast<uint8_t>(1u << i);
  out.push_back(flags);
  for (const NumberKnob& k : kNumberKnobs) putDouble(out, knobs.*k.member);
  out.push_back(0);
  return out;
}

PatrolKnobs decodeKnobs(std::span<const uint8_t> blob) {
  if (blob.empty()) return {};
  // The size test comes first because the magic and version bytes are indexed right after it.
  if (blob.size() < 3 || blob[0] != kMagic0 || blob[1] != kMagic1)
    return damaged("are not a red apple's (" + std::to_string(blob.size()) + " bytes)");
  // Tested before the full length, so a shorter blob of another layout is reported by its version
  // and not as cut short.
  if (blob[2] != KNOB_BLOB_VERSION)
    return damaged("have layout " + std::to_string(blob[2]) + ", which this game does not know");
  // From here on bytes 0 to 20 exist, which the flag byte and both getDouble calls rely on.
  if (blob.size() < KNOB_BLOB_SIZE)
    return damaged("are cut short (" + std::to_string(blob.size()) + " of " +
                   std::to_string(KNOB_BLOB_SIZE) + " bytes)");
  if (blob[3] & kUnusedFlagBits) return damaged("set flags that do not exist");
  PatrolKnobs knobs;
  for (size_t i = 0; i < kFlagKnobs.size(); ++i) knobs.*kFlagKnobs[i].member = blob[3] & (1u << i);
  for (size_t i = 0; i < kNumberKnobs.size(); ++i) {
    double v = getDouble(blob, 4 + 8 * i);
    // One bad number rejects everything, the flags already read included.
    if (!std::isfinite(v) || v < 0)
      return damaged(std::string("hold ") + std::to_string(v) + " for " +
                     std::string(kNumberKnobs[i].name));
    knobs.*kNumberKnobs[i].member = v;
  }
  // Extra bytes only cause a log line; the knobs read before them still count. Byte 20 is not
  // looked at, so its value does not matter.
  if (blob.size() > KNOB_BLOB_SIZE)
    logWarning("Red apple: ", blob.size() - KNOB_BLOB_SIZE,
               " bytes after its stored settings are ignored");
  return knobs;
}

TablePtr designerRecord() {
  auto record = Table::make();
  writeKnobs(*record, PatrolKnobs{});
  for (const SizeField& f : kSizeFields) record->set(f.name, f.fallback);
  return record;
}

// Starts from the defaults and hands each one to the lookup as its fallback, so a bad field costs
// only that one knob.
PatrolKnobs knobsOf(const Table& record) {
  PatrolKnobs knobs;
  for (const FlagKnob& k : kFlagKnobs) knobs.*k.member = knobFlag(record, k.name, knobs.*k.member);
  for (const NumberKnob& k : kNumberKnobs)
    knobs.*k.member = knobNumber(record, k.name, knobs.*k.member);
  return knobs;
}

void writeKnobs(Table& record, const PatrolKnobs& knobs) {
  // In the order the designer sees them: the three tests, the two reaches, the reactions.
  TRAP_SENSITIVE.set(record, knobs.trapSensitive);
  COLLISION_SENSITIVE.set(record, knobs.collisionSensitive);
  PLAYER_SENSITIVE.set(record, knobs.playerSensitive);
  COLLISION_SIGHT_SETTING.set(record, knobs.collisionSight);
  PATROL_SIGHT_SETTING.set(record, knobs.patrolSight);
  AVOID_TRAP.set(record, knobs.avoidTrap);
  LEAP_OF_FAITH.set(record, knobs.leapOfFaith);
  AVOID_COLLISION.set(record, knobs.avoidCollision);
}

// Works on the record in place and leaves fitting values alone, so a second run changes nothing. A
// number in a flag field fits and is not turned into a bool.
void repairDesignerFields(Table& record) {
  const PatrolKnobs defaults;
  auto repair = [&record](std::string_view name, Value fallback, bool (*fits)(const Value&)) {
    Value v = record.get(name);
    if (fits(v)) return;
    // Logged before the record is changed, while the old value and the fallback, which is moved
    // away below, can both still be printed.
    logWarning("Red apple: its field ", name, " holds ", v.toString(), "; ", fallback.toString(),
               " is used");
    record.set(name, std::move(fallback));
  };
  for (const FlagKnob& k : kFlagKnobs) repair(k.name, defaults.*k.member, &isFlagValue);
  for (const NumberKnob& k : kNumberKnobs) repair(k.name, defaults.*k.member, &isNumberValue);
  for (const SizeField& f : kSizeFields) repair(f.name, f.fallback, &isNumberValue);
}

// Accepts a null object, which is logged as "nothing". Callers must test the result before using
// it.
UserComponent* newRedAppleOf(const GameObject* go, const char* caller) {
  auto* comp = go ? dynamic_cast<UserComponent*>(go->find(GAMEPLAY_NEW_REDAPPLE_TYPE)) : nullptr;
  if (!comp)
    logWarning(caller, ": ", go ? go->describe() : std::string("nothing"),
               " carries no editor red apple");
  return comp;
}

}  // namespace quop::actor::enemy::redapple

namespace quop {
namespace {

using actor::enemy::redapple::PatrolKnobs;
namespace ra = actor::enemy::redapple;

// Into the blob, and into the record of a red apple that plays, which its patrol reads.
void storeKnobs(UserComponent& comp, const PatrolKnobs& knobs) {
  comp.setBlob(ra::encodeKnobs(knobs));
  Table& record = *comp.extraData();
  // One field stands for all of them, since designerRecord sets them together. Without this test
  // the knob fields would be added to a record that does not hold them.
  if (actor::enemy::TRAP_SENSITIVE.in(record)) ra::writeKnobs(record, knobs);
}

// Decodes the blob anew on each call and keeps no copy, so a changed blob shows at once; a damaged
// one is logged at each read.
template <class T>
T readKnob(const GameObject* go, T PatrolKnobs::*member, const char* caller) {
  UserComponent* comp = ra::newRedAppleOf(go, caller);
  return comp ? ra::decodeKnobs(comp->blob()).*member : PatrolKnobs{}.*member;
}

template <class T>
void writeKnob(GameObject* go, T PatrolKnobs::*member, T value, const char* caller) {
  UserComponent* comp = ra::newRedAppleOf(go, caller);
  if (!comp) return;
  // The blob is replaced as a whole, so the other seven knobs must be read first to survive. If
  // the old blob is damaged they come back as defaults, and the store then makes those permanent.
  PatrolKnobs knobs = ra::decodeKnobs(comp->blob());
  knobs.*member = value;
  storeKnobs(*comp, knobs);
}

void writeLength(GameObject* go, double PatrolKnobs::*member, double length, const char* caller) {
  // Must come before the sign test: NaN compares false with 0 and would slip through it. Negative
  // infinity is refused here too and does not become 0.
  if (!std::isfinite(length)) {
    logWarning(caller, ": ", length, " is no length; the knob stays as it is");
    return;
  }
  if (length < 0) {
    logWarning(caller, ": ", length, " is below 0; 0 is used");
    length = 0;
  }
  writeKnob(go, member, length, caller);
}

}  // namespace

// The getters differ only in the member they pick and the name they give for the log.
bool redapple_get_avoidcollision(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::avoidCollision, "redapple_get_avoidcollision");
}
bool redapple_get_avoidtrap(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::avoidTrap, "redapple_get_avoidtrap");
}
bool redapple_get_leapoffaith(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::leapOfFaith, "redapple_get_leapoffaith");
}
bool redapple_get_trapsensitive(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::trapSensitive, "redapple_get_trapsensitive");
}
bool redapple_get_playersensitive(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::playerSensitive, "redapple_get_playersensitive");
}
bool redapple_get_collisionsensitive(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::collisionSensitive, "redapple_get_collisionsensitive");
}
double redapple_get_collisionsight(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::collisionSight, "redapple_get_collisionsight");
}
double redapple_get_patrolsight(const GameObject* go) {
  return readKnob(go, &PatrolKnobs::patrolSight, "redapple_get_patrolsight");
}

// Flags need no range check, so these setters go straight to writeKnob.
void redapple_set_avoidcollision(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::avoidCollision, on, "redapple_set_avoidcollision");
}
void redapple_set_avoidtrap(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::avoidTrap, on, "redapple_set_avoidtrap");
}
void redapple_set_leapoffaith(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::leapOfFaith, on, "redapple_set_leapoffaith");
}
void redapple_set_trapsensitive(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::trapSensitive, on, "redapple_set_trapsensitive");
}
void redapple_set_playersensitive(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::playerSensitive, on, "redapple_set_playersensitive");
}
void redapple_set_collisionsensitive(GameObject* go, bool on) {
  writeKnob(go, &PatrolKnobs::collisionSensitive, on, "redapple_set_collisionsensitive");
}
// The two lengths pass through writeLength, because a negative or non-finite number in the blob
// would make decodeKnobs discard all eight knobs.
void redapple_set_collisionsight(GameObject* go, double length) {
  writeLength(go, &PatrolKnobs::collisionSight, length, "redapple_set_collisionsight");
}
void redapple_set_patrolsight(GameObject* go, double length) {
  writeLength(go, &PatrolKnobs::patrolSight, length, "redapple_set_patrolsight");
}

void redapple_fetchdata(UserComponent* comp, const TablePtr& record) {
  if (!comp || comp->type() != GAMEPLAY_NEW_REDAPPLE_TYPE) {
    logWarning("redapple_fetchdata: ", comp ? comp->describe() : std::string("nothing"),
               " is no editor red apple; nothing is copied");
    return;
  }
  if (!record) {
    logWarning("redapple_fetchdata: no record to copy from; the knobs stay as they are");
    return;
  }
  // Starting from the stored knobs is what keeps those the record lacks.
  PatrolKnobs knobs = ra::decodeKnobs(comp->blob());
  // A number counts as on unless it is 0, so 2 gives true. A missing field is skipped silently,
  // while one of the wrong kind is logged.
  for (const ra::FlagKnob& k : ra::kFlagKnobs) {
    Value v = record->get(k.name);
    if (ra::isFlagValue(v))
      knobs.*k.member = v.isBool() ? v.asBool() : v.asNumber() != 0;
    else if (!v.isNil())
      ra::keptOwn(k.name, v);
  }
  // A negative length becomes 0 without a log line: -5 is stored as 0, and 120 stays 120.
  for (const ra::NumberKnob& k : ra::kNumberKnobs) {
    Value v = record->get(k.name);
    if (ra::isNumberValue(v))
      knobs.*k.member = std::max(0.0, v.asNumber());
    else if (!v.isNil())
      ra::keptOwn(k.name, v);
  }
  // Stored once after both loops, so blob and playing record receive the complete set together.
  storeKnobs(*comp, knobs);
}

}  // namespace quop
