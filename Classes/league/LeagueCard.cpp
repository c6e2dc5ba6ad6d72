/*
 * Turns player figures into what the league lobbies show: rank texts, portraits with their frames,
 * the nickname, and values set beside their labels. The player's own card and the opponents' rows
 * share one portrait routine and differ only in where the id and rarity come from. Nothing is kept
 * between calls; all of it is read from the loaded tables, the main scene and the user data.
 */
#include "league/LeagueCard.h"

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/RivalRow.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "league/LeagueRecords.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <utility>

namespace leagueCard {

namespace {

constexpr float powerGap = 10;
constexpr float dataMinimum = 14;
constexpr float rowRankSize = 26;

/// A gangster row's portrait and rarity frame; an id the tables do not know keeps the layout's pictures.
void showPortrait(engine::Sprite* icon, engine::ImageView* edge, int id, int rarity)
{
    // Nothing is touched before the id is known, so an unknown one leaves both picture and frame.
    // The rarity is brought into the shown range once and used for both, so the two match.
    const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
    if (!row)
        return;
    const int shown = shownRarity(rarity);
    fightOverlay::showPicture(icon, std::string(portraitOf(row, shown)));
    if (edge)
        edge->loadTexture(rarityFrame(shown));
}

/// The leader's table id and rarity.
std::pair<int, int> leaderLook()
{
    // Tries three sources in turn: the main scene's leader, the owned record under the stored
    // leader uid, and last a bare id with its table row's first rarity. An id without a row gets
    // rarity 0, which does no harm because showPortrait then draws nothing.
    if (const stGangsterData* leader = MainScene::layer ? MainScene::layer->getMainGangster() : nullptr;
        leader && leader->row)
        return {leader->row->id, leader->getRarity()};
    UserDataManager* user = UserDataManager::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return {owned->second->row->id, owned->second->getRarity()};
    const int id = MainScene::layer ? MainScene::layer->leaderGangsterId() : user->getMainGster();
    const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
    return {id, row ? row->startRarity : 0};
}

} // namespace

std::string rankText(int rank)
{
    if (rank <= 0)
        return textOf("#NoRank");
    // The ordinal form is chosen from the number itself, while the text shown in it is the grouped
    // one.
    return formatText(AUtil::formatEnglishSt(textOf("#Rank"), rank), {GameMaster::toStringCommaEx(std::int64_t{rank})});
}

std::string plainRankText(int rank)
{
    if (rank <= 0)
        return textOf("#NoRank");
    return formatText(AUtil::formatEnglishSt(textOf("#Rank"), rank), {std::to_string(rank)});
}

void showLeader(engine::Sprite* icon, engine::ImageView* edge)
{
    const auto [id, rarity] = leaderLook();
    showPortrait(icon, edge, id, rarity);
}

void showNickName(engine::Text* name)
{
    // The face is chosen before the text is fitted, because the width depends on it.
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        BaseLayer::localFontTTF(name);
    else
        BaseLayer::localFontSystem(name);
    name->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
}

void placeRight(engine::Text* label, engine::Node* value)
{
    placeAfter(label, value, powerGap);
}

void showOpponent(RivalRow& row, const stPvPPlayer& player)
{
    showPortrait(row.icon, row.iconEdge, player.mainId, player.mainRarity);
    // Uses the grouped rank text, unlike the log lines and the later rank changes, which write
    // plain digits.
    row.showRival(rankText(player.rank), rowRankSize, player.name, player.power, player.country, powerGap);
}

} // namespace leagueCard
