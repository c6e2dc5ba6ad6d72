/*
 * Builds one row per quest from UserDataManager::mapQuestData and pays the rewards tapped in them.
 * init binds the layout's own row as the template, and dataSet clones it until each quest has a
 * row, then points the rows at the quest records. A tap on a reward button starts a run in that
 * row, which claims a step at once and then one per timer tick until the goal is no longer met, a
 * claim fails or the quest is daily. The rows are static and hold raw pointers to widgets and
 * records, so they are cleared with the book.
 */
#include "economy/TopMissionBookLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

TopMissionBookLayer* TopMissionBookLayer::layer = nullptr;
// Held by unique_ptr so that a row keeps its address when the vector grows: tap handlers, the run
// timer and claimableEntry all point at the row itself.
std::vector<std::unique_ptr<TopMissionBookLayer::Container>> TopMissionBookLayer::containers;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float rowPressedZoom = -0.025f;
constexpr float labelMinimum = 12;
constexpr float valueMinimum = 14;
/// Missions stand 10 points apart below their own height.
constexpr ListLayout missionList{10};
constexpr float networkMessageHeight = 350;
/// A claim run keeps its indicator as long as it takes.
constexpr float runIndicatorTimeout = 99999;
/// The hint over the first reward fades after this long.
constexpr float tutorialSeconds = 3;

/// The main scene's mark on the mission button, which shows while a reward waits.
engine::Node* missionMark()
{
    // Tries the path below each child of the main scene and takes the first hit. The caller must
    // have checked MainScene::layer, which is dereferenced here.
    for (const engine::Ref<engine::Node>& root : MainScene::layer->getChildren())
        if (engine::Node* mark = root->getChildByPath("topRNode/topButton4/missionNew"))
            return mark;
    return nullptr;
}

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::string comma(std::int64_t value)
{
    return GameMaster::toStringCommaEx(value);
}

} // namespace

engine::Ref<TopMissionBookLayer> TopMissionBookLayer::create()
{
    return engine::make<TopMissionBookLayer>();
}

TopMissionBookLayer::TopMissionBookLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopMissionBookPopup.csb");
}

TopMissionBookLayer::~TopMissionBookLayer()
{
    containers.clear();
    // Cleared only if it still points here, so a book created later keeps its own registration.
    if (layer == this)
        layer = nullptr;
}

bool TopMissionBookLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The rows outlive a single book object, so any left over would point at widgets that are not
    // in this one.
    containers.clear();
    // The layout's row becomes containers[0], the template for the clones. If it is not a Widget
    // the vector stays empty and dataSet returns without touching the list.
    if (auto* row = dynamic_cast<engine::Widget*>(container)) {
        auto entry = std::make_unique<Container>();
        entry->setWidget(row);
        row->child<engine::Button>("iconButton")->setTouchEnabled(true);
        containers.push_back(std::move(entry));
    }
    listSlider.follow(scrollView, slider);
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    MainScene::coverCurrentTab();
    panels::fitTabArea(listNode->child("popupBack"));
    localText(listNode->child("titleBack"), "titleText");
    // Has to come before dataSet, which clones this row: nothing later sets these fonts on the
    // copies.
    if (container) {
        localFontTTF(container, "name");
        localFontTTF(container, "desc");
        localFitWidthText(container->child<engine::Text>("rewardButton/rewardLabel"), labelMinimum);
    }
    dataSet();
    return true;
}

