#pragma once

#include <functional>

namespace engine {
class Node;
}

struct stGangster;

/// The screens that the roster's buttons open, each hosted in the main scene's tab area in place of the one before.
void popupBottomGsterHire();
void popupBottomGsterSet();
void popupBottomGsterRebirth();
void popupBottomGsterRebirthExp();

/// Opens the detail view of a gangster of the tables inside `host` at `z`; the collection book sets it at start-up.
extern std::function<void(engine::Node* host, int z, const stGangster* row)> openTableGangsterView;
