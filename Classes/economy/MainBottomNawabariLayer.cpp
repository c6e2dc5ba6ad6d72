/*
 * Shows the player's areas as a scrolling list, one row for each owned area and, while more can be
 * bought, one last row offering the next for gems. Rows are cloned from a template widget and
 * point straight into the area records. A quarter-second tick turns the records' elapsed time,
 * payouts and wait for a full crew into bars, texts and animations. Buying levels and the quick
 * actions change record and row together and then save. The static layer pointer has to be set
 * before rows are filled, since they reach the tab through it.
 */
#include "economy/MainBottomNawabariLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "economy/EconomyRules.h"
#include "economy/IdleGangsters.h"
#include "economy/ListRows.h"
#include "economy/RosterLink.h"
#include "economy/WorkerFigure.h"
#include "engine/action/Actions.h"
#include "engine/base/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cstdlib>

namespace act = engine::act;

namespace {

constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float rowButtonZoom = -0.025f;
constexpr float slotButtonZoom = -0.1f;
constexpr float tickSeconds = 0.25f;
constexpr float workerScale = 0.8f;
constexpr float slotStarPitch = 12;
constexpr int figureTag = 100;
constexpr int figureZ = 100;
constexpr float fullPercent = 100;
constexpr float rowGap = 10;
constexpr float listMargin = 20;
constexpr float topMargin = 6.5f;
/// The city under the rows shows only where they leave it this much room; its picture's road, below the pavement,
/// is this tall.
constexpr float leastCity = 80;
constexpr float cityRoad = 254;
/// The sign over the middle of the city's street, its stem and all, from the picture's foot, and the room kept clear
/// of it.
constexpr float citySignFoot = 498;
constexpr float citySignTop = 569;
constexpr float citySignClearance = 6;
constexpr float backToWorkDelay = 1;
constexpr int crewSize = 3;
/// The level text stands here, and moves aside while the quick level menu is open.
constexpr engine::Vec2 levelTextHome{14, 30};
constexpr engine::Vec2 levelTextAside{-180, -75};
// The count must exceed this, so the third tap in a row on one level button opens the menu.
constexpr int tapsForMenu = 2;
// Compared in whole seconds with <=: set at second 100, the deadline is 103, and the first check
// that reads 104 closes the menu.
constexpr std::int64_t menuSeconds = 3;
constexpr float menuCheckSeconds = 1;
// The run sizes behind level20Button and level50Button, whatever their names say: the first buys
// up to 10 levels, the second up to 100.
constexpr std::int64_t tenLevels = 10;
constexpr std::int64_t hundredLevels = 100;
constexpr std::int64_t firstLevelCostFactor = 4;
constexpr int tutorialTurf = 32;
constexpr float tutorialDelay = 3.5f;
constexpr engine::Color buffOff{100, 100, 100, 255};
constexpr engine::Color buffOn{255, 255, 255, 255};
constexpr engine::Color levelQuickColor{237, 193, 111, 255};
/// Languages whose area names wrap instead of shrinking.
constexpr std::array wrappingLanguages{0, 2, 4, 5, 7, 11, 20, 21, 22};

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

bool namesWrap()
{
    const int language = DataLoader::getInstance()->language;
    return std::ranges::find(wrappingLanguages, language) != wrappingLanguages.end();
}

// Widens a signed amount for comparison with gold. Negative values become 0 first, as the cast to
// unsigned would otherwise turn -1 into about 1.8 * 10^19.
bingint::uint128_t goldAsWide(std::int64_t value)
{
    return bingint::uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)));
}

bool affords(std::int64_t cost)
{
    return goldAsWide(cost) <= UserDataManager::getInstance()->getGold();
}

std::string levelString(int level)
{
    return formatText(AUtil::getLvdString(), {level});
}

void fit(engine::Text* text)
{
    AUtil::fitTextCustomSizeWidth(text, minimumValueSize);
}

/// Sets the area's level and the income and cost that follow from it.
void applyLevel(stAreaData& area, std::int64_t level)
{
    area.setLevel(static_cast<int>(level));
    TimeManager::setAreaFigures(area);
    area.dirty = true;
}

} // namespace

MainBottomNawabariLayer* MainBottomNawabariLayer::layer = nullptr;
// Static, so it serves whichever tab is alive. It holds plain pointers that deleteRows and the
// destructor free; once dataSet has run, the first entry is the template row.
std::vector<MainBottomNawabariLayer::Container*> MainBottomNawabariLayer::vContainer;

// ---- A slot ---------------------------------------------------------------------------------------------------------

void MainBottomNawabariLayer::Container::Spine::dataSet(stGangsterData* placed)
{
    // Only draws the gangster; assignment, roster and clock are handled in alloc. placed must not
    // be null, as its rarity is read even when no figure could be made.
    gangster = placed;
    holder->removeChildByTag(figureTag);
    skeleton = workers::gangsterFigure(placed);
    if (skeleton) {
        skeleton->setScale(workerScale);
        workers::mixBothWays(skeleton, "Idle", "Nawabari");
        skeleton->setPosition(holder->getContentSize().width / 2, 0);
        skeleton->setRootScaleX(lrand48() % 2 ? 1.0f : -1.0f);
        holder->addChild(skeleton, figureZ, figureTag);
    }
    // A new figure has no animation running yet, so none lets the next play call start one,
    // whichever it asks for.
    animationState = none;
    hireButton->setVisible(false);
    workers::showStars(firstStar, placed->getRarity(), slotStarPitch, holder->getContentSize().width / 2);
}