void TopMissionBookLayer::dataSet()
{
    if (!scrollView || containers.empty())
        return;
    // Rows are added but never removed: with the template alone and 5 quests, 4 clones are made,
    // and a second call makes none.
    auto& quests = UserDataManager::mapQuestData;
    engine::Widget* templateRow = containers.front()->widget;
    while (containers.size() < quests.size()) {
        auto copy = engine::clone(templateRow);
        scrollView->addChild(copy);
        auto entry = std::make_unique<Container>();
        entry->setWidget(copy);
        containers.push_back(std::move(entry));
    }
    const float rowHeight = templateRow->getContentSize().height;
    const float needed = missionList.needed(static_cast<int>(quests.size()), rowHeight);
    float top = containerComputedPos.y;
    engine::Size inner = scrollView->getInnerContainerSize();
    // The inner container only grows. If the rows fit, the first one keeps the layout's computed
    // position; otherwise its top is measured from the new height.
    if (needed > inner.height) {
        inner.height = needed;
        scrollView->setInnerContainerSize(inner);
        top = needed - missionList.firstRowInset;
    }
    claimableEntry = nullptr;
    std::size_t line = 0;
    // Rows follow the map's iteration order. Each row keeps the address of its map entry, so the
    // entries must stay in place while the rows are in use.
    for (auto& [seq, quest] : quests) {
        Container& row = *containers[line];
        row.widget->setPosition(containerComputedPos.x, missionList.rowY(top, static_cast<int>(line), rowHeight));
        row.widget->setVisible(true);
        // Must precede claimable(), which reads the record set here after its daily refresh. The
        // first claimable row is kept for the tutorial hint.
        row.dataSet(&quest);
        if (!claimableEntry && row.claimable())
            claimableEntry = &row;
        ++line;
    }
    // Covers a map that has shrunk, and an empty one, where the template itself is hidden.
    for (; line < containers.size(); ++line)
        containers[line]->widget->setVisible(false);
    scrollView->jumpToTop();
}

void TopMissionBookLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    UserDataManager* user = UserDataManager::getInstance();
    // The tutorial bit is marked done only when the hint is really shown, so a visit with nothing
    // to claim leaves it for a later one.
    if (claimableEntry && MainScene::layer && user->isShowTutorial(tutorialBit)) {
        MainScene::layer->tutorials[0].dataSet(claimableEntry->rewardButton, "#Tut_MissionComplete", true,
                                               tutorialSeconds);
        user->doneTutorial(tutorialBit);
    }
}

void TopMissionBookLayer::onExit()
{
    MainBottomLayer::onExit();
    MainScene::uncoverCurrentTab();
    // Only ever hides the mark, and only when no quest pays any more. The check goes over the
    // records, not the rows.
    if (MainScene::layer && !anyClaimable())
        if (engine::Node* mark = missionMark())
            mark->setVisible(false);
}

void TopMissionBookLayer::touchCloseButton()
{
    click();
    removeFromParent();
}

// Applies the same rule as Container::claimable, but straight on the records, so it works without
// an open book.
bool TopMissionBookLayer::anyClaimable()
{
    for (const auto& [seq, quest] : UserDataManager::mapQuestData)
        if (quest.progress.get() >= quest.quantityGoal.get() &&
            (!UserDataManager::isDailyQuest(seq) || quest.rewardStep.get() == 0))
            return true;
    return false;
}

// ---- One row ---------------------------------------------------------------------------------------------------

void TopMissionBookLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    icon = row->child<engine::Sprite>("iconButton/icon");
    name = row->child<engine::Text>("name");
    desc = row->child<engine::Text>("desc");
    quantityLabel = row->child<engine::Text>("quantityBack/quantityLabel");
    rewardButton = row->child<engine::Button>("rewardButton");
    rewardValue = rewardButton->child<engine::Text>("rewardValue");
    rewardButton->setZoomScale(rowPressedZoom);
    // The handler captures this row, so the row must neither move nor be destroyed while its
    // button can still be tapped.
    rewardButton->onTap([this] { touchRewardButton(); });
}

bool TopMissionBookLayer::Container::claimable() const
{
    if (!quest)
        return false;
    if (quest->progress.get() < quest->quantityGoal.get())
        return false;
    // For a daily quest a step of 0 means not yet paid. With progress 12 and goal 10, a daily at
    // step 1 gives false, while a cumulative quest gives true at any step.
    return !UserDataManager::isDailyQuest(quest->key) || quest->rewardStep.get() == 0;
}

void TopMissionBookLayer::Container::dataSet(stQuestData* record)
{
    quest = record;
    if (!quest || !quest->row)
        return;
    // Runs before the texts are set, so that they show the record as the refresh leaves it.
    UserDataManager::getInstance()->refreshDailyQuest(*quest);
    showPicture(icon, quest->row->icon);
    desc->setString(quest->row->desc);
    showProgress();
}

