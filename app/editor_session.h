// The designer's run (--editor): the start-up as the game runs it, then the editor opened
// through its entry point once the start-up's screen is up and input runs. While the game
// has no title yet, an empty scene stands in for it.
#pragma once

namespace quop {

class EditorSession {
 public:
  // The start-up; the title, or its stand-in with input running.
  void start();
  // One fixed step of the director; after it, the editor opens once the screen under it is
  // up (no scene change pending) and input runs.
  void step();
  bool opened() const { return opened_; }

 private:
  bool opened_ = false;
  bool missing_ = false;
};

}  // namespace quop
