// Reading images. The same reader runs twice: first over the bytes alone, checking every
// length, index and id and making nothing, then (only when that passed) making the
// values and running the rebuild calls. So hostile bytes never reach a factory, a field
// loader or a rebuild function.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/image/image_format.h"

namespace quop {
namespace {

using namespace image;

// What the checking pass keeps of a value: just what the checks of record keys need.
struct Shape {
  enum Kind : uint8_t { NIL, NOT_A_NUMBER, OTHER } kind = NIL;
};
// These overloads let entries() make the same key checks in both passes, on a Shape or on a real
// Value.
inline bool isNil(const Shape& s) { return s.kind == Shape::NIL; }
inline bool isNotANumber(const Shape& s) { return s.kind == Shape::NOT_A_NUMBER; }
inline bool isNil(const Value& v) { return v.isNil(); }
inline bool isNotANumber(const Value& v) { return v.isNumber() && std::isnan(v.asNumber()); }
constexpr Shape kSomething{Shape::OTHER};

// One recursive reader for both passes: with kBuild false it yields Shapes and makes nothing, with
// kBuild true it yields Values. read() takes a tag and hands compound values to table(),
// instance() or rebuild(), which call read() again for their parts. Both passes must consume the
// same bytes and number texts and shared values alike, so a change to the layout belongs in the
// common code, not under one kBuild branch. The input bytes must outlive the decoder, which keeps
// pointers into them.
template <bool kBuild>
class Decoder {
 public:
  using Out = std::conditional_t<kBuild, Value, Shape>;

  Decoder(std::span<const uint8_t> payload, const DecodeOptions& options, DecodedImage& image)
      : begin_(payload.data()),
        p_(payload.data()),
        end_(payload.data() + payload.size()),
        o_(options),
        image_(image) {}

  bool read(Out& out, int depth);
  bool atEnd() const { return p_ == end_; }
  // How many texts, shared values and rebuild calls were read.
  size_t textCount() const { return texts_.size(); }
  // Counted from pending_, because slots_ stays empty in the checking pass.
  size_t slotCount() const { return pending_.size(); }
  size_t rebuildCount() const { return rebuilds_; }
  // Room for what the checking pass counted, so that the building pass does not grow.
  void reserveFor(const Decoder<false>& check) {
    texts_.reserve(check.textCount());
    pending_.reserve(check.slotCount());
    if constexpr (kBuild) {
      slots_.reserve(check.slotCount());
      image_.arena.reserve(check.rebuildCount());
    }
  }
  // Counted from the start of the whole image, header included, so that error texts give positions
  // in the file.
  size_t offset() const { return HEADER_SIZE + static_cast<size_t>(p_ - begin_); }
  const std::string& error() const { return error_; }
  // Empties every record this load made, so that cycles among them free.
  void abandon() {
    // Records can refer to each other in a ring, and dropping slots_ alone would leave such a ring
    // holding itself. Emptying each record first breaks it.
    for (const Value& v : slots_) {
      if (const TablePtr& t = v.asTable()) t->clear();
      if (const InstancePtr& i = v.asInstance()) i->clearFields();
    }
    for (const TablePtr& t : fieldRecords_) t->clear();
    fieldRecords_.clear();
    slots_.clear();
  }

