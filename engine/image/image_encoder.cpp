// Writing images: a depth-first walk that gives every record, instance and engine object
// the next shared index when it is first met and writes later meetings as references.
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/image/image_format.h"

namespace quop {
namespace {

using namespace image;

// Lets texts_ be searched with a string_view directly, so a repeated text needs no temporary
// std::string. The standard gives a string and a string_view of the same characters equal hashes.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

class Encoder {
 public:
  Encoder(const EncodeOptions& options, std::vector<uint8_t>& out) : o_(options), w_(out) {}

  bool write(const Value& v, int depth);
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  // Writes a reference or a permanent id when `key` was met before or is permanent.
  bool shortcut(const void* key, const Value& v, bool& done);
  // Must run before the value's contents are written, so that a cycle back to it finds its slot.
  // The keys are bare addresses: without keep_, a temporary could be freed and a later value at
  // the same address would become a reference to the wrong slot.
  uint32_t share(const void* key, const Value& v) {
    uint32_t slot = nextSlot_++;
    shared_.emplace(key, slot);
    keep_.push_back(v);  // a value made by a capture or saveFields must outlive the walk
    return slot;
  }
  void text(std::string_view s);
  void number(double d);
  bool entries(const std::vector<std::pair<Value, Value>>& entries, int depth);
  bool table(const Value& v, int depth);
  bool instance(const Value& v, int depth);
  bool object(const Value& v, int depth);
  bool knownClass(const ClassInfo& c);

