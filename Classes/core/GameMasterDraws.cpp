#include "core/GameMaster.h"

#include "core/DataLoader.h"
#include "core/plain/Rules.h"
#include "engine/base/WallClock.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cstdlib>

std::array<int, 100> GameMaster::randomLowTable{};
std::array<int, 100> GameMaster::randomNormalTable{};
std::array<int, 100> GameMaster::randomSuperTable{};
bool GameMaster::isGenTable = false;
std::array<int, 100> GameMaster::randomTicketTable{};
int GameMaster::maxTicketCount = 0;
bool GameMaster::isGenTicketTable = false;

namespace {

constexpr std::int64_t refreshSeconds = 3600;
/// The fixed row of the sixth entry of the hire and tool lists.
constexpr int fixedRow = 5;
/// An inventory holding this many unworn medals receives no more.
constexpr int medalInventoryLimit = 100;
/// Free draws never give grade 0.
constexpr std::array<int, 6> freeMedalWeights = {0, 1000, 570, 300, 100, 30};
constexpr int topGrade = 5;
constexpr int secondGrade = 4;
/// Draws without a grade 5 or 4 after which the pity chance starts, and the chance's denominators.
constexpr int fivePityStart = 200;
constexpr int fivePityDenominator = 50;
constexpr int fourPityStart = 100;
constexpr int fourPityDenominator = 25;
constexpr int hardestLevel = 2;

int draw(const std::array<int, 100>& table)
{
    return table[static_cast<std::size_t>(lrand48() % static_cast<long>(table.size()))];
}

int unwornMedals()
{
    const auto& medals = UserDataManager::mapMedalData;
    return static_cast<int>(std::count_if(medals.begin(), medals.end(),
                                          [](const auto& entry) { return entry.second && !entry.second->wearer; }));
}

std::int64_t now()
{
    return TimeManager::getInstance()->getUtcTime();
}

void reseedFromClock(std::int64_t extra = 0)
{
    srand48(engine::wallClock::seconds() + extra);
}

/// The grade of a roll against cumulative weights; -1 past them all.
int gradeOf(const std::vector<int>& sums, int total)
{
    if (total <= 0)
        return -1;
    return rules::firstGreater(sums, static_cast<int>(lrand48() % total));
}

/// A medal of a grade from a pool, added to the player.
template <class Medal>
stMedalData* giveMedal(const std::vector<Medal*>& pool, int grade, bool lowRoll)
{
    if (pool.empty())
        return nullptr;
    const stMedal* row = pool[static_cast<std::size_t>(lrand48() % static_cast<long>(pool.size()))];
    return UserDataManager::getInstance()->addMedalData(row, grade, lowRoll);
}

/// Orders the hire list: highest start rarity first.
struct GsterHireComparatorV {
    bool operator()(const stGangster* a, const stGangster* b) const { return a->startRarity > b->startRarity; }
};

/// Orders the tool shop list: highest rarity first.
struct ToolBuyComparatorV {
    bool operator()(const stTool* a, const stTool* b) const { return a->rarity > b->rarity; }
};

/// The seconds until a list refreshes, moving a refresh time from the future to now.
int secondsLeft(std::int64_t& refreshTime, const std::function<void()>& save)
{
    const std::int64_t left = refreshTime + refreshSeconds - now();
    if (left > refreshSeconds) {
        refreshTime = now();
        save();
        return static_cast<int>(refreshSeconds);
    }
    return static_cast<int>(std::max<std::int64_t>(left, 0));
}

/// One of the two refreshing shop lists: the gangsters to hire or the tools to buy.
template <class Record>
struct ShopList {
    std::vector<const Record*>& rows;
    std::int64_t& refreshTime;
    /// Stores the refresh time and the rows, and queues the user file.
    void (UserDataManager::*store)();
    void (*deal)(std::vector<const Record*>&);
};

ShopList<stGangster> hireShopList()
{
    UserDataManager* player = UserDataManager::getInstance();
    return {player->hireList, player->reflashHireTime, &UserDataManager::saveReflashHire,
            &GameMaster::genRandomHireList};
}

ShopList<stTool> toolShopList()
{
    UserDataManager* player = UserDataManager::getInstance();
    return {player->toolList, player->reflashToolTime, &UserDataManager::saveReflashTool,
            &GameMaster::genRandomToolBuyList};
}

/// Deals a list's slots (two cheap, two normal, one super, one fixed row), rarest first; a row that `drawRow`
/// finds empty leaves its slot out. Each slot draws its row and then from that row, so that a seed deals one list.
template <class Record, class Draw, class Order>
void dealShopList(std::vector<const Record*>& list, Draw drawRow, Order order)
{
    GameMaster::genTable();
    list.clear();
    const std::array<int, 100>* tables[] = {&GameMaster::randomLowTable, &GameMaster::randomLowTable,
                                            &GameMaster::randomNormalTable, &GameMaster::randomNormalTable,
                                            &GameMaster::randomSuperTable};
    for (const std::array<int, 100>* table : tables)
        if (const Record* record = drawRow(draw(*table)))
            list.push_back(record);
    if (const Record* record = drawRow(fixedRow))
        list.push_back(record);
    // Stable, so that rows of one rarity keep the order in which they were drawn.
    std::stable_sort(list.begin(), list.end(), order);
}

/// The list as it stands, dealt first when it never was; `left` becomes the seconds to its hourly refresh.
template <class Record>
std::vector<const Record*>& currentList(const ShopList<Record>& shop, int& left)
{
    UserDataManager* player = UserDataManager::getInstance();
    if (shop.refreshTime == 0) {
        shop.deal(shop.rows);
        shop.refreshTime = now();
        (player->*shop.store)();
        left = static_cast<int>(refreshSeconds);
        return shop.rows;
    }
    left = secondsLeft(shop.refreshTime, [&] { (player->*shop.store)(); });
    return shop.rows;
}

/// Deals the list anew now, for `gemCost` gems when it is not free.
template <class Record>
void refreshList(const ShopList<Record>& shop, int gemCost)
{
    UserDataManager* player = UserDataManager::getInstance();
    shop.deal(shop.rows);
    shop.refreshTime = now();
    if (gemCost != 0)
        player->addGem(-gemCost, true, true);
    (player->*shop.store)();
}

stMedalData* leagueMedal(const std::vector<int>& sums, int total)
{
    if (unwornMedals() >= medalInventoryLimit)
        return nullptr;
    reseedFromClock();
    const int grade = gradeOf(sums, total);
    if (grade <= 0)
        return nullptr;
    stMedalData* medal = giveMedal(DataLoader::getInstance()->medalPools[grade], grade, true);
    if (medal)
        UserDataManager::getInstance()->saveMedalInfo(true);
    return medal;
}

} // namespace