 private:
  // Kept out of line, so that the reading paths stay small.
  [[gnu::cold, gnu::noinline]] bool fail(std::string_view message) {
    // Only the first message is kept, since it comes from the place where reading went wrong. It
    // is never empty, which decodeImage() relies on.
    if (error_.empty()) error_ = concat(message, " (at byte ", offset(), ")");
    return false;
  }
  template <class... A>
  [[gnu::cold, gnu::noinline]] bool failWith(const A&... parts) {
    return fail(concat(parts...));
  }
  bool byte(uint8_t& b) {
    if (p_ == end_) return fail("image ends inside a value");
    b = *p_++;
    return true;
  }
  bool varint(uint64_t& v) {
    // A byte below 0x80 is the whole number. At the end of the input the long path is taken, and
    // its byte() reports the error.
    if (p_ != end_ && *p_ < 0x80) {  // most numbers, indexes and counts are one byte
      v = *p_++;
      return true;
    }
    return longVarint(v);
  }
  // Seven bits per byte, lowest first, with the high bit set when more follow: 0xAC 0x02 gives 44
  // + 2 * 128 = 300.
  bool longVarint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!byte(b)) return false;
      // Nine bytes have filled 63 bits, so the tenth may add just one; anything above 1 would
      // overflow or run on.
      if (shift == 63 && b > 1) return fail("number too large");
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return fail("number too large");
  }
  bool signedVarint(int64_t& v) {
    uint64_t u;
    if (!varint(u)) return false;
    v = unzigzag(u);
    return true;
  }
  // A count of items of at least `minBytes` each: never more than the bytes left allow.
  bool count(uint64_t& n, size_t minBytes) {
    if (!varint(n)) return false;
    // Divides the bytes left instead of multiplying n, which could wrap around. With 10 bytes left
    // and items of at least 2 bytes, 5 pass and 6 are refused.
    if (n > static_cast<uint64_t>(end_ - p_) / minBytes) return fail("count larger than the image");
    return true;
  }
  bool text(std::string_view& s) {
    uint64_t n;
    if (!count(n, 1)) return false;
    s = std::string_view(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    // Each text written out gets the next index, names of rebuild functions included, and
    // textRef() counts on that order.
    texts_.push_back(s);
    return true;
  }
  bool textRef(std::string_view& s) {
    uint64_t i;
    if (!varint(i)) return false;
    if (i >= texts_.size()) return failWith("text ", i, " not defined yet");
    s = texts_[i];
    return true;
  }
  const ClassInfo* classById(bool ownSaveStep) {
    int64_t id;
    if (!signedVarint(id)) return nullptr;
    const ClassInfo* c = o_.classes ? o_.classes->findById(id) : nullptr;
    if (!c) return failWith("unknown class id ", id), nullptr;
    if (!c->factory) return failWith("class ", c->name, " cannot be made"), nullptr;
    // The two instance tags have different layouts, so the tag must agree with how the class
    // stores itself now.
    if (c->hasOwnSaveStep() != ownSaveStep)
      return failWith("class ", c->name, " is stored another way"), nullptr;
    return c;
  }
  // Sets a made value in the second pass, "something" in the first.
  template <class Make>
  static void put(Out& out, Make&& make) {
    // The checking pass never calls `make`, so callers may use slots_ in it even though that is
    // empty then.
    if constexpr (kBuild)
      out = make();
    else
      out = kSomething;
  }
  size_t newSlot(const Out& v, bool pending) {
    // pending_ grows in both passes and slots_ only in the second, so an index means the same
    // value in each.
    if constexpr (kBuild) slots_.push_back(v);
    pending_.push_back(pending ? 1 : 0);
    return pending_.size() - 1;
  }
  bool entries(Table* into, int depth);
  bool table(Out& out, int depth, bool classed);
  bool instance(Out& out, int depth, bool ownSaveStep);
  bool rebuild(Out& out, int depth, bool byName);
  InstancePtr make(const ClassInfo& c);

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  const DecodeOptions& o_;
  DecodedImage& image_;
  std::vector<std::string_view> texts_;
  std::vector<uint8_t> pending_;        // per shared value: an engine object still being rebuilt
  std::vector<Value> slots_;            // the shared values (second pass only)
  std::vector<TablePtr> fieldRecords_;  // the instances' records, which are not shared
  size_t rebuilds_ = 0;
  std::string error_;
};

template <bool kBuild>
bool Decoder<kBuild>::entries(Table* into, int depth) {
  uint64_t n;
  // An entry takes at least two bytes, one for the key and one for the value.
  if (!count(n, 2)) return false;
  if constexpr (kBuild) into->reserve(n);  // bounded by the bytes left
  for (uint64_t i = 0; i < n; ++i) {
    Out key, value;
    if (!read(key, depth + 1)) return false;
    // Checked before the value is read, so the error position lies just behind the bad key.
    if (isNil(key)) return fail("record key is nothing");
    if (isNotANumber(key)) return fail("record key is not a number");
    if (!read(value, depth + 1)) return false;
    if constexpr (kBuild) into->set(std::move(key), std::move(value));
  }
  return true;
}

// Reads a plain record, or one tagged with a class. A classed record needs only a known class id,
// not a factory, because it stays a table and just carries the class info.
template <bool kBuild>
bool Decoder<kBuild>::table(Out& out, int depth, bool classed) {
  const ClassInfo* c = nullptr;
  if (classed) {
    int64_t id;
    if (!signedVarint(id)) return false;
    c = o_.classes ? o_.classes->findById(id) : nullptr;
    if (!c) return failWith("unknown class id ", id);
  }
  Table* t = nullptr;
  if constexpr (kBuild) {
    TablePtr made = Table::make();
    image_.graph.watch(made);
    t = made.get();
    t->setClassInfo(c);
    out = std::move(made);
  } else {
    out = kSomething;
  }
  // The slot is taken before the entries are read, so a record can contain itself. A table inside
  // the root table gets slot 1 and can refer back to the root as 0.
  newSlot(out, false);
  return entries(t, depth);
}

// Runs in the building pass only. It checks what the factory returned, because the fields that
// follow are meant for exactly this class.
template <bool kBuild>
InstancePtr Decoder<kBuild>::make(const ClassInfo& c) {
  InstancePtr inst = c.factory();
  if (!inst || inst->classInfo().id != c.id) {
    failWith("the factory of class ", c.name, " made no instance of it");
    return nullptr;
  }
  return inst;
}

// Makes the instance and gives it a slot first, then reads its contents, which may refer back to
// it. Such a reference yields the instance before its fields are loaded.
template <bool kBuild>
bool Decoder<kBuild>::instance(Out& out, int depth, bool ownSaveStep) {
  const ClassInfo* c = classById(ownSaveStep);
  if (!c) return false;
  InstancePtr inst;
  if constexpr (kBuild) {
    if (!(inst = make(*c))) return false;
    image_.graph.watch(inst);
    out = inst;
  } else {
    out = kSomething;
  }
  newSlot(out, false);
  if (ownSaveStep) {
    // A class with its own save step is stored as one value of any kind, which is handed over once
    // it has been read completely.
    Out stored;
    if (!read(stored, depth + 1)) return false;
    if constexpr (kBuild) c->restoreStep(*inst, stored);
    return true;
  }
  TablePtr fields;
  if constexpr (kBuild) {
    fields = Table::make();
    // This record takes no slot, so it is remembered here; otherwise abandon() could not empty it.
    fieldRecords_.push_back(fields);
  }
  if (!entries(fields.get(), depth)) return false;
  if constexpr (kBuild) inst->loadFields(*fields);
  return true;
}

// Reads a call to a rebuild function: which function, how many arguments, then the arguments. The
// building pass runs the call once all its arguments are made, so inner engine objects exist
// before the outer one.
template <bool kBuild>
bool Decoder<kBuild>::rebuild(Out& out, int depth, bool byName) {
  if (!o_.allowEngineObjects) return fail("engine object in an image of plain values");
  const RebuildRegistry::Entry* fn = nullptr;
  if (byName) {
    uint8_t tag = 0;
    std::string_view name;
    if (!byte(tag)) return false;
    // fail() returns false, so any other tag also ends up in the return below, with its message
    // set.
    if (tag == TAG_TEXT ? !text(name) : tag == TAG_TEXT_REF ? !textRef(name) : !fail("bad name"))
      return false;
    fn = o_.rebuilds ? o_.rebuilds->findByName(name) : nullptr;
    if (!fn) return failWith("unknown rebuild function \"", name, "\"");
  } else {
    int64_t id;
    if (!signedVarint(id)) return false;
    fn = o_.rebuilds ? o_.rebuilds->findById(id) : nullptr;
    if (!fn) return failWith("unknown rebuild function id ", id);
  }
  uint64_t n;
  if (!count(n, 1)) return false;
  ++rebuilds_;
  // Numbered before the arguments, like records, but marked pending: the object does not exist
  // until the call returns, so a reference to it from its own arguments is refused.
  size_t slot = newSlot(Out{}, true);
  std::vector<Out> args;
  // The count is bounded by the bytes left, but an argument can take far more memory than its one
  // byte, so a large count only grows the vector as arguments are really read.
  args.reserve(std::min<uint64_t>(n, 16));
  for (uint64_t i = 0; i < n; ++i) {
    args.emplace_back();
    if (!read(args.back(), depth + 1)) return false;
  }
  if constexpr (kBuild) {
    RebuildContext ctx(image_.arena, image_.imageVersion);
    // An entry without a function gives an empty value and so fails the object check below.
    Value made = fn->fn ? fn->fn(ctx, CallArgs(args)) : Value();
    if (ctx.failed()) return failWith(fn->name, " failed: ", ctx.failure());
    if (!made.asObject()) return failWith(fn->name, " rebuilt no engine object");
    image_.arena.markBuilt(made.asObject());
    // The slot must hold the object before the pending mark goes, as later references copy it from
    // there.
    slots_[slot] = made;
    out = std::move(made);
  } else {
    out = kSomething;
  }
  pending_[slot] = 0;
  return true;
}

template <bool kBuild>
bool Decoder<kBuild>::read(Out& out, int depth) {
  // The root is at depth 0, so with a limit of 512 a value at depth 512 still passes and one at
  // 513 is refused.
  if (depth > o_.maxDepth) return failWith("values nested deeper than ", o_.maxDepth);
  uint8_t tag = 0;
  if (!byte(tag)) return false;
  switch (tag) {
    case TAG_NIL:
      out = Out{};
      return true;
    case TAG_FALSE:
    case TAG_TRUE:
      put(out, [&] { return Value(tag == TAG_TRUE); });
      return true;
    case TAG_INTEGER: {
      int64_t i;
      if (!signedVarint(i)) return false;
      put(out, [&] { return Value(static_cast<double>(i)); });
      return true;
    }
    case TAG_NUMBER: {
      if (end_ - p_ < 8) return fail("image ends inside a number");
      uint64_t bits = 0;
      // Put together lowest byte first, so the result does not depend on the machine's byte order.
      for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p_[i]) << (8 * i);
      p_ += 8;
      double d;
      std::memcpy(&d, &bits, sizeof d);
      // The checking pass must remember a NaN, since entries() refuses it as a record key.
      if constexpr (kBuild)
        out = Value(d);
      else
        out = std::isnan(d) ? Shape{Shape::NOT_A_NUMBER} : kSomething;
      return true;
    }
    case TAG_TEXT:
    case TAG_TEXT_REF: {
      std::string_view s;
      if (tag == TAG_TEXT ? !text(s) : !textRef(s)) return false;
      put(out, [&] { return Value(s); });
      return true;
    }
    case TAG_TABLE:
      return table(out, depth, false);
    case TAG_CLASSED_TABLE:
      return table(out, depth, true);
    case TAG_REF: {
      uint64_t i;
      if (!varint(i)) return false;
      if (i >= pending_.size()) return failWith("reference to value ", i, " not defined yet");
      // The value has a number already but no object yet; without this test the building pass
      // would hand out an empty value.
      if (pending_[i]) return fail("engine object reachable from its own rebuild call");
      put(out, [&] { return slots_[i]; });
      return true;
    }
    case TAG_PERMANENT: {
      int64_t id;
      if (!signedVarint(id)) return false;
      const Value* v = o_.permanents ? o_.permanents->find(id) : nullptr;
      if (!v) return failWith("unknown permanent id ", id);
      put(out, [&] { return *v; });
      return true;
    }
    case TAG_INSTANCE:
      return instance(out, depth, false);
    case TAG_OWN_INSTANCE:
      return instance(out, depth, true);
    case TAG_REBUILD_ID:
      return rebuild(out, depth, false);
    case TAG_REBUILD_NAME:
      return rebuild(out, depth, true);
    default:
      // Steps back so that the reported position is that of the tag itself.
      --p_;
      return failWith("unknown value tag ", static_cast<int>(tag));
  }
}

