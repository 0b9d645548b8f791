// The editor-object node: the form in which the editor makes placeable objects (a picture
// tile or an empty node), with the five input receivers that every editor-made object and
// every backdrop node carries. Level files store the receivers with their objects; while a
// level is played they stay passive (the mouse handler claims nothing).
#pragma once

#include <memory>
#include <string_view>

namespace quop {

class EventReceiver;
struct Function;
class GameObject;
class Node;
class Sprite;
struct Event;

// A node with an event receiver of 200 x 75 centred on it and the five handlers.
std::unique_ptr<Node> createEmptyObject();
// A node showing the bitmap source "data/gfx/<descFile>" (a keyframe source paused), with a
// receiver the size of its picture centred on it and the five handlers.
std::unique_ptr<Node> createTileObject(std::string_view descFile);
// Puts the five handlers into the receiver's slots.
void installEditorReceivers(EventReceiver& receiver);
// Adds a receiver with the five handlers, the size of the sprite's picture and centred on it
// (of no size while the sprite has none).
void addPictureReceiver(GameObject& object, const Sprite& sprite);

// The receivers. The mouse handler claims nothing while the game runs; otherwise a left
// press starts tracking and its release selects, re-parents or assigns a reference.
bool tileObjectHandleMouseEvent(EventReceiver& receiver, const Event& event);
// The registered function of tileObjectHandleMouseEvent, as a receiver stores it.
const Function* tileObjectMouseHandler();
bool tileObjectHandleMouseEnter(EventReceiver& receiver, const Event& event);
bool tileObjectHandleMouseLeave(EventReceiver& receiver, const Event& event);
void tileObjectHandleLostFocus(EventReceiver& receiver);
void tileObjectHandleHittest(EventReceiver& receiver);

// Re-parents `child` under `newParent`, keeping its world position when the new parent is
// neither rotated nor scaled. Refused without both nodes, for a node and itself, and for a
// parent inside the child's own subtree.
void editorAssignChildNode(Node* newParent, Node* child);
// Completes a pending reference assignment (switching the assigned node's outline off).
void editorAssignComponent();

// A node's mouse tracking: from a left press on its receiver to the release or the loss of
// focus. A node never marked is not tracking.
bool isMouseTracking(const Node& node);
void setMouseTracking(Node& node, bool on);

// Registers the five handlers under their names and permanent ids. Calling it again changes
// nothing.
void setupEditorObject();

}  // namespace quop
