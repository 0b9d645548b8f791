/*
 * Gives each engine object a serial number and a shared cell that points back at it until it is
 * destroyed.
 */
#include "engine/base/handle.h"

#include <cstdio>

namespace quop {
namespace {
uint64_t g_nextSerial = 1;
}

EngineObject::EngineObject(Kind kind)
    : liveness_(std::make_shared<Liveness>()), serial_(g_nextSerial++), kind_(kind) {
  liveness_->object = this;
}

// Handles share ownership of the cell, so they can still read the null after the object is gone.
EngineObject::~EngineObject() { liveness_->object = nullptr; }

std::string EngineObject::describe() const {
  static const char* kNames[] = {"Node", "GameObject", "Component"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s: 0x%llx", kNames[static_cast<int>(kind_)],
                static_cast<unsigned long long>(serial_));
  return buf;
}

}  // namespace quop
