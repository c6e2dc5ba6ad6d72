#pragma once

namespace engine {
class Node;
}

/// Draws a guild's emblem: `mark` shows background 0..3 and its child "markIcon" icon 0..44.
void drawGuildEmblem(engine::Node* mark, int markBack, int markIcon);
