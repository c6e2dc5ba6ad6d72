#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
struct stGangster;
struct stGangsterData;
class BottomGsterInfoELayer;

/// What the details popup opens that other parts of the game build; each owner sets its own at start-up, and an empty
/// one leaves its button without effect.
namespace growthHooks {
/// The medal equip popup for a slot of the gangster, on the details popup's list.
extern std::function<void(engine::Node* host, stGangsterData* gangster, int slot)> openMedalEquip;
/// The practice battles, on the gangster book's list.
extern std::function<void(engine::Node* host, int z)> openPractice;
} // namespace growthHooks

/// The server's answers that change a gangster. Each names the gangster by its uid, so that it lands on the right one
/// whether or not its details popup is still open.
namespace replies {
/// The gangster becomes a boss; `tickets` are the boss tickets left.
void applyBeBoss(const std::string& uid, int tickets);
/// The gangster becomes one of `row`, keeping its growth; `tickets` are the face-off tickets left.
void applyFaceOff(const std::string& uid, const stGangster* row, int tickets);
/// The skulls of an evolution step were taken (`paid`) or refused.
void applySkullEvolution(const std::string& uid, bool paid);
/// The owned gangster of that uid, or null.
stGangsterData* findGangster(const std::string& uid);
/// The business or turf tab, when it stands, redraws a working gangster whose rarity changed.
void reloadWorkplaceRarity(stGangsterData* gangster);
/// The first passive of a gangster that reaches the grand rarity: its row's, at the middle of its range.
void giveFirstPassive(stGangsterData* gangster);
} // namespace replies
