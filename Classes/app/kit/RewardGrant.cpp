/*
 * Turns a reward, given as a kind and a value, into changes of the player's state, and answers
 * what a screen needs to describe it. `grant` is the centre: it applies the change, redraws the
 * main scene if there is one, tells the listeners and saves. For gangsters, tools and added slots,
 * an open list's hook is asked first, and the user data is changed directly only when the hook is
 * unset or declines. The gangsters, tools and medals handed out come back in `Granted`, which
 * `showAllAtOnce` can show as popups.
 */
#include "app/kit/RewardGrant.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace reward {

namespace {

constexpr const char* otherPicture = "gifticon.png";
constexpr const char* updatePicture = "main_noticemark.png";
constexpr const char* updateText = "Update";
constexpr int updateNoticeMark = 100;

/// A server value held within what a 32-bit counter takes.
int counter(std::int64_t value)
{
    // A plain cast could wrap: 3,000,000,000 becomes 2,147,483,647 here, and -5 becomes 0.
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

/// A total that the server keeps, or nothing when the reply lacks it.
std::optional<std::int64_t> totalIn(const engine::ValueMap& reply, std::string_view key)
{
    // A missing total is kept apart from a total of 0, so that callers can leave a stock as it is
    // instead of emptying it.
    if (!reply.contains(key))
        return std::nullopt;
    return int64Of(reply, key);
}

void redraw(void (MainScene::*what)())
{
    // The stock has already changed by the time this runs, so without a main scene only the
    // drawing is skipped.
    if (MainScene::layer)
        (MainScene::layer->*what)();
}

void grantGangsters(std::int64_t value, Granted& granted)
{
    DataLoader* data = DataLoader::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // The value is either a table id or a number of draws: 100010001 gives that one gangster if
    // the table has it, while 3, matching no row, draws three at random. The draws are capped at
    // the most slots there can be, and a draw that finds nothing is left out, so fewer may come
    // back.
    if (const stGangster* row = data->getGangsterData(static_cast<int>(std::min<std::int64_t>(value, INT32_MAX))))
        granted.gangsters.push_back(row);
    else
        for (int n = std::min(itemCount(Gangster, value), maxGangsterSlots); n > 0; --n)
            if (const stGangster* drawn = data->getRandomGangster(randomRarityRow, true, false, 0))
                granted.gangsters.push_back(drawn);
    for (const stGangster* row : granted.gangsters) {
        // A hook that returns true has taken the gangster, and adding it to the user data as well
        // would hold it twice. The listener hears of it either way.
        if (!openLists().addGangster || !openLists().addGangster(row))
            user->addGangsterData(row);
        if (listeners().gangsterAdded)
            listeners().gangsterAdded(row);
    }
    // One save after the loop covers the whole grant, rather than one for each gangster.
    user->saveGangsterInfo(false, true, true);
    user->setToolBuffRate();
}

void grantTools(std::int64_t value, Granted& granted)
{
    DataLoader* data = DataLoader::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // Read as for gangsters: first as a tool's table id, then as a number of random draws.
    if (const stTool* row = data->getToolData(static_cast<int>(std::min<std::int64_t>(value, INT32_MAX))))
        granted.tools.push_back(row);
    else
        for (int n = std::min(itemCount(Tool, value), maxToolSlots); n > 0; --n)
            if (const stTool* drawn = data->getRandomTool(randomRarityRow, true))
                granted.tools.push_back(drawn);
    for (const stTool* row : granted.tools) {
        if (!openLists().addTool || !openLists().addTool(row))
            user->addToolData(row, false, false);
        if (listeners().toolAdded)
            listeners().toolAdded(row);
    }
    user->saveToolInfo(true, true);
    data->endRandomTool();
    // The rates first: the gangsters' attack, health and skill are worked out from them.
    user->setToolBuffRate();
    if (openLists().toolRatesChanged)
        openLists().toolRatesChanged();
}

void grantMedals(std::int64_t value, Granted& granted)
{
    // Here the value is always a number of draws, never an id, and the cap bounds the loop however
    // large the value is.
    for (int n = static_cast<int>(std::min<std::int64_t>(value, maxMedalDraws)); n > 0; --n)
        if (stMedalData* medal = GameMaster::genMedalRarity(randomRarityRow, false, true))
            granted.medals.push_back(medal);
    UserDataManager::getInstance()->saveMedalInfo(true);
}

void grantMonthPackage(const engine::ValueMap& reply)
{
    // The length comes from the reply, not from the reward's value; a missing or non-positive one
    // leaves the running time untouched.
    const std::int64_t seconds = totalIn(reply, "monthPackage").value_or(0);
    if (seconds <= 0)
        return;
    TimeManager::getInstance()->setGlobalMonthPackageTime(seconds);
    if (MainScene::layer)
        for (const GlobalBuff buff :
             {GlobalBuff::Goldup, GlobalBuff::Abilityup, GlobalBuff::Levelup, GlobalBuff::GameSpeed})
            MainScene::layer->showBuffTime(buff, seconds);
}

} // namespace

// One instance, built at the first call and returned by reference, so that a hook set by a screen
// is the one `grant` finds. The same holds for the listeners and the popups below.
OpenLists& openLists()
{
    static OpenLists instance;
    return instance;
}

Listeners& listeners()
{
    static Listeners instance;
    return instance;
}

DetailPopups& detailPopups()
{
    static DetailPopups instance;
    return instance;
}

void showAllAtOnce(const Granted& granted, engine::Node* host, int z)
{
    if (!host)
        return;
    bool first = true;
    // Only the first popup keeps its "modalBack"; several dims on top of each other would darken
    // the screen further with each popup. `first` is cleared only once a popup exists, so a null
    // one does not use up the dim.
    const auto place = [&](engine::Ref<engine::Node> popup) {
        if (!popup)
            return;
        if (!first)
            if (engine::Node* dim = findNamed(popup.get(), "modalBack"))
                dim->setVisible(false);
        first = false;
        host->addChild(popup, z);
    };
    const DetailPopups& popups = detailPopups();
    if (popups.gangster)
        for (const stGangster* row : granted.gangsters)
            place(popups.gangster(row, {}));
    if (popups.tool)
        for (const stTool* row : granted.tools)
            place(popups.tool(row, {}));
    if (popups.medal)
        for (stMedalData* medal : granted.medals)
            place(popups.medal(medal, {}));
}

std::string pictureOf(int kind, bool updateNotice)
{
    if (kind == Gold && updateNotice)
        return updatePicture;
    // The two totals show a gift: the reward icons give them no picture of their own.
    if (kind == GemTotal || kind == MarkTotal || kind > MonthPackage)
        return otherPicture;
    // A kind without an icon of its own falls back to the gift picture.
    return std::string(lookupText(rewardIcons, kind).value_or(otherPicture));
}

std::string valueTextOf(int kind, std::int64_t value, bool updateNotice)
{
    if (kind == Gold && updateNotice)
        return updateText;
    // A value this large is an id and would read as a huge amount, so it shows as one item. Size
    // alone decides, without a look into the tables as in `itemCount`.
    if ((kind == Gangster || kind == Tool) && value > firstTableId)
        return "1";
    return GameMaster::toStringCommaEx(value);
}

int itemCount(int kind, std::int64_t value)
{
    DataLoader* data = DataLoader::getInstance();
    // Held within 32 bits before the lookup, so that a larger value cannot wrap round to the id of
    // some other row.
    const int id = static_cast<int>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
    if (kind == Gangster && data->getGangsterData(id))
        return 1;
    if (kind == Tool && data->getToolData(id))
        return 1;
    return counter(value);
}

bool hasRoomFor(int kind, std::int64_t value)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Kept in 64 bits because the count can be the largest `int`, and adding what is already held
    // would overflow it.
    const std::int64_t n = itemCount(kind, value);
    // Adding n - 1 and testing with < asks whether all n fit: with 48 held in 50 slots, 2 more
    // give 49 < 50 and fit, while 3 give 50 < 50 and do not.
    if (kind == Gangster)
        return static_cast<std::int64_t>(UserDataManager::mapGangsterData.size()) + n - 1 <
               static_cast<std::int64_t>(user->gsterSlot.get());
    if (kind == Tool)
        return static_cast<std::int64_t>(user->getToolCount()) + n - 1 <
               static_cast<std::int64_t>(user->toolSlot.get());
    return true;
}