// Needs both quest and its row set. Called on binding and again after every paid step, as a step
// can change progress, goal and name.
void TopMissionBookLayer::Container::showProgress()
{
    const stQuest& row = *quest->row;
    const bool daily = UserDataManager::isDailyQuest(quest->key);
    const std::int64_t progress = quest->progress.get();
    const std::int64_t goal = quest->quantityGoal.get();
    // A daily quest past its goal is capped: progress 12 of 10 reads "10+/10", while a cumulative
    // one reads "12/10".
    quantityLabel->setString(daily && progress > goal ? comma(goal) + "+/" + comma(goal)
                                                      : comma(progress) + "/" + comma(goal));
    AUtil::fitTextCustomSizeWidth(quantityLabel, valueMinimum);
    // Steps count from 0 in the record and from 1 on screen, so a cumulative quest with rewardStep
    // 2 gets the suffix "-3".
    name->setString(daily ? row.name : row.name + "-" + std::to_string(quest->rewardStep.get() + 1));
    AUtil::fitTextCustomSizeWidth(name, valueMinimum);
    rewardValue->setString(comma(row.gem.get()));
    rewardButton->setEnabled(claimable());
}

void TopMissionBookLayer::Container::touchRewardButton()
{
    click();
    rewardProcess();
}

void TopMissionBookLayer::Container::rewardProcess()
{
    TopMissionBookLayer* book = layer;
    if (!book || !quest)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // Without network no run starts. The answer handler goes through the static layer, since the
    // book may be gone by the time it is called.
    if (!user->isEnableNet()) {
        book->popupBottomModal(modalMessage, networkMessageHeight, textOf("#ReqNetwork"), {}, [](int) {
            if (layer)
                layer->removeFromParent();
        });
        return;
    }
    // A second start during a run would reset tick, and with it the saving rhythm, and add another
    // indicator.
    if (running)
        return;
    running = true;
    tick = 0;
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTimeout(runIndicatorTimeout);
        book->listNode->addChild(indicator, loadingTag, loadingTag);
    }
    widget->setEnabled(false);
    // Scheduled before the direct call below, because that first step may already end the run, and
    // endRun must find the timer to remove it.
    widget->schedule(
        "rewardProcess", [this](float) { rewardTick(); }, rewardInterval);
    rewardTick();
}

void TopMissionBookLayer::Container::rewardTick()
{
    if (!running || !layer)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // True on ticks 0, 10, 20 and so on. The value belongs to the step being paid now and is still
    // used after tick has been raised.
    const bool saves = tick % saveEverySteps == 0;
    // On failure the last paid step is tick - 1. Failing at tick 11 follows the saved step 10, so
    // nothing is left to write; failing at tick 5 follows the unsaved step 4, so endRun saves.
    if (!user->rewardQuestInfo(quest->key, saves)) {
        // A run whose first claim fails has nothing to save.
        endRun(tick == 0 || (tick - 1) % saveEverySteps == 0);
        return;
    }
    showProgress();
    ++tick;
    const bool daily = UserDataManager::isDailyQuest(quest->key);
    // A daily quest ends after one step. A cumulative run goes on as long as progress still covers
    // the goal now in the record.
    if (daily || quest->progress.get() < quest->quantityGoal.get())
        endRun(saves);
}

// Undoes what rewardProcess set up: flag, disabled row, timer and indicator. The argument tells
// whether the last paid step has already been written.
void TopMissionBookLayer::Container::endRun(bool saved)
{
    running = false;
    widget->setEnabled(true);
    widget->unschedule("rewardProcess");
    if (layer)
        layer->listNode->removeChildByTag(loadingTag);
    rewardButton->setEnabled(claimable());
    // Writes the steps paid since the last saving tick, so a run that stops between two of them is
    // not lost.
    if (!saved) {
        UserDataManager* user = UserDataManager::getInstance();
        user->saveUserInfo(true, true, true);
        user->saveQuestInfo(true);
    }
}
