/*
 * Turns league records into what a lobby row shows: rank text, portrait with frame, power and
 * flag. An OpponentRow is tied to its widget by setWidget, which must run before dataSet, because
 * dataSet writes through the pointers found there. A tap on the fight button ends in the
 * subclass's touchFightButton, which can take the opponent from `player`.
 */
#include "league/LeagueLook.h"

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "league/LeagueRecords.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

namespace leagueLook {

namespace {
constexpr float powerGap = 10;
constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float rowRankSize = 26;
} // namespace

// A rank of 0 or less means no rank and does not reach the formatter.
std::string rankText(int rank)
{
    if (rank <= 0)
        return textOf("#NoRank");
    return formatText(AUtil::formatEnglishSt(textOf("#Rank"), rank), {GameMaster::toStringCommaEx(std::int64_t{rank})});
}

std::string plainRankText(int rank)
{
    if (rank <= 0)
        return textOf("#NoRank");
    return formatText(AUtil::formatEnglishSt(textOf("#Rank"), rank), {std::to_string(rank)});
}

void showPortrait(engine::Sprite* icon, engine::ImageView* edge, int id, int rarity)
{
    const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
    if (!row)
        return;
    // Picture and frame share this one rarity, so they cannot disagree; a rarity of 0 or 12
    // becomes 1 for both.
    const int shown = shownRarity(rarity);
    fightOverlay::showPicture(icon, std::string(portraitOf(row, shown)));
    if (edge)
        edge->loadTexture(rarityFrame(shown));
}

std::pair<int, int> leaderLook()
{
    if (const stGangsterData* leader = MainScene::layer ? MainScene::layer->getMainGangster() : nullptr;
        leader && leader->row)
        return {leader->row->id, leader->getRarity()};
    UserDataManager* user = UserDataManager::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return {owned->second->row->id, owned->second->getRarity()};
    const int id = MainScene::layer ? MainScene::layer->leaderGangsterId() : user->getMainGster();
    const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
    // The id comes first and the rarity second. An id without a table row gives rarity 0, and
    // showPortrait stops at such an id.
    return {id, row ? row->startRarity : 0};
}

void placeRight(engine::Text* label, engine::Node* value)
{
    if (!label || !value)
        return;
    // Finds the label's right edge from its anchor: at x 100 and width 80, an anchor of 0.5 gives
    // 140 and the value goes to 150, while an anchor of 0 gives 180 and the value goes to 190.
    value->setPositionX(label->getPositionX() + label->getContentSize().width * (1 - label->getAnchorPoint().x) +
                        powerGap);
}

void OpponentRow::setWidget(engine::Widget* row)
{
    widget = row;
    rankValue = row->child<engine::Text>("backPanel/rankValue");
    iconButton = row->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::Sprite>("icon");
    iconEdge = row->findChild<engine::ImageView>("iconEdge");
    nickName = row->child<engine::Text>("nickName");
    fightButton = row->child<engine::Button>("fightButton");
    fightButton->setZoomScale(pressedZoom);
    // The handler keeps `this`, so the row object must stay where it is for as long as the button
    // can be tapped.
    fightButton->onTap([this] { touchFightButton(); });
    powerLabel = row->child<engine::Text>("powerLabel");
    powerValue = row->child<engine::Text>("powerValue");
    flag = row->findChild<engine::ImageView>("flag");
    BaseLayer::localFontSystem(nickName);
    BaseLayer::localFontTTF(rankValue);
    BaseLayer::localText(powerLabel);
    BaseLayer::localFitWidthText(fightButton, "fightLabel", labelMinimum);
}

void OpponentRow::dataSet(const stPvPPlayer& shown)
{
    player = shown;
    showPortrait(icon, iconEdge, player.mainId, player.mainRarity);
    nickName->setString(player.name);
    AUtil::fitTextCustomSizeWidth(nickName, dataMinimum);
    // The size goes back to 26 before the new text, so the fit starts from the same size whatever
    // the row showed before.
    rankValue->setFontSize(rowRankSize);
    rankValue->setString(rankText(player.rank));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    powerValue->setString(GameMaster::toStringHarfText(player.power));
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    placeRight(powerLabel, powerValue);
    if (flag && !player.country.empty())
        showFlag(flag, player.country);
}

} // namespace leagueLook
