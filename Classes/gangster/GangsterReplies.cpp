/*
 * Applies the server's answers for boss promotion, face-off and skull evolution to an owned
 * gangster. Each answer looks the gangster up by uid, changes the object and its saved entry, then
 * redraws the details popup if that shows the same gangster, and the roster if it stands. Saving
 * comes after the change. The popup may have closed or moved to another gangster meanwhile, so the
 * data never depends on it.
 */
#include "gangster/GangsterReplies.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "state/StatePorts.h"
#include "state/UserDataManager.h"

namespace growthHooks {
std::function<void(engine::Node*, stGangsterData*, int)> openMedalEquip;
std::function<void(engine::Node*, int)> openPractice;
} // namespace growthHooks

namespace replies {

namespace {

/// The value of a first passive whose row is missing.
constexpr int missingPassiveValue = 75;
constexpr int faceChanged = 1;

/// The details popup when it shows this gangster.
BottomGsterInfoELayer* popupShowing(const stGangsterData* gangster)
{
    // A popup that has moved on to another gangster counts as closed, so its display is not
    // overwritten.
    BottomGsterInfoELayer* popup = BottomGsterInfoELayer::layer;
    return popup && popup->getGangster() == gangster ? popup : nullptr;
}

void saveGangstersNow()
{
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    LeaguePowers::clear();
}

} // namespace

stGangsterData* findGangster(const std::string& uid)
{
    const auto found = UserDataManager::mapGangsterData.find(uid);
    // The map keeps ownership; the pointer is good until the gangster is removed from it.
    return found == UserDataManager::mapGangsterData.end() ? nullptr : found->second.get();
}

void reloadWorkplaceRarity(stGangsterData* gangster)
{
    if (gangster->part == assignment::business && MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->reloadGangsterRarity(gangster);
    else if (gangster->part == assignment::area && MainBottomNawabariLayer::layer)
        MainBottomNawabariLayer::layer->reloadGangsterRarity(gangster);
}

void giveFirstPassive(stGangsterData* gangster)
{
    if (!gangster || !gangster->row)
        return;
    const int id = gangster->row->passive7;
    const stPassive* passive = DataLoader::getInstance()->getPassive(id);
    // The middle is rounded down by the integer division: a range of 60 to 95 gives 155 / 2 = 77.
    const int value = passive ? (passive->minValue.get() + passive->maxValue.get()) / 2 : missingPassiveValue;
    gangster->setPassive(id, value);
}

void applyBeBoss(const std::string& uid, int tickets)
{
    // The ticket count is taken over before the lookup, so it is right even if the gangster is no
    // longer owned.
    UserDataManager::getInstance()->login.beBoss = tickets;
    stGangsterData* gangster = findGangster(uid);
    if (!gangster)
        return;
    // The mark is kept in three places, the guarded value, its plain copy and the entry, and they
    // have to agree.
    gangster->beBoss.set(bossMarker);
    gangster->beBossPlain = bossMarker;
    if (gangster->entry)
        (*gangster->entry)["beBoss"] = engine::Value(bossMarker);
    BottomGsterInfoELayer* popup = popupShowing(gangster);
    if (popup)
        popup->dataSet(gangster);
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadBeBoss();
    saveGangstersNow();
    if (popup)
        popup->save();
}

void applyFaceOff(const std::string& uid, const stGangster* row, int tickets)
{
    UserDataManager::getInstance()->login.faceOff = tickets;
    stGangsterData* gangster = findGangster(uid);
    if (!gangster || !row)
        return;
    // Swapping the row changes who the gangster is; level, enhance and rarity are left as they
    // were. The entry gets the new id as well, so that both name the same row.
    gangster->row = row;
    gangster->changed = faceChanged;
    if (gangster->entry) {
        (*gangster->entry)["id"] = engine::Value(row->id);
        (*gangster->entry)["fc"] = engine::Value(faceChanged);
    }
    BottomGsterInfoELayer* popup = popupShowing(gangster);
    if (popup) {
        popup->dataSet(gangster);
        popup->disableFaceOff();
    }
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadFaceOff();
    saveGangstersNow();
    if (popup)
        popup->save();
    // The owned rows have changed, and the tool buff rate is refreshed as it is after a gangster
    // is fired.
    UserDataManager::getInstance()->setToolBuffRate();
}

void applySkullEvolution(const std::string& uid, bool paid)
{
    stGangsterData* gangster = findGangster(uid);
    BottomGsterInfoELayer* popup = popupShowing(gangster);
    // A refusal changes no data; the message needs the popup as its host and is left out without
    // it.
    if (!paid) {
        if (popup)
            popup->popupBottomModal(modalMessage, 300, textOf("#SkullNeed"), {}, {});
        return;
    }
    if (!gangster)
        return;
    if (popup) {
        // The popup carries out the step itself, and the return keeps it from being applied a
        // second time below.
        popup->evolutionProcess();
        popup->save();
        return;
    }
    // The popup closed while the server took the skulls: the step still belongs to the gangster.
    GameMaster::evolution(gangster);
    // The rarity is read after the step, so the passive is given on reaching this rarity.
    if (gangster->getRarity() == BottomGsterInfoELayer::passiveRarity)
        giveFirstPassive(gangster);
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadEvolution();
    reloadWorkplaceRarity(gangster);
    saveGangstersNow();
}

} // namespace replies