ImageResult<DecodedImage> failure(std::string message) {
  return ImageResult<DecodedImage>::failure(std::move(message));
}

// The header: everything but the payload's meaning.
std::string checkHeader(std::span<const uint8_t> bytes) {
  // Each test makes the next one possible: the size is known before fields are read, and the
  // format before the length is believed. The payload must match its stated length exactly, so 90
  // bytes where 100 are stated is cut short, and 110 is 10 too many.
  if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
    return "not an image (wrong magic)";
  if (bytes.size() < HEADER_SIZE) return "image header is cut short";
  uint16_t format = getU16(bytes.data() + FORMAT_AT);
  if (format != FORMAT_VERSION) return concat("image format ", format, " is not supported");
  uint64_t length = getU32(bytes.data() + LENGTH_AT);
  uint64_t have = bytes.size() - HEADER_SIZE;
  if (length > have) return concat("image is cut short: ", have, " of ", length, " bytes");
  if (length < have) return concat("image has ", have - length, " bytes past its end");
  if (imageChecksum(bytes) != getU32(bytes.data() + CHECKSUM_AT))
    return "image is damaged (checksum mismatch)";
  return {};
}

}  // namespace

// Checks the header, then the payload without making anything, then builds. A failure in either
// pass comes back as an error text, and exceptions derived from std::exception are turned into one
// as well.
ImageResult<DecodedImage> decodeImage(std::span<const uint8_t> bytes,
                                      const DecodeOptions& options) {
  if (std::string bad = checkHeader(bytes); !bad.empty()) return failure(std::move(bad));
  std::span<const uint8_t> payload = bytes.subspan(HEADER_SIZE);
  DecodedImage image;
  image.imageVersion = getU32(bytes.data() + VERSION_AT);
  Decoder<false> check(payload, options, image);
  try {
    Shape ignored;
    if (!check.read(ignored, 0)) return failure(check.error());
    // The building pass does not repeat this test, as it reads the same bytes in the same way.
    if (!check.atEnd())
      return failure(concat("bytes after the root value (at byte ", check.offset(), ")"));
  } catch (const std::exception& e) {  // out of memory: nothing was made yet
    return failure(concat("reading failed: ", e.what()));
  }
  Decoder<true> build(payload, options, image);
  std::string error;
  try {
    build.reserveFor(check);
    // Can still fail after a passed check, because factories and rebuild functions run only now.
    // An empty `error` means success below, so every false from read() must have gone through
    // fail().
    if (!build.read(image.root, 0)) error = build.error();
  } catch (const std::exception& e) {
    error = concat("rebuilding failed: ", e.what());
  } catch (...) {
    error = "rebuilding failed";
  }
  if (error.empty()) return ImageResult<DecodedImage>(std::move(image));
  // Undoes a partial load: the root and the rebuilt objects go first, then the records are emptied
  // so that rings among them free.
  image.root = Value();
  image.arena.clear();
  build.abandon();
  return failure(std::move(error));
}

}  // namespace quop
