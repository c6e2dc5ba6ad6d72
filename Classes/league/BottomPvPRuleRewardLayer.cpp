/*
 * Shows a mode's rules above a two-column list of what the season's ranks pay, in a frame fitted
 * to the height left above the tab bar. The constructor loads the layout, init seeds the rows,
 * fits the frame and sets the texts, and onEnterFinished fills the list from DataLoader's rewards.
 * While it stands, the body of the screen it was opened over is hidden, and onExit brings that
 * back. The frame's scale is settled before the list and slider are sized, because both sizes
 * follow from it.
 */
#include "league/BottomPvPRuleRewardLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "guildwar/WarPayoutText.h"
#include "league/LeagueRows.h"

#include <algorithm>

BottomPvPRuleRewardLayer* BottomPvPRuleRewardLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomPvPRuleRewardLayer::Container>> BottomPvPRuleRewardLayer::vContainer;

namespace {

constexpr float rewardsMinimum = 14;
constexpr float labelMinimum = 12;
constexpr int columnTitles = 6;

/// The slider's track keeps this far inside either end of the list.
constexpr float sliderInset = 5;

/// How far a screen below stands the main scene's list area raised, in points: the guild lobby raises it under
/// guild training's screens, and this screen then reaches as much further down.
float raisedList()
{
    if (!MainScene::layer)
        return 0;
    // A list area below its usual place counts as 0, so the room never falls short of the unraised
    // one. With the area at 700 and the usual place at 600 the result is 100; at 550 it is 0.
    return std::max(0.0f, MainScene::layer->getListNode()->getPositionY() - GameMaster::getInstance()->getListPos().y);
}

/// The screen's room on the screen, from the list line down to the tab bar.
float room()
{
    return GameMaster::getInstance()->getListPos().y + raisedList() - MainBottomLayer::bottomBarHeight;
}

} // namespace

engine::Ref<BottomPvPRuleRewardLayer> BottomPvPRuleRewardLayer::create(const LeagueDescriptor& league)
{
    return engine::make<BottomPvPRuleRewardLayer>(league);
}

std::string BottomPvPRuleRewardLayer::rankText(const stPvPReward& reward)
{
    // The rank decides alone: rank 3 reads "3" whatever its range, while rank 0 with range 10
    // reads as the share.
    return reward.rank >= 1 ? std::to_string(reward.rank) : formatText("%d%%", {reward.range});
}

BottomPvPRuleRewardLayer::BottomPvPRuleRewardLayer(const LeagueDescriptor& league) : league(league)
{
    layer = this;
    rootNode = engine::loadLayout(league.seasons.rulesLayout);
}