void MainBottomNawabariLayer::Container::Spine::clear()
{
    holder->removeChildByTag(figureTag);
    skeleton = nullptr;
    animationState = none;
    workers::hideStars(firstStar);
    hireButton->setVisible(true);
    gangster = nullptr;
}

void MainBottomNawabariLayer::Container::Spine::alloc(stGangsterData* placed, bool refresh)
{
    // Whoever stands here leaves completely first: assignment, figure, roster, stars and clock.
    // Only then does placed move in, so one call covers a swap, a plain placing and, with null, a
    // release. The clock entry for placed is not made here; allocAllAreaSlot, for one, adds it
    // itself.
    if (stGangsterData* leaving = gangster) {
        leaving->setAssignment(assignment::none, 0);
        holder->removeChildByTag(figureTag);
        skeleton = nullptr;
        roster::setGsterPart(leaving, refresh);
        workers::hideStars(firstStar);
        TimeManager::getInstance()->removeAreaSchedule(row->area, leaving);
        gangster = nullptr;
    }
    if (placed) {
        placed->setAssignment(assignment::area, row->area ? row->area->key : 0);
        workers::hideStars(firstStar);
        dataSet(placed);
        roster::setGsterPart(placed, refresh);
        return;
    }
    hireButton->setVisible(true);
}

void MainBottomNawabariLayer::Container::Spine::play(int animation, bool afterPayout)
{
    if (!skeleton) {
        animationState = none;
        return;
    }
    // Starting the same loop again would throw it back to its first frame, so a repeated request
    // is dropped unless afterPayout forces it.
    if (animationState == animation && !afterPayout)
        return;
    skeleton->stopAllActions();
    animationState = animation;
    skeleton->setAnimation(animation == nawabari ? "Nawabari" : "Idle", true);
}

void MainBottomNawabariLayer::Container::Spine::touchSpine()
{
    playButtonSound();
    if (!row->area || !MainScene::layer || !MainBottomNawabariLayer::layer)
        return;
    MainBottomNawabariLayer::layer->currentArea = row->area;
    MainScene::layer->popupBottomAreaAlloc(this, row->area);
}

void MainBottomNawabariLayer::Container::Spine::touchHireButton()
{
    touchSpine();
}

// ---- A row ----------------------------------------------------------------------------------------------------------

MainBottomNawabariLayer::Container::Container(engine::Node* rowWidget) : widget(rowWidget)
{
    // Looks up the widget's parts by their layout names once and keeps plain pointers. The
    // Container is thus a set of handles: it is good only as long as the widget lives, and a new
    // one can be laid over the same widget, as dataSet does.
    main = widget->child("main");
    areaPicture = main->child<engine::ImageView>("icon");
    areaName = main->child<engine::Text>("titleBack/title");
    buff1 = main->child("buff1");
    buffText1 = buff1->child<engine::Text>("buffText1");
    buff2 = main->child("buff2");
    buffText2 = buff2->child<engine::Text>("buffText2");
    touchPanel = main->child<engine::Widget>("touchPanel");
    earnLabel = main->child<engine::Text>("earnLabel");
    earnLabelHome = earnLabel->getPosition();
    levelPlace = widget->child("levelPlace");
    levelText = levelPlace->child<engine::Text>("levelValue");
    levelupButton = levelPlace->child<engine::Button>("levelupButton");
    levelupPrice = levelupButton->child<engine::Text>("levelupValue");
    levelMenu = levelPlace->child<engine::Button>("levelallButton");
    level20Button = levelMenu->child<engine::Button>("level20Button");
    level50Button = levelMenu->child<engine::Button>("level50Button");
    levelallValue = levelMenu->child<engine::Text>("levelallValue");
    levelupAllValue = levelMenu->child<engine::Text>("levelupAllValue");
    levelup50Value = level50Button->child<engine::Text>("levelup50Value");
    levelup20Value = level20Button->child<engine::Text>("levelup20Value");
    returnPlace = widget->child("returnPlace");
    incomeBar = returnPlace->child<engine::LoadingBar>("barBack/bar");
    incomeText = returnPlace->child<engine::Text>("returnValue");
    timeText = returnPlace->child<engine::Text>("coolTime");
    workPlace = widget->child("workPlace");
    lockPanel = widget->child("lockPanel");
    slotAddButton = lockPanel->child<engine::Button>("slotAddButton");
    gemPrice = slotAddButton->child<engine::Text>("slotAddValue");

    for (engine::Button* button : {levelupButton, levelMenu, level20Button, level50Button, slotAddButton})
        button->setZoomScale(rowButtonZoom);
    touchPanel->setVisible(false);
    earnLabel->setVisible(false);
    levelMenu->setVisible(false);
    lockPanel->setVisible(false);

    // Rows are owned by the list and never move, so the handlers may keep `this`.
    touchPanel->setTouchEnabled(true);
    touchPanel->onTap([this] { touchPanelStart(); });
    levelupButton->onTap([this] { touchLevelupButton(); });
    levelMenu->onTap([this] { touchLevelAllButton(); });
    level20Button->onTap([this] { touchLevel20Button(); });
    level50Button->onTap([this] { touchLevel50Button(); });
    slotAddButton->onTap([this] { touchSlotAddButton(); });

    for (int number = 0; number < crewSize; ++number) {
        Spine& slot = slots[static_cast<std::size_t>(number)];
        slot.holder = workPlace->child<engine::Widget>("spine" + std::to_string(number + 1));
        slot.firstStar = slot.holder->child("star1");
        workers::hideStars(slot.firstStar);
        slot.hireButton = slot.holder->child<engine::Button>("hireButton");
        slot.hireButton->setZoomScale(slotButtonZoom);
        slot.number = number;
        slot.row = this;
        slot.holder->setVisible(false);
        // The template widget is used again whenever the list is rebuilt and may still hold the
        // figure of the gangster last shown in it.
        slot.holder->removeChildByTag(figureTag);
        slot.holder->setTouchEnabled(true);
        slot.holder->onTap([&slot] { slot.touchSpine(); });
        slot.hireButton->onTap([&slot] { slot.touchHireButton(); });
    }
}

