/*
 * Spends gold and marks on the roster's gangsters and brings their rows up to date. A paid tap on
 * a row buys one level and counts towards opening a menu of larger purchases, whose three buttons
 * all end in `buyLevels`. Counts and prices of the larger purchases come from the `roster`
 * functions; the code here carries their results into the gangster, the player's gold and the
 * texts. `levelupCostPlain` is a working copy of `levelupCost`, and `checkLevelupEnable` decides
 * by that copy, so it has to be current before the buttons are refreshed.
 */
#include "app/MainScene.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/base/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterRules.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The tap that exceeds this count opens the menu, so it is the third one.
constexpr int tapsBeforeMenu = 2;
/// What the menu's two buttons buy, whatever their names say.
constexpr int tenLevels = 10;
constexpr int hundredLevels = 100;
constexpr float minimumValueSize = 14;
constexpr float menuCheckSeconds = 1.0f;

// Negative amounts become 0 first, because a plain cast to unsigned would turn -1 into
// 18446744073709551615 and make it the highest price there is.
bingint::uint128_t wide(std::int64_t value)
{
    return bingint::uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)));
}

bingint::uint128_t gold()
{
    return UserDataManager::getInstance()->getGold();
}

void playLevelup()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_levelup");
}

/// A single tap levels up only while the roster is the tab in front.
bool rosterInFront()
{
    return !MainScene::layer || MainScene::layer->getCurrentTab() == MainScene::tabRoster;
}

// With a main scene the scene is told about the gold; without one the roster refreshes its own
// buttons. Call it after the new gold and costs are stored, since the buttons compare the two.
void refreshGold()
{
    if (MainScene::layer)
        MainScene::layer->dataSetGold();
    else if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->checkLevelupEnable();
}

/// The owned gangsters that fight, in the order of the gangster map.
std::vector<stGangsterData*> freeGangsters()
{
    // The map keeps ownership; these pointers are good only until their gangster leaves the map.
    std::vector<stGangsterData*> list;
    list.reserve(UserDataManager::mapGangsterData.size());
    for (auto& [uid, g] : UserDataManager::mapGangsterData)
        if (g->part == assignment::none)
            list.push_back(g.get());
    return list;
}

} // namespace

// An unaffordable tap returns before anything is counted, so it neither brings the menu nearer nor
// closes another row's menu.
void MainBottomGsterELayer::Container::touchListLevelup()
{
    stGangsterData* g = gangster;
    if (!g)
        return;
    g->levelupCostPlain = g->levelupCost.get();
    if (wide(g->levelupCostPlain) > gold())
        return;
    // Only the single level depends on the front tab. The tap count, the menu and the sound below
    // follow either way.
    if (levelupValue && rosterInFront()) {
        GameMaster::levelup(g);
        writeLevel();
        writeStats();
        refreshGold();
    }
    if (levelMenu) {
        // One row at a time may collect taps or show its menu: a paid tap here sets the previous
        // row back to zero.
        if (Container* other = owner->menuRow; other && other != this) {
            other->tapCount = 0;
            if (other->levelMenu && other->levelMenu->isVisible())
                other->hideLevelupMenu();
        }
        owner->menuRow = this;
        ++tapCount;
        // An open menu only gets new figures for the changed level and gold; its closing time
        // stays as it was.
        if (levelMenu->isVisible()) {
            showLevelupMenu();
        } else if (tapCount > tapsBeforeMenu) {
            showLevelupMenu();
            menuHideTime = engine::wallClock::seconds() + menuSeconds;
            // The check runs once a second and compares strictly: opened at second 100, the menu
            // has 103 as its hide time and closes at the first check that reads 104. The callback
            // holds this row, so the schedule must not outlive it. Closing this way leaves
            // `tapCount` alone, and the next paid tap on the row can open the menu again.
            levelMenu->schedule(
                hideScheduleKey,
                [this](float) {
                    if (engine::wallClock::seconds() > menuHideTime && levelMenu && levelMenu->isVisible())
                        hideLevelupMenu();
                },
                menuCheckSeconds);
        }
    }
    playLevelup();
}