void GameMaster::genTable()
{
    if (isGenTable)
        return;
    randomLowTable = rules::lowRarityTable();
    randomNormalTable = rules::normalRarityTable();
    randomSuperTable = rules::superRarityTable();
    isGenTable = true;
}

void GameMaster::genRandomHireList(std::vector<const stGangster*>& list)
{
    DataLoader* loader = DataLoader::getInstance();
    dealShopList(
        list, [loader](int row) { return loader->getRandomGangster(row, false, false); }, GsterHireComparatorV{});
    loader->endRandomGangster();
}

std::vector<const stGangster*>& GameMaster::getRandomHireList(int& left)
{
    return currentList(hireShopList(), left);
}

void GameMaster::reflashRandomHireList(int gemCost)
{
    refreshList(hireShopList(), gemCost);
}

void GameMaster::genRandomToolBuyList(std::vector<const stTool*>& list)
{
    DataLoader* loader = DataLoader::getInstance();
    dealShopList(
        list, [loader](int row) { return loader->getRandomTool(row, false); }, ToolBuyComparatorV{});
    loader->endRandomTool();
}

std::vector<const stTool*>& GameMaster::getRandomToolBuyList(int& left)
{
    return currentList(toolShopList(), left);
}

void GameMaster::reflashRandomToolBuyList(int gemCost)
{
    refreshList(toolShopList(), gemCost);
}

