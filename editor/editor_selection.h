// The editor's hand on the level: the current selection with its notifiers, the click-through
// choice among overlapping objects, and the pending reference assignment that an inspector
// button starts and a release over a level object completes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

namespace quop {

class EditorHandler;
class Node;

namespace EditorSelection {

// The selected node, or null.
Node* get();
bool isSet();
// Selects the node (null clears the selection). A new selection gets a new selection frame
// as its child and the old one's frame is freed once the event under way is handled; then
// every notifier runs with the new selection. Selecting what is selected changes nothing.
void set(Node* object);
using Notifier = std::function<void(Node* selection)>;
// Appends the notifier and calls it at once with the current selection.
void addNotifier(Notifier notifier);
void resetNotifier();
size_t notifierCount();
// The selection frame of `node` while it is the selection, else null.
EditorHandler* handlerOf(const Node& node);
Node* frameNodeOf(const Node& node);

}  // namespace EditorSelection

namespace LoopingSelection {

// True when the point lies more than 5 pixels from the last click on either axis.
bool isNewClick(double x, double y);
void updateClick(double x, double y);
Vec2 theClick();
// Appends the node when its being part of a backdrop matches backgroundSelection().
void addCandidate(Node& node);
void clearCandidates();
int getSelectionCount();
// The candidate at a 1-based place, or null.
Node* candidateAt(int place);
// The candidate at index() (logged), or null when the index is below 1 or past the list.
Node* getProperSelection();
int index();
void setIndex(int index);
// The next candidate, back to the first after the last.
void shiftIndex();
// Candidates emptied, index 1, the last click at (0, 0).
void reset();
// True: clicks pick only backdrop objects; false (the start): only the others.
bool backgroundSelection();
void setBackgroundSelection(bool on);
// A node in a backdrop: it or an ancestor carries the parallax scroller's component.
bool isBackgroundNode(const Node& node);

}  // namespace LoopingSelection

namespace RefAssignmentManager {

using AssignCallback = std::function<void(Node* target)>;
void setAssignedNode(Node* node);
Node* getAssignedNode();
void setAssignCallback(AssignCallback callback);
bool hasAssignCallback();
// With both a node and a callback: calls it with the node, then forgets both. Otherwise
// nothing changes.
void performAssignment();

}  // namespace RefAssignmentManager
}  // namespace quop