void MainBottomNawabariLayer::Container::showPicture()
{
    areaPicture->loadTexture(areaRow->image);
    areaName->setString(areaRow->name);
    if (namesWrap())
        AUtil::fitTextCustomSizeHeight(areaName, minimumValueSize);
    else
        fit(areaName);
}

void MainBottomNawabariLayer::Container::dataSet(stAreaData* owned)
{
    area = owned;
    areaRow = owned->row;
    for (Spine& slot : slots) {
        slot.holder->setVisible(true);
        slot.hireButton->setVisible(true);
    }
    if (areaRow)
        showPicture();
    levelText->setString(levelString(owned->level.get()));
    levelupPrice->setString(GameMaster::toStringHarfText(owned->levelupCost.get()));
    const float cycle = owned->cycleTime;
    // The check keeps a cycle of 0 from dividing, and the clamp holds the bar at full when elapsed
    // runs past the cycle. 15 of 60 seconds give 25 percent.
    incomeBar->setPercent(cycle > 0 ? std::clamp(owned->elapsed / cycle * fullPercent, 0.0f, fullPercent) : 0);
    incomeText->setString(GameMaster::toStringHarfText(GameMaster::getAreaRealValue(owned)));
    // Whole seconds left, counted up by the + 1 and held to the cycle: with a cycle of 60, 12.5
    // elapsed gives 47 + 1 = 48, while 0 elapsed gives 61, cut to 60.
    shownSeconds = std::clamp(static_cast<int>(cycle - owned->elapsed) + 1, 0, static_cast<int>(cycle));
    timeText->setString(AUtil::toStringMMSS(shownSeconds));
    fit(levelText);
    fit(incomeText);
    // The crew fills the slots from the first on, in list order; slots past its end stay open for
    // hiring.
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (k < owned->gsters.size())
            slots[k].dataSet(owned->gsters[k]);
    touchPanel->setVisible(owned->waitFullCrew == 1 && !owned->gsters.empty());
    resetContainer();
    levelupButton->setEnabled(affords(owned->levelupCost.get()));
}

void MainBottomNawabariLayer::Container::resetContainer()
{
    // Sets state and buff texts from the crew size: 0 is empty, 1 works without a buff, 2 lights
    // the first buff with its percentage, and 3 lights the second as well.
    const std::size_t crew = area ? area->gsters.size() : 0;
    state = working;
    buffText1->setTextColor(buffOff);
    buffText2->setTextColor(buffOff);
    // buffText1 gets overwritten with the label and a percentage, such as 15%, so the bare label
    // has to come from the tab's own copy.
    const std::string& label =
        MainBottomNawabariLayer::layer ? MainBottomNawabariLayer::layer->buffLabel : areaName->getString();
    if (crew >= 2) {
        buffText1->setTextColor(buffOn);
        buffText1->setString(
            formatText("%s:%d%%", {label, economy::crewReductionPercent(area ? area->rarityBonus : 0)}));
        if (crew == crewSize)
            buffText2->setTextColor(buffOn);
    } else {
        buffText1->setString(label);
        if (crew == 0)
            state = empty;
    }
    fit(buffText1);
}

void MainBottomNawabariLayer::Container::setContainerSpine()
{
    if (!area)
        return;
    // The crew changes pose together: with 3 gangsters all of them play the work animation, with
    // fewer all stand idle.
    const bool full = area->gsters.size() >= static_cast<std::size_t>(crewSize);
    const int animation = full ? Spine::nawabari : Spine::idle;
    for (Spine& slot : slots)
        slot.play(animation, false);
    // Brings the wait flag in line with the crew. Filling the third slot starts the row, and a
    // change that leaves it short makes it wait again, even if the player had tapped it to run
    // with two.
    if (area->waitFullCrew == 1 && full)
        area->waitFullCrew = 0;
    else if (area->waitFullCrew != 1 && !full)
        area->waitFullCrew = 1;
}

void MainBottomNawabariLayer::Container::setAddSlot(int seq)
{
    // Turns the row into the offer for area seq. With area null, the tick and the level buttons
    // pass it by; without a data row for seq, nothing further changes.
    area = nullptr;
    areaRow = DataLoader::getInstance()->getAreaData(seq);
    if (!areaRow)
        return;
    showPicture();
    buffText1->setTextColor(buffOff);
    buffText2->setTextColor(buffOff);
    levelText->setString(levelString(1));
    levelupPrice->setString(
        GameMaster::toStringHarfText(rules::saturatingProduct(areaRow->levelupWeight, firstLevelCostFactor)));
    incomeBar->setPercent(0);
    incomeText->setString(GameMaster::toStringHarfText(
        static_cast<std::int64_t>(static_cast<double>(areaRow->revenueWeight) * GameMaster::globalBuffGoldup)));
    timeText->setString(AUtil::toStringMMSS(static_cast<std::int64_t>(areaRow->cool)));
    touchPanel->setVisible(false);
    lockPanel->setVisible(true);
    gemPrice->setString(GameMaster::toStringCommaEx(areaRow->slotGem.get()));
    for (Spine& slot : slots)
        slot.holder->setVisible(false);
    state = toBuy;
}