// Also serves to refresh a menu that is already open. When the next level is too dear it returns
// without hiding anything; closing such a menu is left to `checkLevelupEnable`.
void MainBottomGsterELayer::Container::showLevelupMenu()
{
    stGangsterData* g = gangster;
    if (!g || !levelMenu)
        return;
    g->levelupCostPlain = g->levelupCost.get();
    const bingint::uint128_t held = gold();
    if (wide(g->levelupCostPlain) > held)
        return;
    levelMenu->setVisible(true);
    g->levelPlain = g->getLevel();
    const std::int64_t level = g->levelPlain;
    // Limit 0 asks for as many levels as the gold pays for. At level 1 with 1000 gold that is 2
    // levels for 800, while the ten-level button needs 44000 and is disabled.
    const roster::LevelPurchase all = roster::affordableLevels(level, held, 0);
    if (levelallValue)
        levelallValue->setString("+" + std::to_string(std::max<std::int64_t>(1, all.levels)));
    if (levelupAllValue)
        fitValue(levelupAllValue, GameMaster::toStringHarfText(all.cost), owner->menuFontSize, minimumValueSize);
    const bingint::uint128_t ten = roster::levelRunCost(level, tenLevels);
    const bingint::uint128_t hundred = roster::levelRunCost(level, hundredLevels);
    if (level20Button)
        level20Button->setEnabled(ten <= held);
    if (levelup20Value)
        fitValue(levelup20Value, GameMaster::toStringHarfText(ten), owner->menuFontSize, minimumValueSize);
    if (level50Button)
        level50Button->setEnabled(hundred <= held);
    if (levelup50Value)
        fitValue(levelup50Value, GameMaster::toStringHarfText(hundred), owner->menuFontSize, minimumValueSize);
    if (levelLabel)
        levelLabel->setPosition(levelLabelOnMenu);
}

// Undoes both effects of `showLevelupMenu`, the visible menu and the moved level text, and stops
// the closing check. `tapCount` is left to the callers, some of which reset it.
void MainBottomGsterELayer::Container::hideLevelupMenu()
{
    if (levelMenu) {
        levelMenu->setVisible(false);
        levelMenu->unschedule(hideScheduleKey);
    }
    if (levelLabel)
        levelLabel->setPosition(owner->levelLabelRest);
}

void MainBottomGsterELayer::Container::touchLevel20Button()
{
    buyLevels(tenLevels);
}

void MainBottomGsterELayer::Container::touchLevel50Button()
{
    buyLevels(hundredLevels);
}

void MainBottomGsterELayer::Container::touchListLevelAll()
{
    buyLevels(0);
}

// Buys what the gold allows within the limit, even if that is less than the button's full number.
// The level is stored before the texts are written, because they are built from it.
void MainBottomGsterELayer::Container::buyLevels(int limit)
{
    stGangsterData* g = gangster;
    if (!g)
        return;
    g->levelupCostPlain = g->levelupCost.get();
    const bingint::uint128_t held = gold();
    if (wide(g->levelupCostPlain) > held)
        return;
    g->levelPlain = g->getLevel();
    const roster::LevelPurchase bought = roster::affordableLevels(g->levelPlain, held, limit);
    g->setLevel(static_cast<int>(g->levelPlain + bought.levels));
    UserDataManager* user = UserDataManager::getInstance();
    user->setGoldV2(held - bought.cost);
    user->gangsterDirty = true;
    GameMaster::toStringLevelup(g, g->getLevel());
    writeLevel();
    writeStats();
    refreshGold();
    user->saveUserInfo(false, false, true);
    user->saveGangsterInfo(false, false, true);
    // A full purchase keeps the menu open with new prices and three more seconds. A partial one,
    // say 7 of 10 levels, or a buy-all closes it, and the taps start again from zero.
    if (limit > 0 && bought.levels == limit) {
        showLevelupMenu();
        menuHideTime = engine::wallClock::seconds() + menuSeconds;
    } else {
        hideLevelupMenu();
        tapCount = 0;
    }
    // `showLevelupMenu` renews the plain cost even when it returns early, so this call can close a
    // menu whose next level is no longer affordable.
    owner->checkLevelupEnable();
    playLevelup();
}

void MainBottomGsterELayer::checkLevelupEnable()
{
    if (!isActive())
        return;
    const bingint::uint128_t held = gold();
    for (const auto& row : rows) {
        stGangsterData* g = row->gangster;
        // Gangsters at work are passed over, so their buttons stay as they are.
        if (!g || !row->widget || !row->levelupButton || !row->levelMenu || g->part != assignment::none)
            continue;
        const bool affordable = wide(g->levelupCostPlain) <= held;
        row->levelupButton->setEnabled(affordable);
        if (!affordable && row->levelMenu->isVisible()) {
            row->hideLevelupMenu();
            row->tapCount = 0;
        }
    }
}