void addMarkSum(std::int64_t amount)
{
    UserDataManager::getInstance()->addLifetimeMarks(amount);
}

Granted grant(int kind, std::int64_t value, const engine::ValueMap& reply, LifetimeMarks lifetime)
{
    Granted granted;
    // A negative value is a fault of the server's; it must never take anything away.
    if (value < 0)
        return granted;
    UserDataManager* user = UserDataManager::getInstance();
    UserDataManager::LoginValues& stocks = user->login;
    switch (kind) {
    case Gold:
        user->addGold(value);
        redraw(&MainScene::dataSetGold);
        break;
    case Gem:
        // Gems are held to 32 bits by `counter`, whereas gold and marks are passed on as they
        // came.
        user->addGem(counter(value), false, false);
        redraw(&MainScene::dataSetGem);
        break;
    case Mark:
        // `lifetime` names the kind that feeds the lifetime sum, so one setting never counts both
        // Mark and MarkTotal.
        if (lifetime == LifetimeMarks::OnMarks)
            addMarkSum(value);
        user->addMarkValue(value, false);
        redraw(&MainScene::dataSetMark);
        break;
    case Gangster: grantGangsters(value, granted); break;
    case Tool: grantTools(value, granted); break;
    case ToolSlots:
        // The hook gets only what still fits below the maximum: were that 200 with 195 slots held,
        // a reward of 10 would hand it 5, and the direct path would likewise stop at 200.
        if (!openLists().addToolSlots ||
            !openLists().addToolSlots(std::min<std::int64_t>(value, maxToolSlots - user->toolSlot.get())))
            user->setToolSlotValue(std::min(counter(user->toolSlot.get() + value), maxToolSlots));
        if (listeners().toolSlotsChanged)
            listeners().toolSlotsChanged();
        break;
    case ToolSlotTotal:
        // A total replaces the slot count instead of adding to it, so the open list is told after
        // the change rather than asked to make it.
        user->setToolSlotValue(std::min(counter(value), maxToolSlots));
        if (openLists().toolSlotsSet)
            openLists().toolSlotsSet();
        if (listeners().toolSlotsChanged)
            listeners().toolSlotsChanged();
        break;
    case Skull:
        // The balance shown is the reply's total; the reward's value is not added to anything
        // here.
        if (const auto total = totalIn(reply, "skull"); total && MainScene::layer)
            MainScene::layer->dataSetSkull(std::max<std::int64_t>(*total, 0));
        break;
    case GangsterSlots:
        if (!openLists().addGangsterSlots ||
            !openLists().addGangsterSlots(std::min<std::int64_t>(value, maxGangsterSlots - user->gsterSlot.get())))
            user->setGsterSlotValue(std::min(counter(user->gsterSlot.get() + value), maxGangsterSlots));
        if (listeners().gangsterSlotsChanged)
            listeners().gangsterSlotsChanged();
        break;
    case Ticket: user->addTicketCountValue(counter(value)); break;
    case GangsterSlotTotal:
        user->setGsterSlotValue(std::min(counter(value), maxGangsterSlots));
        if (openLists().gangsterSlotsSet)
            openLists().gangsterSlotsSet();
        if (listeners().gangsterSlotsChanged)
            listeners().gangsterSlotsChanged();
        break;
    case GemTotal:
        user->setGem(counter(value));
        redraw(&MainScene::dataSetGem);
        break;
    case MarkTotal:
        if (lifetime == LifetimeMarks::OnMarkTotal)
            addMarkSum(value);
        user->setMarkValue(value);
        redraw(&MainScene::dataSetMark);
        break;
    case Medal: grantMedals(value, granted); break;
    case Fame:
        // The reply's total is what gets stored, and the listener hears both that total and the
        // amount gained. Without a total neither happens.
        if (const auto total = totalIn(reply, "fame")) {
            if (MainScene::layer)
                MainScene::layer->guildSummary.fame.set(std::max<std::int64_t>(*total, 0));
            if (listeners().fameChanged)
                listeners().fameChanged(std::max<std::int64_t>(*total, 0), value);
        }
        break;
    // The sum is held to 32 bits and the round never falls below 1.
    case RoundSkip: user->setRoundValue(std::max(1, counter(user->getRoundValue() + value))); break;
    // This and the three kinds below take the server's total, so the same reply applied twice
    // gives the same count; a reply without it keeps the count that stands.
    case FaceOff: stocks.faceOff = counter(totalIn(reply, "faceOff").value_or(stocks.faceOff)); break;
    case BeBoss: stocks.beBoss = counter(totalIn(reply, "beBoss").value_or(stocks.beBoss)); break;
    case ChangeAllTool:
        stocks.changeAllTool = counter(totalIn(reply, "changeAllTool").value_or(stocks.changeAllTool));
        break;
    case ChangeGemTool:
        stocks.changeGemTool = counter(totalIn(reply, "changeGemTool").value_or(stocks.changeGemTool));
        break;
    case MonthPackage: grantMonthPackage(reply); break;
    // An unknown kind changes nothing, yet still reaches the save below.
    default: break;
    }
    // The server has given the reward up: it reaches the disk now, whichever screen is open.
    user->saveUserInfo(true, true, true);
    // Empty for kinds that hand out no gangster, tool or medal, so there is then nothing for
    // `showAllAtOnce` to show.
    return granted;
}

} // namespace reward