BottomPvPRuleRewardLayer::~BottomPvPRuleRewardLayer()
{
    vContainer.clear();
    // The pointer is left alone if a newer screen has registered itself since.
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPRuleRewardLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    seedRows(vContainer, container);
    listSlider.follow(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    fitFrame();

    engine::Node* top = listNode->child("topPanel");
    auto* ruleDesc = top->child<engine::Text>("ruleDesc");
    auto* rewardDesc = top->child<engine::Text>("rewardDesc");
    // A mode names its rules by key, or keeps the layout's own text.
    if (league.seasons.rulesNamePayoutHours) {
        warPayout::show(ruleDesc, league.seasons.rulesKey, league.seasons.rulesMinimum);
    } else if (!league.seasons.rulesKey.empty()) {
        ruleDesc->setString(textOf(league.seasons.rulesKey));
        localFontTTF(ruleDesc);
        AUtil::fitTextCustomSizeHeight(ruleDesc, league.seasons.rulesMinimum);
    } else {
        localFitHeightText(ruleDesc, league.seasons.rulesMinimum);
    }
    if (!league.seasons.rewardsKey.empty()) {
        rewardDesc->setString(textOf(league.seasons.rewardsKey));
        localFontTTF(rewardDesc);
        AUtil::fitTextCustomSizeHeight(rewardDesc, rewardsMinimum);
    } else {
        // The layout's own text may shrink to 12 points, a keyed one only to 14.
        localFitHeightText(rewardDesc, labelMinimum);
    }
    localText(top->child<engine::Text>("ruleTitle"));
    localText(top->child<engine::Text>("rewardTitle"));
    localFitWidthText(listNode->child<engine::Text>("titleBack/titleText"), labelMinimum);
    engine::Node* titles = listNode->child("bottomPanel");
    // A layout may have fewer than six column titles; the missing ones are passed over.
    for (int i = 1; i <= columnTitles; ++i)
        if (auto* title = titles->findChild<engine::Text>("label" + std::to_string(i)))
            localFitWidthText(title, labelMinimum);
    return true;
}

void BottomPvPRuleRewardLayer::onEnterFinished()
{
    // Opened over another screen, such as guild training's entry, whose frame may reach further down than this
    // one's: that screen's body steps aside while the rules stand.
    for (engine::Node* node = getParent(); node; node = node->getParent())
        if (auto* below = dynamic_cast<MainBottomLayer*>(node)) {
            // A body that was already hidden is not remembered, so onExit does not show what this
            // screen did not hide. The search ends at the nearest MainBottomLayer either way.
            if (engine::Node* body = below->getScrollNode(); body && body->isVisible()) {
                body->setVisible(false);
                hiddenBelow = body;
            }
            break;
        }
    dataSet();
    MainBottomLayer::onEnterFinished();
}

void BottomPvPRuleRewardLayer::onExit()
{
    MainBottomLayer::onExit();
    if (hiddenBelow)
        hiddenBelow->setVisible(true);
    // Forgetting the node keeps a second exit from touching a body that may be gone by then.
    hiddenBelow = nullptr;
}

float BottomPvPRuleRewardLayer::listTop() const
{
    // Positions below the list line are negative, hence the sign: a scroll node at -40 with its
    // view at -160 gives 200.
    return -(scrollNodePos.y + (scrollView ? scrollView->getPositionY() : 0));
}

void BottomPvPRuleRewardLayer::fitFrame()
{
    // The shortest list holds one whole row, as far from the list's foot as the first row stands from its top.
    const ListLayout lines;
    // With an inset of 10 and a row 80 high the shortest list is 100.
    const float shortest = 2 * lines.firstRowInset + containerSize.height;
    // Room 240 with the list's top at 200 and a shortest list of 100 gives 240 / 300 = 0.8. Room
    // 450 would give 1.5, held at 1, so the frame never grows.
    frameScale = std::min(1.0f, room() / (listTop() + shortest));
    if (frameScale < 1)
        for (const engine::Ref<engine::Node>& child : listNode->getChildren())
            if (child.get() != modalBack) {
                // Positions shrink along with the sizes, which keeps the parts in place relative
                // to each other. Both are multiplied onto the current values, so a second run
                // would shrink the frame again; init calls this once.
                child->setPosition(child->getPosition() * frameScale);
                child->setScale(child->getScaleX() * frameScale, child->getScaleY() * frameScale);
            }
    engine::Node* back = listNode->child("popupBack");
    // The back is drawn scaled, so its height is divided by the scale to fill the room: 240 / 0.8
    // = 300 points, seen as 240.
    back->setContentSize({back->getContentSize().width, room() / frameScale});
    // The order matters: resizeSlider reads the height that resizeScrollView sets.
    resizeScrollView();
    resizeSlider();
}

void BottomPvPRuleRewardLayer::resizeScrollView()
{
    if (!scrollView)
        return;
    // In the frame's own points, which the frame's scale makes smaller on the screen.
    const float height = room() / frameScale - listTop();
    containerComputedPos = {containerPos.x, ListLayout{}.resize(*scrollView, innerSize.width, height)};
}

void BottomPvPRuleRewardLayer::resizeSlider()
{
    if (!scrollView || !slider)
        return;
    // The track and the slider, lying on its side with its width as its length, reach from the list's top to its foot.
    const float height = scrollView->getContentSize().height;
    if (sliderBack) {
        // For a list 300 high the track is 290 long and set 5 points below the list's position;
        // the slider is 280 long and set 10 below, so it lies 5 inside the track at either end.
        sliderBack->setPositionY(scrollView->getPositionY() - sliderInset);
        sliderBack->setContentSize({sliderBack->getContentSize().width, height - 2 * sliderInset});
    }
    slider->setPositionY(scrollView->getPositionY() - 2 * sliderInset);
    slider->setContentSize({height - 4 * sliderInset, slider->getContentSize().height});
}

void BottomPvPRuleRewardLayer::dataSet()
{
    // The first row is the pattern for the copies and the measure for the layout, so nothing can
    // be laid out without it.
    if (!scrollView || vContainer.empty())
        return;
    const std::vector<stPvPReward>& rewards = DataLoader::getInstance()->pvpRewardList;
    const int count = static_cast<int>(rewards.size());
    const float rowWidth = vContainer.front()->widget->getContentSize().width;
    const float rowHeight = vContainer.front()->widget->getContentSize().height;
    const ListLayout lines;
    // Adding columns - 1 rounds the line count up: 7 rewards need (7 + 1) / 2 = 4 lines, and so do
    // 8.
    const float top = lines.fit(*scrollView, (count + columns - 1) / columns, rowHeight, containerComputedPos.y);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Rows are copied only when the store runs short, so a second call reuses those already
        // made.
        if (index >= vContainer.size()) {
            auto copy = engine::clone(vContainer.front()->widget);
            scrollView->addChild(copy);
            auto row = std::make_unique<Container>();
            // The scroll view holds the copy as its child; the Container keeps plain pointers into
            // it and owns nothing.
            row->setWidget(dynamic_cast<engine::Widget*>(copy.get()));
            vContainer.push_back(std::move(row));
        }
        Container& row = *vContainer[index];
        const float x = containerComputedPos.x + static_cast<float>(i % columns) * (rowWidth + lines.gap);
        row.widget->setPosition(x, lines.rowY(top, i / columns, rowHeight));
        row.widget->setVisible(true);
        row.dataSet(rewards[index], league);
    }
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void BottomPvPRuleRewardLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // The parent may hold the last reference, so this stays the final step and no member is used
    // after it.
    removeFromParent();
}

void BottomPvPRuleRewardLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    rank = row->child<engine::Text>("rank");
    value = row->child<engine::Text>("value");
    // findChild rather than child, because a layout may leave the second column out; dataSet then
    // drops the second amount.
    value2 = row->findChild<engine::Text>("value2");
    localFontTTF(rank);
    localFontTTF(value);
    if (value2)
        localFontTTF(value2);
}

void BottomPvPRuleRewardLayer::Container::dataSet(const stPvPReward& reward, const LeagueDescriptor& league)
{
    // Both amounts come from the one rewardGem figure, split by the rule the league's descriptor
    // names.
    const rules::SeasonPay paid = rules::seasonPay(league.seasons.pays, reward.rewardGem);
    rank->setString(rankText(reward));
    value->setString(GameMaster::toStringCommaEx(paid.first));
    if (value2)
        value2->setString(GameMaster::toStringCommaEx(paid.second));
}
