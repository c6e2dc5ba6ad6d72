#pragma once

namespace engine {
class Node;
}

/// Places a popup of the account screens in the middle of the room below the battle and dims all behind it.
void centrePopup(engine::Node* popup, engine::Node* modalBack);

/// A top-menu screen comes in: the current tab is put away, and the main scene's list area rises when a panel of
/// `need` points would not fit below the battle. Returns how far it rose, 0 when it did not.
float enterTopMenuScreen(float need, engine::Node* modalBack);

/// The top-menu screen leaves: the list area comes down again and the tab comes back. Nothing once the main scene
/// has gone, as after a restart.
void leaveTopMenuScreen(float listLift);