void MainBottomNawabariLayer::Container::setEmptySlot()
{
    auto* user = UserDataManager::getInstance();
    // From here on the row points at the new record. Level 1 sets its price and income before the
    // texts below read them, and a waitFullCrew of 1 makes it wait for a full crew or a tap.
    area = user->addAreaData(areaRow);
    if (!area)
        return;
    applyLevel(*area, 1);
    area->waitFullCrew = 1;
    // A new area's bar and clock need its cycle before anybody works there.
    area->cycleTime = areaRow ? areaRow->cool : 0;
    area->elapsed = 0;
    incomeText->setString(GameMaster::toStringHarfText(GameMaster::getAreaRealValue(area)));
    levelupPrice->setString(GameMaster::toStringHarfText(area->levelupCost.get()));
    for (Spine& slot : slots) {
        slot.holder->setVisible(true);
        slot.hireButton->setVisible(true);
    }
    lockPanel->setVisible(false);
    state = empty;
    resetContainer();
    user->saveAreaInfo(nullptr, false, true);
    levelupButton->setEnabled(affords(area->levelupCost.get()));
}

void MainBottomNawabariLayer::Container::touchPanelStart()
{
    // Nothing but the flag changes here; the next tick finds the panel still up, hides it and sets
    // the figures to work.
    playButtonSound();
    if (area)
        area->waitFullCrew = 0;
}

void MainBottomNawabariLayer::Container::touchSlotAddButton()
{
    playButtonSound();
    auto* tab = MainBottomNawabariLayer::layer;
    if (state != toBuy || !areaRow || areaRow->slotGem.get() <= 0 || !tab)
        return;
    const int gems = UserDataManager::getInstance()->getGem();
    if (gems != 0 && gems >= areaRow->slotGem.get()) {
        // The gems are only compared here; addNawabariSlot takes them after the player has said
        // yes.
        tab->popupBottomModal(modalQuestion, 300, textOf("#SlotAddConfirm"), {}, [this](int answer) {
            if (answer == answerYes && MainBottomNawabariLayer::layer)
                MainBottomNawabariLayer::layer->addNawabariSlot(this);
        });
        return;
    }
    tab->popupBottomModal(modalQuestion, 350, textOf("#GemNeed"), textOf("#GoShop"), [](int answer) {
        if (answer == answerYes && MainScene::layer)
            MainScene::layer->moveShopMenu();
    });
}

void MainBottomNawabariLayer::Container::showLevelTexts()
{
    // Rereads level, price and income from the area, so it has to follow whatever changed them.
    // area must not be null.
    levelText->setString(levelString(area->level.get()));
    levelupPrice->setString(GameMaster::toStringHarfText(area->levelupCost.get()));
    incomeText->setString(GameMaster::toStringHarfText(GameMaster::getAreaValue(area)));
    fit(levelText);
    fit(incomeText);
    fit(levelupPrice);
}

void MainBottomNawabariLayer::Container::saveAfterLevelling()
{
    auto* user = UserDataManager::getInstance();
    if (MainScene::layer)
        MainScene::layer->dataSetGold();
    user->saveUserInfo(true, true, true);
    user->saveAreaInfo(area, false, true);
}

void MainBottomNawabariLayer::Container::touchLevelupButton()
{
    playButtonSound();
    auto* tab = MainBottomNawabariLayer::layer;
    if (!area || !tab || !affords(area->levelupCost.get()))
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_levelup");
    levelupPrice->setString(GameMaster::levelup(area));
    showLevelTexts();
    saveAfterLevelling();
    // Taps count toward the menu only while they fall on the same row: moving to another row
    // clears the last one's count and closes its menu.
    if (tab->lastTappedRow && tab->lastTappedRow != this) {
        Container* other = tab->lastTappedRow;
        other->tapCount = 0;
        if (other->levelMenu->isVisible())
            other->hideLevelupMenu(false);
    }
    tab->lastTappedRow = this;
    ++tapCount;
    // The timed hide below leaves tapCount alone, so a single further tap can bring the menu back,
    // while hideLevelupMenu(true) makes the player tap three times again.
    if (!levelMenu->isVisible() && tapCount > tapsForMenu) {
        showLevelupMenu();
        menuDeadline = engine::wallClock::seconds() + menuSeconds;
        // The check hangs on the menu button and reads menuDeadline afresh each second, so
        // menuBought can keep the menu open by moving the deadline.
        levelMenu->schedule(
            "hideSchedule",
            [this](float) {
                if (engine::wallClock::seconds() <= menuDeadline)
                    return;
                if (levelMenu->isVisible())
                    levelMenu->setVisible(false);
                levelText->setPosition(levelTextHome);
                levelMenu->unschedule("hideSchedule");
            },
            menuCheckSeconds);
    }
}

void MainBottomNawabariLayer::Container::showLevelupMenu()
{
    if (!area || !affords(area->levelupCost.get()))
        return;
    levelMenu->setVisible(true);
    const std::int64_t level = area->level.get();
    const std::int64_t base = areaRow ? areaRow->levelupWeight : 0;
    const bingint::uint128_t gold = UserDataManager::getInstance()->getGold();
    // Levels are stored as int, so a run may go no further than the largest int.
    const std::int64_t most = std::numeric_limits<int>::max() - level;
    const std::int64_t count = std::max<std::int64_t>(1, economy::affordableLevels(level, base, gold, most));
    levelallValue->setString("+" + std::to_string(count));
    levelupAllValue->setString(GameMaster::toStringHarfText(economy::levelRunCost(level, base, count)));
    const bingint::uint128_t ten = economy::levelRunCost(level, base, tenLevels);
    const bingint::uint128_t hundred = economy::levelRunCost(level, base, hundredLevels);
    levelup20Value->setString(GameMaster::toStringHarfText(ten));
    levelup50Value->setString(GameMaster::toStringHarfText(hundred));
    level20Button->setEnabled(ten <= gold);
    level50Button->setEnabled(hundred <= gold);
    levelText->setPosition(levelTextAside);
}

