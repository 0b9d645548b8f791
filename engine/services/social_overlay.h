// The publisher's social overlay. The desktop has none: opening and closing it are recorded
// (tests read them) and do nothing else.
#pragma once

#include <vector>

namespace quop {

class SocialOverlay {
 public:
  enum class Event { Open, Close };

  bool available() const { return true; }
  void open();
  void close();
  bool isOpen() const { return open_; }
  const std::vector<Event>& history() const { return history_; }
  void reset();

 private:
  bool open_ = false;
  std::vector<Event> history_;
};

SocialOverlay& socialOverlay();

}  // namespace quop
