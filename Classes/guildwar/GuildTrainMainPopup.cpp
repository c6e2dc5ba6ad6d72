/*
 * Runs the training ladder on top of the entry screen, from which it reads the player's rank,
 * record and power through GuildTrainPopup::layer. A list request fills the static `opponents`,
 * and dataSet then lays them out in rows that each keep their own copy of an opponent. Tapping a
 * row leads to fight, which spends a heart, remembers the opponent in `selected` and asks for the
 * teams; the fight's overlay opens once those are in. Replies reach the screen through the static
 * `layer`, so one that arrives after the ladder has closed finds null and stops.
 */
#include "guildwar/GuildTrainMainPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildTrainInGamePopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "guildwar/TrainFrame.h"
#include "league/LeagueRows.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

// Set by the constructor and cleared by the destructor; callbacks test it before they touch the
// screen.
GuildTrainMainPopup* GuildTrainMainPopup::layer = nullptr;
std::vector<std::unique_ptr<GuildTrainMainPopup::Container>> GuildTrainMainPopup::vContainer;
std::vector<stTrainPlayer> GuildTrainMainPopup::opponents;

namespace {

constexpr int fightRequest = 7307;
constexpr float rowPressedZoom = -0.05f;
constexpr float rowGap = 10;
constexpr float firstRowTop = 6.5f;
constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float ownRankSize = 28;
constexpr float rowRankSize = 26;
constexpr float valueGap = 5;
// Ranks 1 to 10 take the top wording, and 11 is the first to take the plain one.
constexpr int topRanks = 10;
constexpr int mostRarity = 9;

/// "#TrainNoRank", "#TrainTopRank" for the first ten, else "#TrainRank" with the grouped rank.
std::string rankText(int rank)
{
    // Zero also stands for an unknown rank: showRankAndRecord passes it when there is no entry
    // screen.
    if (rank == 0)
        return textOf("#TrainNoRank");
    if (rank >= 1 && rank <= topRanks)
        return formatText(AUtil::formatEnglishSt(textOf("#TrainTopRank"), rank), {rank});
    // The suffix helper gets the rank as a number, while the placeholder gets it as grouped text.
    // A negative rank would also end up here.
    return formatText(AUtil::formatEnglishSt(textOf("#TrainRank"), rank),
                      {GameMaster::toStringCommaEx(std::int64_t{rank})});
}

/// A gangster's portrait and rarity frame; a rarity out of the frames' range is held within it, and an id the
/// tables do not know keeps the pictures that stand.
void showPortrait(engine::Sprite* icon, engine::ImageView* edge, int id, int rarity)
{
    // With the limits 0 and 9, a rarity of 12 is shown as 9 and one of -1 as 0.
    showGangsterPortrait(icon, edge, id, std::clamp(rarity, 0, mostRarity));
}

/// The value stands after its label, on its line.
void placeRight(engine::Text* label, engine::Text* value)
{
    if (!label || !value)
        return;
    placeAfter(label, value, valueGap);
    value->setPositionY(label->getPositionY());
}

// The grade is part of the text key, so grade 3 looks up "#GuildGrade_3".
std::string gradeText(int grade)
{
    return textOf("#GuildGrade_" + std::to_string(grade));
}

// Keeps the reply's order and any repeated ids; an empty list gives an empty vector.
std::vector<int> idsOf(const Json& list)
{
    std::vector<int> ids;
    for (const Json& id : list.array_items())
        ids.push_back(id.int_value());
    return ids;
}

} // namespace

engine::Ref<GuildTrainMainPopup> GuildTrainMainPopup::create()
{
    return engine::make<GuildTrainMainPopup>();
}

GuildTrainMainPopup::GuildTrainMainPopup() : HeartLobby(HeartMode::Train, heartRules::training, layoutFile)
{
    layer = this;
}

GuildTrainMainPopup::~GuildTrainMainPopup()
{
    // The rows are static but point at this screen's widgets, so they must go when the screen
    // goes.
    vContainer.clear();
    // The next ladder asks for its own rivals.
    opponents.clear();
    // The comparison keeps the pointer of a newer ladder that registered itself before this one
    // was destroyed.
    if (layer == this)
        layer = nullptr;
}

