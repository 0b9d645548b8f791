/*
 * Keeps at most one notice label on screen, with its text beside it for queries; showing a new one
 * clears the old first.
 */
#include "editor/editor_notice.h"

#include <memory>

#include "core/module_state.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  std::shared_ptr<Label> label;
  std::string text;
};
State& state() { return resettableState<State>("editor.notice"); }

}  // namespace

void showEditorNotice(const std::string& text) {
  clearEditorNotice();
  State& s = state();
  s.label = std::make_shared<Label>(text);
  s.label->setPos(0, 24);  // below the node count
  UIManager::addWidget(s.label);
  s.text = text;
}

void clearEditorNotice() {
  State& s = state();
  if (s.label) {
    // The label is held until the step ends, so code still running on it does not lose it.
    keepRecordUntilStepEnd(s.label);
    UIManager::removeWidgetPurge(*s.label);
  }
  s.label.reset();
  s.text.clear();
}

std::string editorNoticeText() { return state().text; }

}  // namespace quop
