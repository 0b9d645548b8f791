// The widget manager: attaches widgets (and screen records) under the director's HUD node
// or under another widget's node, keeps each attached one alive and findable by its node,
// and hands out rising z orders inside a lifting bracket.
//
// Entries are keyed by the identity of the node through checked handles: a node freed with
// its subtree leaves no entry that could match a later node.
#pragma once

#include <memory>

#include "ui/ui_record.h"

namespace quop {

class Node;
class UIWidget;

namespace UIManager {

// Attaches the record's node under `parentNode`, or under the director's HUD node when it is
// null; inside a lifting bracket the node first takes the next z order; registers it.
void addWidget(const UIRecordPtr& widget, Node* parentNode = nullptr);
// Lifting on, the count back to 0: the widgets attached next get z orders 1, 2, 3 ...
// Brackets do not nest: a begin inside one restarts the count, an end stops lifting.
void lift_z_order_begin();
void lift_z_order_end();
// The HUD node's enabled flag (nothing in the game calls them).
void hideAll();
void showAll();
void hideWidget(UIWidget& widget);
void showWidget(UIWidget& widget);
// Whether the record's node is a child of `parentNode` (null: the HUD node).
bool hasWidget(const UIRecord& widget, Node* parentNode = nullptr);
// Detaches the node from `parentNode` (null: the HUD node) when it is its child and drops
// the registry entry; the record and its node live on and can be attached again.
void removeWidget(UIRecord& widget, Node* parentNode = nullptr);
// removeWidget, then the record's cleanup: the normal way to destroy a widget.
void removeWidgetPurge(UIRecord& widget, Node* parentNode = nullptr);

// The record registered for a node, or null (a container finds its children's widgets).
UIRecordPtr registeredWidget(const Node* node);
// The number of live entries.
size_t registeredCount();

}  // namespace UIManager
}  // namespace quop