std::vector<stGangster*> GameMaster::genStageOtherObjectRariry(const stStage* stage, int value)
{
    std::vector<stGangster*> enemies;
    if (!stage || stage->weightTotal <= 0)
        return enemies;
    const std::vector<int> thresholds(stage->weightSums.begin(), stage->weightSums.end());
    DataLoader* loader = DataLoader::getInstance();
    for (int n = 0; n < stage->roundEnemyCount; ++n) {
        const int roll = static_cast<int>(lrand48() % stage->weightTotal);
        const int place = rules::firstAtLeast(thresholds, roll);
        const int row = place < 0 ? 1 : place + 1;
        if (stGangster* gangster = loader->getRandomGangster(row, true, true, value))
            enemies.push_back(gangster);
    }
    return enemies;
}

stMedalData* GameMaster::genMedalPvP()
{
    std::vector<int> sums;
    sums.reserve(pvpMedalDropProbSum.size());
    for (const AValue<int>& sum : pvpMedalDropProbSum)
        sums.push_back(sum.get());
    return leagueMedal(sums, pvpMedalDropProbtotal.get());
}

stMedalData* GameMaster::genMedalFree()
{
    std::vector<int> sums;
    sums.reserve(freeMedalWeights.size());
    int total = 0;
    for (const int weight : freeMedalWeights)
        sums.push_back(total += weight);
    return leagueMedal(sums, total);
}

stMedalData* GameMaster::genMedalRarity(int grade, bool save, bool lowRoll)
{
    if (grade < 1 || grade > topGrade)
        return nullptr;
    stMedalData* medal = giveMedal(DataLoader::getInstance()->medalPools[grade], grade, lowRoll);
    if (medal && save)
        UserDataManager::getInstance()->saveMedalInfo(true);
    return medal;
}

stMedalData* GameMaster::genMedalOutgoing(stOutgoing* outgoing)
{
    if (!outgoing || unwornMedals() >= medalInventoryLimit)
        return nullptr;
    reseedFromClock();
    UserDataManager* player = UserDataManager::getInstance();
    const int five = player->getMedalFiveDropCount();
    const int four = player->getMedalFourDropCount();
    int grade = -1;
    if (five > fivePityStart && lrand48() % fivePityDenominator < five - fivePityStart) {
        player->setMedalFiveDropCount(0);
        grade = topGrade;
    } else if (four > fourPityStart && lrand48() % fourPityDenominator < four - fourPityStart) {
        player->setMedalFourDropCount(0);
        grade = secondGrade;
    } else {
        player->setMedalFiveDropCount(five + 1);
        player->setMedalFourDropCount(four + 1);
        const int level = std::clamp(outgoing->selectLevel, 0, stOutgoing::levels - 1);
        std::vector<int> sums;
        for (const AValue<int>& sum : outgoing->probSums[level])
            sums.push_back(sum.get());
        // A roll past the last threshold counts as grade 0.
        grade = std::max(gradeOf(sums, outgoing->probTotal[level].get()), 0);
        // The hardest level's first clear always gives the top grade.
        if (level == hardestLevel && grade != topGrade && player->getMedalHellDropCount() == 0) {
            player->setMedalHellDropCount(1);
            grade = topGrade;
        }
    }
    if (grade == 0) {
        player->saveMedalInfo(true);
        return nullptr;
    }
    stMedalData* medal = giveMedal(outgoing->dropPools[grade], grade, true);
    player->saveMedalInfo(true);
    return medal;
}

void GameMaster::genTicketTable()
{
    if (isGenTicketTable)
        return;
    const auto& tickets = DataLoader::getInstance()->ticketTable;
    std::vector<int> weights(stTicket::maxSeq + 1, -1);
    maxTicketCount = 0;
    for (const auto& [seq, ticket] : tickets) {
        weights[seq] = ticket.rewardRate;
        maxTicketCount += ticket.rewardRate;
    }
    const std::vector<int> dealt = rules::dealWeights(weights, 1, maxTicketCount);
    randomTicketTable.fill(0);
    std::copy(dealt.begin(), dealt.end(), randomTicketTable.begin());
    isGenTicketTable = true;
}

stTicket* GameMaster::genTicket()
{
    static int draws = 0;
    genTicketTable();
    // A total of 0 has nothing to draw from; neither has a table shorter than the total.
    const int entries = std::min(maxTicketCount, 100);
    if (entries <= 0)
        return nullptr;
    reseedFromClock(++draws);
    return DataLoader::getInstance()->getTicketData(randomTicketTable[static_cast<std::size_t>(lrand48() % entries)]);
}
