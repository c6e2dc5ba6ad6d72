#pragma once

#include <initializer_list>

namespace engine {
class Node;
} // namespace engine

/// The frame of the guild training screens hangs from the list line of the main scene as it stands, down towards the
/// tab bar.
namespace trainFrame {

/// Fits a frame that hangs from the list line into the room above the tab bar. The list at the frame's foot gives up
/// height first, down to `shortestList`; `list` names it and the boxes that hold it, outermost first, each keeping
/// its top while the rest stand where they stood. What still reaches too far makes `scrollNode` smaller about the
/// list line. Returns the height the list gave up.
float fitRoom(engine::Node* scrollNode, engine::Node* frame, std::initializer_list<engine::Node*> list,
              float shortestList);
/// Fits the frame of a list screen whose list stands straight in `scrollNode`, with its upright slider beside it,
/// keeping room for one row of `rowHeight`.
void fitListScreen(engine::Node* scrollNode, engine::Node* list, float rowHeight);

} // namespace trainFrame