void MainBottomNawabariLayer::Container::hideLevelupMenu(bool resetTaps)
{
    levelMenu->setVisible(false);
    levelMenu->unschedule("hideSchedule");
    if (resetTaps)
        tapCount = 0;
    levelText->setPosition(levelTextHome);
}

// Buys as many levels as the gold covers, up to limit, in one step and returns how many; 0 means
// nothing was changed or saved. area must not be null.
std::int64_t MainBottomNawabariLayer::Container::buyLevels(std::int64_t limit)
{
    auto* user = UserDataManager::getInstance();
    const std::int64_t level = area->level.get();
    const std::int64_t base = areaRow ? areaRow->levelupWeight : 0;
    const bingint::uint128_t gold = user->getGold();
    const std::int64_t bought = economy::affordableLevels(level, base, gold, limit);
    if (bought == 0)
        return 0;
    // Gold is unsigned, so the subtraction relies on affordableLevels returning no run that costs
    // more than there is. The cost is worked out from the level before the purchase, kept in a
    // local.
    user->setGoldV2(gold - economy::levelRunCost(level, base, bought));
    applyLevel(*area, level + bought);
    showLevelTexts();
    saveAfterLevelling();
    return bought;
}

void MainBottomNawabariLayer::Container::menuBought(std::int64_t bought, std::int64_t limit)
{
    // A full run suggests there is gold for more, so the menu gets three more seconds and new
    // prices. A short one, say 7 of 10, means the gold ran out, and the menu closes.
    if (bought == limit) {
        menuDeadline = engine::wallClock::seconds() + menuSeconds;
        showLevelupMenu();
        return;
    }
    hideLevelupMenu(true);
}

void MainBottomNawabariLayer::Container::touchLevel20Button()
{
    if (!area || !affords(area->levelupCost.get()))
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_levelup");
    menuBought(buyLevels(tenLevels), tenLevels);
}

void MainBottomNawabariLayer::Container::touchLevel50Button()
{
    if (!area || !affords(area->levelupCost.get()))
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_levelup");
    menuBought(buyLevels(hundredLevels), hundredLevels);
}

void MainBottomNawabariLayer::Container::touchLevelAllButton()
{
    if (!area || !affords(area->levelupCost.get()))
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_levelup");
    buyLevels(std::numeric_limits<int>::max() - static_cast<std::int64_t>(area->level.get()));
    hideLevelupMenu(true);
}

// ---- The tab --------------------------------------------------------------------------------------------------------

engine::Ref<MainBottomNawabariLayer> MainBottomNawabariLayer::create()
{
    return engine::make<MainBottomNawabariLayer>();
}

MainBottomNawabariLayer::MainBottomNawabariLayer()
{
    // Set before init runs, because the rows filled there read buffLabel through layer.
    layer = this;
    rootNode = engine::loadLayout("MainBottomMenu_4.csb");
}

MainBottomNawabariLayer::~MainBottomNawabariLayer()
{
    // deleteRows spares the template, so that one is freed by itself. The static pointer is
    // cleared only if no newer tab has taken it over.
    deleteRows();
    delete templateRow;
    if (layer == this)
        layer = nullptr;
}

bool MainBottomNawabariLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    setKeypadEnabled(false);
    // This first template serves to localise and fit the texts before any cloning. The changes sit
    // in the widgets, so they survive when dataSet replaces the Container, and the clones copy
    // them.
    templateRow = new Container(container);
    listSlider.attach(scrollView, slider, sliderBack, {});

    for (engine::Text* text :
         {templateRow->levelupPrice, templateRow->incomeText, templateRow->earnLabel, templateRow->areaName,
          templateRow->levelupAllValue, templateRow->levelup20Value, templateRow->levelup50Value})
        localFontTTF(text);
    localFitWidthText(templateRow->buffText2, minimumLabelSize);
    localFontTTF(templateRow->buffText1);
    localFitWidthText(templateRow->buffText1, minimumLabelSize);
    // Taken here, after localising and before any row puts a percentage into the text.
    buffLabel = templateRow->buffText1->getString();
    localFitWidthText(templateRow->touchPanel, "touchLabel", minimumLabelSize);
    localFitWidthText(templateRow->touchPanel, "touchLabel2", minimumLabelSize);
    auto* returnTitle = templateRow->returnPlace->child<engine::Text>("titleBack/title");
    localFitWidthText(returnTitle, minimumLabelSize);
    auto* workTitle = templateRow->workPlace->child<engine::Text>("wBack/wTitle");
    if (namesWrap()) {
        localText(workTitle);
        workTitle->setFontSize(returnTitle->getFontSize());
    } else {
        localFitWidthText(workTitle, minimumLabelSize);
    }
    localText(templateRow->lockPanel, "slotAddLabel");
    for (Container::Spine& slot : templateRow->slots)
        localFitWidthText(slot.hireButton, "label", minimumLabelSize);
    dataSet();
    return true;
}

void MainBottomNawabariLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    schedule(
        "businessLayerSchedule", [this](float dt) { businessLayerSchedule(dt); }, tickSeconds);
    showTutorial();
}

