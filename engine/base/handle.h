// Checked references to engine objects: a Handle reads as empty once its object is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace quop {

class EngineObject;

// Shared cell that points at a live object; the object clears it when it dies.
struct Liveness {
  EngineObject* object = nullptr;
};

// Base of every engine object that game code may refer to across steps
// (nodes, game objects, components).
class EngineObject {
 public:
  enum class Kind : uint8_t { Node, GameObject, Component };

  explicit EngineObject(Kind kind);
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  Kind objectKind() const { return kind_; }
  // Unique for the life of the program; used for text forms in log lines.
  uint64_t serial() const { return serial_; }
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }
  // "<kind>: 0x<serial>", the text form used in log lines.
  virtual std::string describe() const;

 private:
  std::shared_ptr<Liveness> liveness_;
  uint64_t serial_;
  Kind kind_;
};

// Holds the object's own pointer beside the shared cell, so that reading a handle does not
// need the object's complete type (handles of forward-declared classes work in headers).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object)  // NOLINT: implicit by design
      : ptr_(object), cell_(object ? object->liveness() : nullptr) {}
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<T, U>) Handle(const Handle<U>& other)
      : ptr_(other.unchecked()), cell_(other.sharedCell()) {}

  T* get() const { return cell_ && cell_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return get() == nullptr; }
  void reset() {
    cell_.reset();
    ptr_ = nullptr;
  }

  // Identity of the referenced object (dead handles compare equal to each other only
  // when they referred to the same object).
  friend bool operator==(const Handle& a, const Handle& b) { return a.cell_ == b.cell_; }
  const Liveness* cell() const { return cell_.get(); }
  const std::shared_ptr<Liveness>& sharedCell() const { return cell_; }
  // The pointer as it was set, alive or not: for identity only, never dereference it.
  T* unchecked() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> cell_;
};

}  // namespace quop