  const EncodeOptions& o_;
  Writer w_;
  std::unordered_map<const void*, uint32_t> shared_;
  std::vector<Value> keep_;
  uint32_t nextSlot_ = 0;
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> texts_;
  // Objects whose rebuild arguments are being written at this moment.
  std::unordered_set<const EngineObject*> capturing_;
  std::string error_;
};

// Texts are numbered apart from nextSlot_; the map's size before insertion is the new index.
// Writing "a", "b", "a" gives TEXT a (0), TEXT b (1), then TEXT_REF 0.
void Encoder::text(std::string_view s) {
  auto it = texts_.find(s);
  if (it != texts_.end()) {
    w_.byte(TAG_TEXT_REF);
    w_.varint(it->second);
    return;
  }
  uint32_t index = static_cast<uint32_t>(texts_.size());
  texts_.emplace(std::string(s), index);
  w_.byte(TAG_TEXT);
  w_.varint(s.size());
  w_.bytes(s);
}

void Encoder::number(double d) {
  constexpr double kLimit = 9007199254740992.0;  // 2^53: every whole number below is exact
  // NaN fails the first test and infinities the second, so both go out as 8 raw bytes, as does
  // -0.0, whose sign an integer would lose. 3.0 becomes the integer tag and one byte, zigzag 6.
  if (d == std::floor(d) && std::fabs(d) <= kLimit && !(d == 0 && std::signbit(d))) {
    w_.byte(TAG_INTEGER);
    w_.signedVarint(static_cast<int64_t>(d));
  } else {
    w_.byte(TAG_NUMBER);
    w_.number(d);
  }
}

// Returns true on every path; `done` tells whether the value is fully written. A permanent takes
// no shared slot, so a later meeting writes its id again.
bool Encoder::shortcut(const void* key, const Value& v, bool& done) {
  done = true;
  auto it = shared_.find(key);
  if (it != shared_.end()) {
    w_.byte(TAG_REF);
    w_.varint(it->second);
    return true;
  }
  if (o_.permanents) {
    if (auto id = o_.permanents->idOf(v)) {
      w_.byte(TAG_PERMANENT);
      w_.signedVarint(*id);
      return true;
    }
  }
  done = false;
  return true;
}

bool Encoder::knownClass(const ClassInfo& c) {
  if (!o_.classes || !o_.classes->findById(c.id))
    return fail(concat("class ", c.name, " (id ", c.id, ") is not registered"));
  if (!c.factory) return fail(concat("class ", c.name, " has no factory"));
  return true;
}

bool Encoder::entries(const std::vector<std::pair<Value, Value>>& entries, int depth) {
  w_.varint(entries.size());
  for (const auto& [key, value] : entries)
    if (!write(key, depth + 1) || !write(value, depth + 1)) return false;
  return true;
}

bool Encoder::table(const Value& v, int depth) {
  const Table& t = *v.asTable();
  bool done;
  if (!shortcut(&t, v, done) || done) return true;
  // Shared before its entries: a root record whose one field "self" is itself gets slot 0, then
  // writes TAG_TABLE, count 1, the text and TAG_REF 0.
  share(&t, v);
  if (const ClassInfo* c = t.classInfo()) {
    if (!o_.classes || !o_.classes->findById(c->id))
      return fail(concat("class ", c->name, " (id ", c->id, ") is not registered"));
    w_.byte(TAG_CLASSED_TABLE);
    w_.signedVarint(c->id);
  } else {
    w_.byte(TAG_TABLE);
  }
  return entries(t.entries(), depth);
}

bool Encoder::instance(const Value& v, int depth) {
  const Instance& inst = *v.asInstance();
  bool done;
  if (!shortcut(&inst, v, done) || done) return true;
  const ClassInfo& c = inst.classInfo();
  if (!knownClass(c)) return false;
  share(&inst, v);
  if (c.hasOwnSaveStep()) {
    w_.byte(TAG_OWN_INSTANCE);
    w_.signedVarint(c.id);
    // The instance already has its slot, so a new record returned here takes the one after it.
    Value stored = c.saveStep(inst);
    keep_.push_back(stored);
    return write(stored, depth + 1);
  }
  // Only scratch: its entries are written but it gets no slot, so no reference can point to it.
  Table fields;
  inst.saveFields(fields);
  w_.byte(TAG_INSTANCE);
  w_.signedVarint(c.id);
  if (c.storedFields.empty()) return entries(fields.entries(), depth);
  std::vector<std::pair<Value, Value>> listed;
  // The class's list sets which fields are written and their order. Nil ones drop out before the
  // count: three names with one nil write a count of 2.
  for (const std::string& name : c.storedFields) {
    Value field = fields.get(Value(name));
    if (!field.isNil()) listed.emplace_back(Value(name), std::move(field));
  }
  return entries(listed, depth);
}

bool Encoder::object(const Value& v, int depth) {
  EngineObject* obj = v.asObject();
  if (!obj) {  // released: reads as nothing anyway
    w_.byte(TAG_NIL);
    return true;
  }
  // Has to come before shortcut(): obj got its slot ahead of its arguments, so shortcut() would
  // write a reference to an object whose rebuild call is still incomplete.
  if (capturing_.count(obj)) {
    if (!o_.onSelfReference)
      return fail(concat(obj->describe(), " is reachable from its own rebuild call"));
    o_.onSelfReference(*obj);
    w_.byte(TAG_NIL);
    return true;
  }
  bool done;
  if (!shortcut(obj, v, done) || done) return true;
  if (!o_.allowEngineObjects)
    return fail(concat(obj->describe(), " cannot be stored in an image of plain values"));
  if (!o_.capture) return fail(concat(obj->describe(), " cannot be stored: no capture"));
  std::optional<RebuildCall> call = o_.capture(*obj);
  // No slot was given, so meeting the object again runs the capture again.
  if (!call) {
    w_.byte(TAG_NIL);
    return true;
  }
  const RebuildRegistry::Entry* fn =
      o_.rebuilds ? o_.rebuilds->findByName(call->function) : nullptr;
  if (!fn) return fail(concat("no rebuild function named \"", call->function, "\""));
  share(obj, v);
  if (fn->id != 0) {
    w_.byte(TAG_REBUILD_ID);
    w_.signedVarint(fn->id);
  } else {
    w_.byte(TAG_REBUILD_NAME);
    text(fn->name);
  }
  capturing_.insert(obj);
  w_.varint(call->args.size());
  for (const Value& a : call->args) {
    if (!write(a, depth + 1)) return false;
  }
  capturing_.erase(obj);
  return true;
}

bool Encoder::write(const Value& v, int depth) {
  // The root is at depth 0, so a maxDepth of 2 allows three levels and fails on the fourth. This
  // also bounds the recursion.
  if (depth > o_.maxDepth) return fail(concat("values nested deeper than ", o_.maxDepth));
  switch (v.kind()) {
    case Value::Kind::Nil:
      w_.byte(TAG_NIL);
      return true;
    case Value::Kind::Boolean:
      w_.byte(v.asBool() ? TAG_TRUE : TAG_FALSE);
      return true;
    case Value::Kind::Number:
      number(v.asNumber());
      return true;
    case Value::Kind::Text:
      text(v.asText());
      return true;
    case Value::Kind::Function: {
      bool done;
      // Functions are never passed to share(), so a permanent id is the only form they can take.
      shortcut(v.asFunction(), v, done);
      if (done) return true;
      return fail(concat("function ", v.asFunction()->name, " has no permanent id"));
    }
    case Value::Kind::Table:
      return table(v, depth);
    case Value::Kind::Instance:
      return instance(v, depth);
    case Value::Kind::Object:
      return object(v, depth);
  }
  return fail("value of an unknown kind");
}

}  // namespace

ImageResult<ImageBytes> encodeImage(const Value& root, const EncodeOptions& options) {
  ImageBytes out(HEADER_SIZE, 0);
  std::memcpy(out.data(), MAGIC, sizeof MAGIC);
  putU16(out.data() + FORMAT_AT, FORMAT_VERSION);
  putU32(out.data() + VERSION_AT, options.imageVersion);
  // The encoder appends behind the zeroed header through its reference to `out`; length and
  // checksum stay 0 until seal().
  Encoder encoder(options, out);
  try {
    if (!encoder.write(root, 0)) return ImageResult<ImageBytes>::failure(encoder.error());
  } catch (const std::exception& e) {
    return ImageResult<ImageBytes>::failure(concat("capturing failed: ", e.what()));
  } catch (...) {
    return ImageResult<ImageBytes>::failure("capturing failed");
  }
  // The header's length field has 32 bits, so this must be checked before seal() narrows the size.
  if (out.size() - HEADER_SIZE > UINT32_MAX)
    return ImageResult<ImageBytes>::failure("image larger than 4 GiB");
  seal(out);
  return out;
}

}  // namespace quop
