// Images: one value and everything reachable from it as one byte string (levels,
// prefabs, scenes, the save record). Shared values are written once, permanents by id,
// class instances with their class id and engine objects as rebuild calls. Reading is
// safe on any bytes: a malformed image is an error result, never a crash or a partial
// tree. The byte layout is in docs/data-formats.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/image/image_permanents.h"
#include "engine/image/image_rebuild.h"
#include "engine/image/load_graph.h"
#include "engine/scene/value.h"

namespace quop {

// The program's image version: written in every header, and first in every rebuild call
// that the program's captures make.
constexpr uint32_t IMAGE_VERSION = 120425;
// Values nested deeper than this are refused (both ways), so that no image can exhaust
// the stack.
constexpr int IMAGE_MAX_DEPTH = 512;

// A value or the text of what went wrong.
template <class T>
class ImageResult {
 public:
  ImageResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  static ImageResult failure(std::string message) {
    return ImageResult(std::in_place_index<1>, std::move(message));
  }
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // Empty when ok.
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(v_);
  }

 private:
  template <size_t I, class A>
  ImageResult(std::in_place_index_t<I> i, A&& a) : v_(i, std::forward<A>(a)) {}
  std::variant<T, std::string> v_;
};

struct EncodeOptions {
  const Permanents* permanents = nullptr;  // none: nothing is a permanent
  const ClassRegistry* classes = &quop::classes();
  const RebuildRegistry* rebuilds = &rebuildFunctions();
  // How engine objects are stored; without it an engine object cannot be written.
  CaptureFn capture;
  // False for images that may hold no engine object (the save record).
  bool allowEngineObjects = true;
  // Told of an engine object met again inside its own rebuild call (a component referred to
  // from its own record, a node from inside its subtree), which is then written as nothing.
  // Without it such an image is refused. Reading never accepts such a reference.
  std::function<void(const EngineObject&)> onSelfReference;
  uint32_t imageVersion = IMAGE_VERSION;
  int maxDepth = IMAGE_MAX_DEPTH;
};

struct DecodeOptions {
  const Permanents* permanents = nullptr;
  const ClassRegistry* classes = &quop::classes();
  const RebuildRegistry* rebuilds = &rebuildFunctions();
  bool allowEngineObjects = true;
  int maxDepth = IMAGE_MAX_DEPTH;
};

using ImageBytes = std::vector<uint8_t>;

// A loaded image. Engine objects that it rebuilt and that nothing took stay in `arena`
// and are freed with it: take the root node out to keep the tree.
struct DecodedImage {
  // The graph once a taken root shares it: the later of the node and this image to go
  // collects, so that cycles held by rebuilt objects nothing took free as well.
  std::shared_ptr<LoadGraph> sharedGraph;
  // First, so that it looks for cycles once the root and the arena are gone.
  LoadGraph graph;
  Value root;
  uint32_t imageVersion = 0;
  LoadArena arena;

  // The root as a T of its own when this load holds it; null otherwise. A node taken so
  // keeps the load's watch over its records until the node is gone.
  template <class T>
  std::unique_ptr<T> takeRoot() {
    RebuildContext ctx(arena, imageVersion);
    std::unique_ptr<T> out = ctx.template take<T>(root);
    if constexpr (std::is_same_v<T, Node>)
      if (out) {
        sharedGraph = std::make_shared<LoadGraph>(std::move(graph));
        out->keepUntilGone(sharedGraph);
      }
    return out;
  }
};

// Writes `root` and everything reachable from it into one buffer. Fails (and writes
// nothing) on what could not be read back: a function or class without id, an engine
// object without capture or refused by the options, an engine object reachable from its
// own rebuild call (unless the options take such references as nothing), values nested
// too deep.
ImageResult<ImageBytes> encodeImage(const Value& root, const EncodeOptions& options);

// Reads an image. The bytes are checked whole before anything is made; a rebuild
// function that fails or throws makes the load fail and frees what it had rebuilt. Nothing
// is logged here: the error text is for the caller's log line, which names the file.
ImageResult<DecodedImage> decodeImage(std::span<const uint8_t> bytes, const DecodeOptions& options);

}  // namespace quop
