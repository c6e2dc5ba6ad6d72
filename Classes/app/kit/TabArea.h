#pragma once

namespace engine {
class Node;
} // namespace engine

/// Where panels and backs stand in the tab area, the part of the main scene below the list line and above the tab bar.
namespace panels {

/// Stands a panel in the tab area: on the tab bar, shrunk to the tab area where that is lower than the panel, or
/// centred in the tab area when that is tall.
void placeDetailsPanel(engine::Node* panel);
/// Where the tab area is tall, grows a panel that hangs from the list line down to the tab bar, spreading its lines
/// of content evenly over the room, so that no void opens under it.
void spreadOverTallTabArea(engine::Node* panel);
/// Lays the dim back over the tab area below the list line, `heightShare` times its height, and shows it.
void coverTabArea(engine::Node* modalBack, float heightShare = 1);
/// Stretches a back that hangs from the list line, or from its own place below it, down to the tab bar.
void fitTabArea(engine::Node* back);
/// Stretches a popup's frame, hanging `top` points from the list line, down to just above the tab bar.
void reachTabBar(engine::Node* frame, float top);
/// How far below its parent's origin a node reaches.
float footOf(const engine::Node* node);
/// Takes `by` off a node's height so that its top stays where it is on the screen; `parentShrank` when its parent
/// lost as much from its own foot.
void shortenKeepingTop(engine::Node* node, float by, bool parentShrank = false);

} // namespace panels