void MainBottomNawabariLayer::showTutorial()
{
    // Without the main scene the tutorial is not marked done, so a later entry can try again. Once
    // shown, it points at the hire button of the first slot in the first row.
    auto* user = UserDataManager::getInstance();
    if (!MainScene::layer || !user->isShowTutorial(tutorialTurf))
        return;
    MainScene::layer->tutorials[0].dataSet(templateRow->slots.front().hireButton, "#Tut_AreaAlloc", true,
                                           tutorialDelay);
    user->doneTutorial(tutorialTurf);
}

float MainBottomNawabariLayer::rowPitch() const
{
    return containerSize.height + rowGap;
}

void MainBottomNawabariLayer::deleteRows()
{
    list_rows::deleteAllBut(vContainer, templateRow);
}

void MainBottomNawabariLayer::placeRows()
{
    // Heights run from the bottom up, so a taller list moves its top and all rows have to be
    // placed again. Five rows at a pitch of 160 with a reach of 60 need 20 + 60 + 800 = 880; in a
    // list 700 high the first row stands at 873.5 and the second at 713.5.
    const float inner = listMargin + quickButtonReach + static_cast<float>(vContainer.size()) * rowPitch();
    // The second test matters when the inner height already fits from an earlier call: rows taller
    // than the list still hang from the top of the content.
    const bool grows = scrollView->getInnerContainerSize().height < inner || inner > listSize.height;
    const float height = std::max(listSize.height, inner);
    scrollView->setInnerContainerSize({scrollView->getInnerContainerSize().width, height});
    const float top = grows ? height - topMargin : containerComputedPos.y;
    for (std::size_t r = 0; r < vContainer.size(); ++r)
        vContainer[r]->widget->setPosition(containerComputedPos.x, top - static_cast<float>(r) * rowPitch());
    placeCity(top - static_cast<float>(vContainer.size()) * rowPitch());
}

void MainBottomNawabariLayer::placeCity(float rowsFoot)
{
    engine::Node* city = scrollView->findChild("city");
    engine::Node* view = city ? city->getChildByName("view") : nullptr;
    auto* skyline = view ? view->findChild<engine::ImageView>("skyline") : nullptr;
    if (!skyline)
        return;
    // Over the quick button's reach and a row's gap under the last row; too little room shows no city at all.
    const float foot = quickButtonReach + rowGap / 2;
    const float height = rowsFoot - foot;
    city->setVisible(height >= leastCity);
    if (!city->isVisible())
        return;
    city->setPosition(containerComputedPos.x, foot);
    city->setContentSize({city->getContentSize().width, height});
    const engine::Vec2 inset = view->getPosition();
    // The view's offset serves as its margin on both sides: at {4, 4}, a city of 600 by 200 leaves
    // a view of 592 by 192.
    view->setContentSize({city->getContentSize().width - 2 * inset.x, height - 2 * inset.y});
    // The skyline the width of the view, standing on its pavement with the road beneath cut away; where the view's
    // top edge would cut through the sign over the middle of the street, it stands lower, the sign out of sight.
    const float scale = view->getContentSize().width / skyline->getContentSize().width;
    const float shown = view->getContentSize().height / scale;
    float cut = cityRoad;
    // With 260 shown, 254 + 260 = 514 falls inside the sign's band of 492 to 575, so cut becomes
    // 232: the top edge lands on 492, and 22 points of road come into view. With 330 shown the
    // edge reaches 584 and the whole sign fits.
    if (cut + shown > citySignFoot - citySignClearance && cut + shown < citySignTop + citySignClearance)
        cut = std::max(0.0f, citySignFoot - citySignClearance - shown);
    skyline->setScale(scale);
    skyline->setPosition(view->getContentSize().width / 2, -cut * scale);
}

void MainBottomNawabariLayer::dataSet()
{
    // Builds the list anew from the player's areas. The old rows go first, and lastTappedRow with
    // them, as it would point at a freed row. A new template Container is then laid over the same
    // widget.
    deleteRows();
    delete templateRow;
    templateRow = new Container(container);
    lastTappedRow = nullptr;
    vContainer.push_back(templateRow);

    std::vector<stAreaData*> owned;
    owned.reserve(UserDataManager::mapAreaData.size());
    // Rows keep these addresses, so an area must stay in mapAreaData for as long as a row shows
    // it.
    for (auto& [key, area] : UserDataManager::mapAreaData)
        owned.push_back(&area);
    const int areaCount = static_cast<int>(owned.size());
    const int maxKey = DataLoader::maxAreaKey;
    // One row more than the owned areas while any is left to buy: 3 of 12 give 4 rows, 12 of 12
    // give 12. With none owned, the template itself becomes the offer.
    const int rows = areaCount < maxKey ? areaCount + 1 : areaCount;
    // Starts at 1 because the template is row 0. All clones are made before the first row is
    // filled, so no gangster's figure is copied along.
    for (int r = 1; r < rows; ++r) {
        engine::Ref<engine::Node> widget = templateRow->widget->cloneNode();
        scrollView->addChild(widget);
        vContainer.push_back(new Container(widget));
    }
    placeRows();
    for (int r = 0; r < rows; ++r) {
        Container* row = vContainer[static_cast<std::size_t>(r)];
        if (r < areaCount) {
            row->dataSet(owned[static_cast<std::size_t>(r)]);
            row->setContainerSpine();
        } else {
            // The offer is the key after the last one in the map, so the keys have to come in
            // rising order without gaps: 1, 2, 3 offer 4.
            const int lastKey = areaCount > 0 ? owned.back()->key : 0;
            row->setAddSlot(lastKey + 1);
        }
    }
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
}

