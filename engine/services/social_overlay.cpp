/*
 * Tracks whether the overlay is open and records each opening and closing until reset() clears
 * both.
 */
#include "engine/services/social_overlay.h"

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"

namespace quop {

SocialOverlay& socialOverlay() {
  static SocialOverlay o = [] {
    // Registered at first use; the engine reset then clears this same object, so references to it
    // stay valid.
    addResetHook("socialOverlay", [] { socialOverlay().reset(); });
    return SocialOverlay();
  }();
  return o;
}

void SocialOverlay::open() {
  open_ = true;
  history_.push_back(Event::Open);
  logDebug("SocialOverlay: open");
}

void SocialOverlay::close() {
  open_ = false;
  history_.push_back(Event::Close);
  logDebug("SocialOverlay: close");
}

void SocialOverlay::reset() {
  open_ = false;
  history_.clear();
}

}  // namespace quop