// Binds the widgets first, then seeds the rows, and fills in the data last. dataSetMain writes
// through the text pointers bound here without checking them, and dataSet returns at once while
// there are no rows, so the order matters.
bool GuildTrainMainPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    bindFrame(scrollNode);
    engine::Node* main = scrollNode->child("main");
    auto* history = main->child<engine::Button>("historyButton");
    history->setZoomScale(rowPressedZoom);
    history->onTap([this] { touchHistoryButton(); });
    // Kept as a member because disableRefresh needs the button later.
    reflashButton = main->child<engine::Button>("backPanel/reflashButton");
    reflashButton->setZoomScale(rowPressedZoom);
    reflashButton->onTap([this] { touchReflashButton(); });
    rankValue = main->child<engine::Text>("backPanel/rankValue");
    leagueLabel = main->child<engine::Text>("leagueLabel");
    leagueValue = main->child<engine::Text>("leagueValue");
    powerLabel = main->child<engine::Text>("powerLabel");
    powerValue = main->child<engine::Text>("powerValue");
    localFitWidthText(scrollNode->child("titleBack"), "titleText", labelMinimum);
    seedRows(vContainer, container);
    listSlider.follow(scrollView, slider);
    listSlider.jumpTo(0);
    if (modalBack)
        modalBack->setVisible(true);
    dataSetMain();
    return true;
}

void GuildTrainMainPopup::resizeScrollView()
{
    // The list reaches as far down as the room above the tab bar lets the frame reach.
    if (!scrollView)
        return;
    // The height passed is that of one row plus a gap of 10 above and below, 20 in total.
    trainFrame::fitListScreen(scrollNode, scrollView, containerSize.height + 2 * rowGap);
    // The inner area is at least as tall as the view. With a view of 400 and a row of 100 it is
    // max(400, 120) = 400; a view of 90 would give 120.
    const float height = std::max(scrollView->getContentSize().height, containerSize.height + 2 * rowGap);
    scrollView->setInnerContainerSize({innerSize.width, height});
    // The first row's place is measured from the inner height: for a height of 400 its y is 393.5.
    // dataSet hands this position to layOutRows, so a change of height has to pass through here
    // before the rows are laid out.
    containerComputedPos = {containerPos.x, height - firstRowTop};
}

void GuildTrainMainPopup::onEnterFinished()
{
    HeartLobby::onEnterFinished();
    // The entry's frame would show around the ladder's where the ladder stands smaller.
    if (GuildTrainPopup::layer)
        GuildTrainPopup::layer->getScrollNode()->setVisible(false);
    // The row container stays out of sight while the first request is under way.
    if (container)
        container->setVisible(false);
    httpPostPlayers();
}

// Undoes what opening the ladder did to the entry's frame. The fight and history screens are
// children of listNode and not of this screen's scrollNode, so they are removed here by their own
// pointers.
void GuildTrainMainPopup::onExit()
{
    HeartLobby::onExit();
    if (GuildTrainPopup::layer)
        GuildTrainPopup::layer->getScrollNode()->setVisible(true);
    if (GuildTrainInGamePopup::layer)
        GuildTrainInGamePopup::layer->removeFromParent();
    if (GuildTrainHistoryPopup::layer)
        GuildTrainHistoryPopup::layer->removeFromParent();
}

void GuildTrainMainPopup::onKeyReleased(engine::Key key)
{
    // The key is compared first, so BackKey::take runs for the back key alone. If it declines, the
    // key goes on to the base class; otherwise leaving takes the same path as the close button,
    // including the entry's reload.
    if (key == engine::Key::Back && BackKey::take()) {
        touchCloseButton();
        return;
    }
    MainBottomLayer::onKeyReleased(key);
}