void MainBottomNawabariLayer::addNawabariSlot(Container* row)
{
    auto* user = UserDataManager::getInstance();
    if (!row->areaRow)
        return;
    // Takes the gems and turns the offer into an owned row. Unless that was the last area, a new
    // offer is added beneath it and the list jumps to the bottom to show it.
    user->addGem(-row->areaRow->slotGem.get(), true, true);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    const int key = row->areaRow->seq;
    row->setEmptySlot();
    if (key >= DataLoader::maxAreaKey)
        return;
    engine::Ref<engine::Node> widget = row->widget->cloneNode();
    scrollView->addChild(widget);
    auto* next = new Container(widget);
    vContainer.push_back(next);
    next->setAddSlot(key + 1);
    placeRows();
    listSlider.jumpTo(fullPercent);
}

void MainBottomNawabariLayer::freePartGster(stGangsterData* gangster)
{
    // Clears the slot a gangster stood in. The gangster must already be out of area->gsters,
    // because that list decides whether the row turns empty and what setContainerSpine plays. Null
    // must not be passed, as it would match the first open slot.
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        for (Container::Spine& slot : row->slots) {
            if (slot.gangster != gangster)
                continue;
            slot.clear();
            if (row->area->gsters.empty())
                row->state = Container::empty;
            row->setContainerSpine();
            return;
        }
    }
}

void MainBottomNawabariLayer::reloadGangsterRarity(stGangsterData* gangster)
{
    for (Container* row : vContainer) {
        if (row->state != Container::working || !row->area)
            continue;
        for (Container::Spine& slot : row->slots) {
            if (slot.gangster != gangster)
                continue;
            workers::hideStars(slot.firstStar);
            slot.dataSet(gangster);
            stAreaData& area = *row->area;
            // A smaller crew has no reduction to work out. Otherwise it follows from the crew size
            // and the sum of rarities and comes off the base time: a cool of 60 with a bonus of
            // 0.25 gives 60 - 15 = 45.
            if (area.gsters.size() >= 2 && area.row) {
                int rarities = 0;
                for (const stGangsterData* member : area.gsters)
                    rarities += member->getRarity();
                area.rarityBonus = economy::crewReduction(static_cast<int>(area.gsters.size()), rarities);
                area.cycleTime = area.row->cool - area.row->cool * area.rarityBonus;
            }
            row->resetContainer();
            return;
        }
    }
}

void MainBottomNawabariLayer::checkLevelupEnable()
{
    // An inactive tab skips this; activeBottomLayer catches up when the tab is shown again.
    if (!isActive())
        return;
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        const bool affordable = affords(row->area->levelupCost.get());
        row->levelupButton->setEnabled(affordable);
        if (!affordable && row->levelMenu->isVisible())
            row->hideLevelupMenu(true);
    }
}

void MainBottomNawabariLayer::resetGlobalBuff()
{
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        row->incomeText->setString(GameMaster::toStringHarfText(GameMaster::getAreaValue(row->area)));
        fit(row->incomeText);
    }
}

void MainBottomNawabariLayer::allLevelup()
{
    auto* user = UserDataManager::getInstance();
    const bingint::uint128_t before = user->getGold();
    // rows and levels run side by side, so the same index means the same area. levelAll edits the
    // levels in place and returns the gold left, which makes unchanged gold the sign that nothing
    // was bought.
    std::vector<Container*> rows;
    std::vector<economy::AreaLevels> levels;
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        rows.push_back(row);
        levels.push_back({row->area->level.get(), row->areaRow ? row->areaRow->levelupWeight : 0, 0});
    }
    const bingint::uint128_t gold = economy::levelAll(levels, before);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        stAreaData* area = rows[i]->area;
        // dirty doubles as the mark for areas that got levels; the loop further down redraws only
        // those.
        area->dirty = levels[i].bought > 0;
        if (area->dirty)
            applyLevel(*area, levels[i].level);
    }
    if (gold == before)
        return;
    user->setGoldV2(gold);
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        // Switched off for all owned rows first; checkLevelupEnable then turns on those the
        // remaining gold still covers.
        row->levelupButton->setEnabled(false);
        if (!row->area->dirty)
            continue;
        row->showLevelTexts();
        row->hideLevelupMenu(true);
    }
    if (MainScene::layer)
        MainScene::layer->dataSetGold();
    checkLevelupEnable();
    user->saveUserInfo(true, true, true);
    user->saveAreaInfo(nullptr, false, true);
}

void MainBottomNawabariLayer::allocAllAreaSlot()
{
    std::vector<stGangsterData*> idle = idleGangsters();
    if (idle.size() < 2)
        return;
    std::ranges::stable_sort(idle, byBossThenEnhance);
    // The last one in the sorted order stays idle: 5 idle gangsters fill at most 4 slots, and with
    // fewer than 2 nothing happens.
    const std::size_t placeable = idle.size() - 1;
    std::size_t placed = 0;
    auto* clock = TimeManager::getInstance();
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        bool received = false;
        for (Container::Spine& slot : row->slots) {
            if (placed >= placeable)
                break;
            if (slot.gangster)
                continue;
            stGangsterData* next = idle[placed++];
            // alloc makes no clock entry for the newcomer, so it is made here. Passing false
            // leaves the roster to the one dataReset at the end instead of a refresh for each
            // gangster.
            clock->addAreaSchedule(row->area, next);
            slot.alloc(next, false);
            received = true;
        }
        if (received)
            row->resetContainer();
        row->setContainerSpine();
        if (placed >= placeable)
            break;
    }
    if (placed == 0)
        return;
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    roster::dataReset();
}