// One walk over the rows gives a lookup for the bulk purchases, which would otherwise search the
// rows again for each changed gangster.
std::unordered_map<const stGangsterData*, MainBottomGsterELayer::Container*>
MainBottomGsterELayer::rowsWithWidgets() const
{
    std::unordered_map<const stGangsterData*, Container*> shown;
    for (const auto& row : rows)
        if (row->gangster && row->widget && row->kind == kindGangster)
            shown.emplace(row->gangster, row.get());
    return shown;
}

void MainBottomGsterELayer::allLevelup(bool save)
{
    const std::vector<stGangsterData*> list = freeGangsters();
    if (list.empty())
        return;
    UserDataManager* user = UserDataManager::getInstance();
    const bingint::uint128_t held = user->getGold();
    // The vector is copied but its pointers are not, so the gangsters themselves are already
    // raised when this returns; `changed` tells which ones need their texts renewed.
    const roster::EvenGrowth<bingint::uint128_t> grown = roster::evenLevelup(list, held);
    if (grown.changed.empty())
        return;
    if (grown.left != held)
        user->setGoldV2(grown.left);
    // Buttons start out disabled here; `checkLevelupEnable` switches on those whose next level the
    // remaining gold still covers.
    for (const auto& row : rows)
        if (row->gangster && row->gangster->part == assignment::none && row->levelupButton)
            row->levelupButton->setEnabled(false);
    const auto shown = rowsWithWidgets();
    for (stGangsterData* g : grown.changed) {
        // The bulk rule wrote the level field directly, so the setter runs once here with the
        // final value instead of once per level.
        g->setLevel(g->getLevel());
        const int level = g->getLevel();
        GameMaster::toStringLevelup(g, level);
        if (const auto found = shown.find(g); found != shown.end()) {
            Container* row = found->second;
            row->writeLevel();
            row->writeStats();
        } else {
            // There is no widget to write to, so the stat texts are renewed on the gangster
            // itself.
            GameMaster::toStringAtk(g, level, g->getRarity(), g->getEnhance());
            GameMaster::toStringHp(g, level, g->getRarity(), g->getEnhance());
            GameMaster::toStringSkill(g, level, g->getRarity(), g->getEnhance());
        }
    }
    // The round-end save must see the new levels as well as the spent gold.
    user->gangsterDirty = true;
    refreshGold();
    if (save) {
        user->saveUserInfo(false, false, true);
        user->saveGangsterInfo(false, false, true);
    }
}

void MainBottomGsterELayer::allEnhance()
{
    std::vector<stGangsterData*> list = freeGangsters();
    // Gangsters at the top enhancement can take no marks; if nobody else is free, nothing is spent
    // or saved.
    std::erase_if(list, [](const stGangsterData* g) { return g->getEnhance() >= roster::maxEnhance; });
    if (list.empty())
        return;
    UserDataManager* user = UserDataManager::getInstance();
    const std::int64_t held = user->getMarkValue();
    const roster::EvenGrowth<std::int64_t> grown = roster::evenEnhance(list, held);
    if (grown.changed.empty())
        return;
    if (grown.left != held)
        user->setMarkValue(grown.left);
    const auto shown = rowsWithWidgets();
    for (stGangsterData* g : grown.changed) {
        g->setEnhance(g->getEnhance());
        GameMaster::toStringEnhance(g, g->getEnhance());
        if (const auto found = shown.find(g); found != shown.end()) {
            Container* row = found->second;
            if (row->enhanceLabel) {
                // The label may still be hidden from when the gangster had no enhancement, so it
                // is shown before it gets its number.
                row->enhanceLabel->setVisible(true);
                row->enhanceLabel->setString("+" + std::to_string(g->getEnhance()));
            }
            row->writeStats();
        } else {
            GameMaster::toStringAtk(g, g->getLevel(), g->getRarity(), g->getEnhance());
            GameMaster::toStringHp(g, g->getLevel(), g->getRarity(), g->getEnhance());
            GameMaster::toStringSkill(g, g->getLevel(), g->getRarity(), g->getEnhance());
        }
    }
    // Every other enhancement clears the league's cached powers as well.
    LeaguePowers::clear();
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    user->saveGangsterInfo(false, false, true);
}