// Shows the waiting indicator, posts an empty object and handles the reply through `layer`. The
// old list stays on screen until a good reply replaces it, so a failed refresh loses nothing and
// does not call `then`.
void GuildTrainMainPopup::httpPostPlayers(std::function<void()> then)
{
    if (auto indicator = BottomLoadingPopup::create()) {
        // The tag is how the reply finds the indicator again.
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    Json body{Json::object()};
    ANetManager::getInstance()->postHttpRequest(opponentsRequest, body,
                                                [then = std::move(then)](int, bool ok, const Json& reply) {
                                                    // With the screen gone, the reply leaves the static
                                                    // list alone and drops `then` too.
                                                    if (!layer)
                                                        return;
                                                    if (ok && reply["ret"].int_value() == 1) {
                                                        opponents = training::readPlayers(reply);
                                                        layer->dataSet();
                                                        // Runs after dataSet, so the callback can count on
                                                        // rows that match the new list.
                                                        if (then)
                                                            then();
                                                    }
                                                    // Reached on success and failure alike, so a refused
                                                    // request does not leave the indicator standing.
                                                    layer->listNode->removeChildByTag(loadingTag);
                                                });
}

// Fills the player's card from the main scene, the user data and the entry screen, then draws the
// opponents. Without a main scene the guild name is empty and the grade is the lowest; without an
// entry screen the power is 0.
void GuildTrainMainPopup::dataSetMain()
{
    setHeartInit();
    engine::Node* main = scrollNode->child("main");
    const GuildSummary* guild = MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
    auto* guildName = main->child<engine::Text>("guild");
    localFontSystem(guildName);
    guildName->setString(guild ? guild->info.gname : std::string());
    auto* grade = main->child<engine::Text>("gBack/grade");
    localFontTTF(grade);
    grade->setString(gradeText(guild ? guild->grade : stTrainPlayer::lowestGrade));
    auto* name = main->child<engine::Text>("nickName");
    // The nickname takes the TTF path only when the data names a default font, and the system font
    // otherwise.
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(name);
    else
        localFontSystem(name);
    name->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);

    // The leader of the top bar; without a record of it, its table row's first rarity.
    int leaderId = MainScene::layer ? MainScene::layer->leaderGangsterId() : 0;
    // Stays 0 when neither a record nor a table row is found for the leader.
    int leaderRarity = 0;
    if (const stGangsterData* leader = MainScene::layer ? MainScene::layer->getMainGangster() : nullptr;
        leader && leader->row) {
        // Id and rarity are taken from the same record, so the picture and its frame belong
        // together.
        leaderId = leader->row->id;
        leaderRarity = leader->getRarity();
    } else if (const stGangster* row = DataLoader::getInstance()->getGangsterData(leaderId)) {
        leaderRarity = row->startRarity;
    }
    showPortrait(main->child<engine::Sprite>("iconButton/icon"), main->child<engine::ImageView>("iconButton/iconEdge"),
                 leaderId, leaderRarity);
    localText(powerLabel);
    localText(leagueLabel);
    localFontTTF(rankValue);
    localFontTTF(leagueValue);
    localFontTTF(powerValue);
    powerValue->setString(GameMaster::toStringHarfText(GuildTrainPopup::layer ? GuildTrainPopup::layer->power : 0));
    // Texts are fitted before placeRight runs, so the value is placed at its final size.
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    AUtil::fitTextCustomSizeWidth(grade, dataMinimum);
    placeRight(powerLabel, powerValue);
    localFitWidthText(main->child<engine::Text>("historyButton/historyLabel"), labelMinimum);
    localFitWidthText(main->child<engine::Text>("backPanel/reflashButton/reflashLabel"), labelMinimum);
    showRankAndRecord();
    dataSet();
}

void GuildTrainMainPopup::showRankAndRecord()
{
    const GuildTrainPopup* entry = GuildTrainPopup::layer;
    // Back to 28 before each fit, so that a size reduced for an earlier, longer rank does not
    // carry over.
    rankValue->setFontSize(ownRankSize);
    rankValue->setString(rankText(entry ? entry->userRank : 0));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    // The placeholders are filled in the order wins, losses; both are 0 without the entry screen.
    leagueValue->setString(formatText(textOf("#RankValue"), {entry ? entry->win : 0, entry ? entry->lose : 0}));
    AUtil::fitTextCustomSizeWidth(leagueValue, dataMinimum);
    placeRight(leagueLabel, leagueValue);
}

void GuildTrainMainPopup::dataReset()
{
    showRankAndRecord();
}

// No method of this class enables the button again, so it stays off while this ladder is open.
void GuildTrainMainPopup::disableRefresh()
{
    reflashButton->setEnabled(false);
}

// Redraws the rows from `opponents`, reusing those that exist. It also runs from dataSetMain,
// before the first reply is in.
void GuildTrainMainPopup::dataSet()
{
    if (!scrollView || vContainer.empty())
        return;
    // Hiding the rows first clears leftovers: when a list of 3 follows one of 5, the last two rows
    // stay hidden.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    if (opponents.empty()) {
        scrollView->setVisible(false);
        return;
    }
    scrollView->setVisible(true);
    // The count comes from the same vector the callback indexes, so a row's index matches its
    // opponent's place in the list.
    layOutRows(vContainer, *scrollView, containerComputedPos, static_cast<int>(opponents.size()),
               [](Container& row, std::size_t index) { row.dataSet(opponents[index]); });
    // The list goes to its top before the slider saves the position, so the saved position is that
    // of the new list.
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

// Runs once the teams are loaded. It relies on `selected`, which fight sets before it sends the
// request.
void GuildTrainMainPopup::trainInGamePopup()
{
    // The history screen is taken away so that it does not remain beneath the fight.
    if (GuildTrainHistoryPopup::layer)
        GuildTrainHistoryPopup::layer->removeFromParent();
    scrollNode->setVisible(false);
    listNode->addChild(GuildTrainInGamePopup::create(selected), overlayZ);
}