void MainBottomNawabariLayer::releaseAllAreaSlot()
{
    bool freed = false;
    for (Container* row : vContainer) {
        if (!row->area)
            continue;
        for (Container::Spine& slot : row->slots) {
            slot.animationState = Container::Spine::none;
            if (!slot.gangster)
                continue;
            slot.alloc(nullptr, false);
            freed = true;
        }
        row->area->gsters.clear();
        row->state = Container::empty;
    }
    if (!freed)
        return;
    auto* user = UserDataManager::getInstance();
    user->saveAreaInfo(nullptr, false, true);
    user->saveGangsterInfo(false, true, true);
    roster::dataReset();
}

void MainBottomNawabariLayer::touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase)
{
    if (!sender)
        return;
    const auto item = static_cast<int>(sender->getUserData());
    if (auto* label = dynamic_cast<engine::Text*>(sender))
        touchQuickEvent(label, phase, item == quickLevelAll ? levelQuickColor : buffOn);
    if (phase != engine::TouchPhase::Ended)
        return;
    playButtonSound();
    switch (item) {
    case quickTop: listSlider.jumpTo(0); break;
    case quickBottom: listSlider.jumpTo(fullPercent); break;
    case quickLevelAll: allLevelup(); break;
    case quickAllocAll: allocAllAreaSlot(); break;
    case quickReleaseAll: releaseAllAreaSlot(); break;
    default: break;
    }
    if (MainScene::layer)
        MainScene::layer->hideQuickMenu();
}

void MainBottomNawabariLayer::activeBottomLayer()
{
    // The tick stood still while the tab was hidden, so bars, clocks and incomes are brought up to
    // date before it resumes. The figures were paused one by one and have to be resumed the same
    // way.
    for (Container* row : vContainer) {
        stAreaData* area = row->area;
        if (!area)
            continue;
        for (Container::Spine& slot : row->slots)
            if (slot.skeleton)
                slot.skeleton->resume();
        const float cycle = area->cycleTime;
        row->incomeBar->setPercent(cycle > 0 ? std::clamp(area->elapsed / cycle * fullPercent, 0.0f, fullPercent) : 0);
        row->shownSeconds = std::clamp(static_cast<int>(cycle - area->elapsed) + 1, 0, static_cast<int>(cycle));
        row->timeText->setString(AUtil::toStringMMSS(row->shownSeconds));
        row->incomeText->setString(GameMaster::toStringHarfText(GameMaster::getAreaValue(area)));
    }
    resume();
    MainBottomLayer::activeBottomLayer();
    // Comes after the base call, because checkLevelupEnable does nothing until isActive is true.
    checkLevelupEnable();
}

void MainBottomNawabariLayer::hideBottomLayer()
{
    MainBottomLayer::hideBottomLayer();
    for (Container* row : vContainer)
        for (Container::Spine& slot : row->slots)
            if (slot.skeleton)
                slot.skeleton->pause();
    pause();
}

void MainBottomNawabariLayer::businessLayerSchedule(float)
{
    for (Container* row : vContainer) {
        stAreaData* area = row->area;
        if (!area || area->gsters.empty())
            continue;
        // The flag is taken down as the payout is shown, so it is shown once; several payouts
        // between two ticks appear as one.
        if (area->paid) {
            area->paid = false;
            for (Container::Spine& slot : row->slots) {
                if (!slot.skeleton)
                    continue;
                slot.skeleton->setAnimation("Idle", true);
                slot.animationState = Container::Spine::idle;
                if (area->waitFullCrew != 1) {
                    slot.skeleton->addAnimation("Nawabari", true, backToWorkDelay);
                    slot.animationState = Container::Spine::nawabari;
                }
            }
            if (!row->earnLabel->isVisible()) {
                list_rows::riseEarning(row->earnLabel, row->earnLabelHome,
                                       GameMaster::toStringHarfText(GameMaster::getAreaValue(area)));
                fit(row->earnLabel);
            }
        }
        const float cycle = area->cycleTime;
        if (area->waitFullCrew == 1) {
            // The panel's visibility tells that the row was already reset, so bar and clock are
            // set once as the wait begins and not on each tick.
            if (!row->touchPanel->isVisible()) {
                row->touchPanel->setVisible(true);
                row->incomeBar->setPercent(0);
                row->shownSeconds = static_cast<int>(cycle);
                row->timeText->setString(AUtil::toStringMMSS(row->shownSeconds));
            }
            continue;
        }
        // The panel still up with the wait flag down means the row has just been started, by a tap
        // or by a third gangster.
        if (row->touchPanel->isVisible()) {
            row->touchPanel->setVisible(false);
            for (Container::Spine& slot : row->slots) {
                if (!slot.skeleton)
                    continue;
                slot.skeleton->addAnimation("Nawabari", true, backToWorkDelay);
                slot.animationState = Container::Spine::nawabari;
            }
        }
        row->incomeBar->setPercent(cycle > 0 ? std::clamp(area->elapsed / cycle * fullPercent, 0.0f, fullPercent) : 0);
        const int remaining = std::clamp(static_cast<int>(cycle - area->elapsed) + 1, 0, static_cast<int>(cycle));
        // The seconds change far less often than the tick comes round, so an equal value skips the
        // formatting and the new text.
        if (remaining != row->shownSeconds) {
            row->shownSeconds = remaining;
            row->timeText->setString(AUtil::toStringMMSS(remaining));
        }
    }
}