bool GuildTrainMainPopup::fight(const stTrainPlayer& opponent, int rev, MainBottomLayer* asker)
{
    // Spending counts and stores the hearts that came back since the last tick first, so that the heart time it
    // keeps is the one they were counted from.
    if (!hearts.spend()) {
        offerRefill(asker ? asker : this, hearts, 0, {}, true, [] {
            // The refill may finish after the ladder has closed, so the callback goes through
            // `layer` instead of capturing the screen.
            if (layer)
                layer->heartPanel.show(HeartStock::most);
        });
        return false;
    }
    // Redraws the hearts after the spending above.
    setHeart();
    // Copied before the request, because the overlay is created from it when the reply comes.
    selected = opponent;
    training::pupupBottomTrainIngamePopup(0, opponent.guid, opponent.uid, rev, [](bool ready) {
        if (ready && layer)
            layer->trainInGamePopup();
    });
    // True means that the heart was spent. It does not wait for the teams, and the overlay opens
    // only if they arrive.
    return true;
}

void GuildTrainMainPopup::touchCloseButton()
{
    playButton();
    // The entry asks for fresh figures as the ladder closes. That reload updates the guild's
    // standing and the power but leaves the player's own rank and record as they are held.
    if (GuildTrainPopup::layer)
        GuildTrainPopup::layer->httpPostReload();
    // Comes last, since removal may destroy the screen and no member may be used after it.
    removeFromParent();
}

void GuildTrainMainPopup::touchReflashButton()
{
    playButton();
    httpPostPlayers();
}

void GuildTrainMainPopup::touchHistoryButton()
{
    playButton();
    scrollNode->setVisible(false);
    listNode->addChild(GuildTrainHistoryPopup::create(), screenZ);
}

void GuildTrainMainPopup::Container::setWidget(engine::Widget* row)
{
    // The base row must be bound first: powerValue belongs to it and is given its font below.
    RivalRow::setWidget(row);
    guild = row->child<engine::Text>("guild");
    grade = row->child<engine::Text>("grade");
    localFontSystem(guild);
    localFontTTF(grade);
    localFontTTF(powerValue);
}

void GuildTrainMainPopup::Container::dataSet(const stTrainPlayer& shown)
{
    // The texts below and the fight button both use this copy, so the fight is against the
    // opponent that the row shows.
    player = shown;
    showPortrait(icon, iconEdge, player.mainId, player.mainR);
    showRival(rankText(player.rank), rowRankSize, player.name, player.power, player.country, valueGap);
    // Lined up after showRival has filled in and placed the power.
    powerValue->setPositionY(powerLabel->getPositionY());
    guild->setString(player.gname);
    grade->setString(gradeText(player.grade));
    AUtil::fitTextCustomSizeWidth(guild, dataMinimum);
    AUtil::fitTextCustomSizeWidth(grade, dataMinimum);
}

// Uses the defaults of fight: `rev` 0, and the ladder itself as the place for a refill offer.
void GuildTrainMainPopup::Container::touchFightButton()
{
    playButton();
    if (layer)
        layer->fight(player);
}

namespace training {

// Loads both what the fight needs from the reply and the shared FightTeams::vMatchTrain, then
// reports through `ready`. `ready` is called without a check, so it must hold a function. Without
// a main scene nothing is sent and `ready` is not called at all.
void pupupBottomTrainIngamePopup(int, int guid2, int uid2, int rev, std::function<void(bool)> ready)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        scene->addChildBase(indicator, FullLoadingPopup::sceneZ);
    }
    Json body;
    body["guid2"] = guid2;
    body["uid2"] = uid2;
    body["rev"] = rev;
    body["counting"] = UserDataManager::getInstance()->getGroupCounting();
    ANetManager::getInstance()->postHttpRequest(
        fightRequest, body, [ready = std::move(ready)](int, bool ok, const Json& reply) {
            // A failed request leaves the teams of the previous fight in place.
            if (!ok) {
                ready(false);
                return;
            }
            // Cleared before the result is read, so a refusal leaves no teams behind and a success
            // does not add to old ones.
            FightTeams::vMatchTrain.clear();
            if (reply["ret"].int_value() != 1) {
                // Looked up again, because the scene may have changed while the request was out.
                if (MainScene::layer)
                    MainScene::layer->removeChildByTag(loadingTag);
                ready(false);
                return;
            }
            if (MainScene::layer)
                MainScene::layer->setSubeView(idsOf(reply["sube_list"]), reply["sube_week"].int_value());
            // The elites go in first and the opponent's own team last: with three elites, the
            // opponent stands at index 3. The elites carry their total as "eliteTotal", the
            // opponent as "power".
            for (const Json& team : reply["elites"].array_items())
                FightTeams::vMatchTrain.push_back(readTeam(team["elite"], team["uid"].int_value(),
                                                           team["name"].string_value(),
                                                           team["eliteTotal"].number_value()));
            FightTeams::vMatchTrain.push_back(readTeam(reply["gster"], reply["uid"].int_value(),
                                                       reply["name"].string_value(), reply["power"].number_value()));
            // Set before `ready` is called, because `ready` may open the fight at once.
            MainScene::setPvpTool(valuejson::toValueMap(reply));
            ready(true);
        });
}

} // namespace training
