/*
 * Changes the player's currencies, slots, counters and shop state and records the new values in
 * the user data. The currency and counter setters update a held value and pass its text to
 * writeHeld under a fixed key. Some methods also call saveUserInfo, some let the caller choose
 * through a flag, and the rest leave saving to the caller. The add methods read the held value,
 * work out the new one and go through the same writing step.
 */
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int maxBusinessSlots = 80;
constexpr int maxSubeIds = 3;
constexpr double subeBonusPerGangster = 0.3;
/// The lifetime mark total is kept in two parts split here, in every language.
constexpr std::uint64_t markUnit = 100000000;

/// The ids of a shop list's rows, as the user file keeps them.
template <class Record>
engine::ValueVector rowIds(const std::vector<const Record*>& rows)
{
    engine::ValueVector ids;
    for (const Record* row : rows)
        ids.emplace_back(row->id);
    return ids;
}

} // namespace

// The gold methods below all end here, which keeps the held value, the plain copy used for display
// texts and the stored text equal. It does not save.
void UserDataManager::setGoldV2(const bingint::uint128_t& value)
{
    gold.set(value);
    goldPlain = value;
    writeHeld("GoldP", gold.getText());
}

// A negative value becomes 0 first, since converting it to unsigned would turn it into a huge
// amount.
void UserDataManager::setGoldV2(int value)
{
    setGoldV2(bingint::uint128_t(static_cast<std::uint64_t>(std::max(value, 0))));
}

void UserDataManager::decreGold(const bingint::uint128_t& amount)
{
    if (!amount)
        return;
    const auto current = gold.get();
    // Gold is unsigned: paying more than the player holds leaves 0 rather than a wrapped fortune.
    setGoldV2(amount > current ? bingint::uint128_0 : current - amount);
}

void UserDataManager::addGold(std::int64_t amount)
{
    if (amount == 0)
        return;
    const auto current = gold.get();
    if (amount > 0) {
        const auto sum = current + bingint::uint128_t(static_cast<std::uint64_t>(amount));
        // A sum below the current amount means the 128-bit addition wrapped, so gold stays at the
        // largest value instead.
        setGoldV2(sum < current ? ~bingint::uint128_0 : sum);
    } else {
        // The negation is done unsigned: -5 becomes 5, and even the smallest 64-bit value, which
        // has no signed positive counterpart, gives the right amount.
        decreGold(bingint::uint128_t(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(amount)));
    }
}

std::string UserDataManager::getGoldComma() const
{
    return tables::commaText(goldPlain);
}

std::string UserDataManager::getGoldFullFormat() const
{
    return tables::goldUnitText(goldPlain);
}

void UserDataManager::setGem(int gems)
{
    gem.set(gems);
    writeHeld("GemP", gem.getText());
    saveUserInfo(true, true, true);
}

void UserDataManager::addGem(int gems, bool, bool save)
{
    int total = 0;
    // On overflow total holds a wrapped number and is replaced: adding stops at the largest int,
    // removing ends at 0.
    if (__builtin_add_overflow(gem.get(), gems, &total))
        total = gems > 0 ? std::numeric_limits<int>::max() : 0;
    gem.set(total);
    writeHeld("GemP", gem.getText());
    if (save)
        saveUserInfo(true, true, true);
}

void UserDataManager::setMarkValue(std::int64_t marks)
{
    mark.set(marks);
    writeHeld("MarkPP", mark.getText());
    saveUserInfo(true, true, true);
}

void UserDataManager::addMarkValue(std::int64_t marks, bool save)
{
    std::int64_t total = 0;
    // Overflow holds the marks at the end of the range that the change was heading for.
    if (__builtin_add_overflow(mark.get(), marks, &total))
        total = marks > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    mark.set(total);
    writeHeld("MarkPP", mark.getText());
    if (save)
        saveUserInfo(true, true, true);
}

void UserDataManager::setRebirth(std::int64_t count)
{
    rebirth.set(count);
    writeHeld("RebirthP", rebirth.getText());
}

void UserDataManager::incRebirthBibuIndex()
{
    rebirthGibuIndex.set(rebirthGibuIndex.get() + 1);
    writeHeld("RebirthGibuIndexP", rebirthGibuIndex.getText());
}

void UserDataManager::setRoundValue(int value)
{
    round.set(value);
    writeHeld("RoundP", round.getText());
}

void UserDataManager::setRoundMax(std::int64_t value)
{
    roundMax.set(value);
    writeHeld("RoundMaxP", roundMax.getText());
}

void UserDataManager::setRoundSum(std::int64_t value)
{
    roundSum.set(value);
    writeHeld("RoundSumP", roundSum.getText());
}

void UserDataManager::setGsterSlotValue(int value)
{
    gsterSlot.set(value);
    writeHeld("GsterSlotP", gsterSlot.getText());
}

void UserDataManager::setToolSlotValue(int value)
{
    toolSlot.set(value);
    writeHeld("ToolSlotP", toolSlot.getText());
}

void UserDataManager::addToolSlotValue(int amount)
{
    setToolSlotValue(toolSlot.get() + amount);
}

void UserDataManager::addBussSlotValue(int amount)
{
    // The limit applies to the sum, so 78 slots plus 5 gives 80.
    bussSlot.set(std::min(bussSlot.get() + amount, maxBusinessSlots));
    writeHeld("BussSlotP", bussSlot.getText());
}

void UserDataManager::setBusinessGirlValue(int value)
{
    businessGirl.set(value);
    writeHeld("BusinessGirlP", businessGirl.getText());
}

void UserDataManager::addBusinessGirlValue(int amount)
{
    setBusinessGirlValue(businessGirl.get() + amount);
}

void UserDataManager::addTicketCount(int amount)
{
    ticketCount.set(ticketCount.get() + amount);
    writeHeld("TicketCountP", ticketCount.getText());
}

void UserDataManager::addTicketCountValue(int amount)
{
    addTicketCount(amount);
}

void UserDataManager::saveFacebookBonus()
{
    writeHeld("FacebookBonus", facebookBonus.getText());
}

void UserDataManager::saveShareBonus()
{
    writeHeld("ShareBonus", shareBonus.getText());
}

void UserDataManager::setMarkSum(std::int64_t low)
{
    markSum.set(low);
    writeHeld("MarkSumP", markSum.getText());
}

void UserDataManager::setMarkHighSum(std::int64_t high)
{
    markHighSum.set(high);
    writeHeld("MarkHighSumP", markHighSum.getText());
}

// The high part counts whole units of 100000000: high 2 and low 50 make 200000050.
std::uint64_t UserDataManager::lifetimeMarks() const
{
    return static_cast<std::uint64_t>(markHighSum.get()) * markUnit + static_cast<std::uint64_t>(markSum.get());
}

// Adds to the joined total and splits it again, so a carry reaches the high part: high 0 and low
// 99999990 plus 20 become high 1 and low 10. The total is read before either part is written, as a
// half-updated pair would give a wrong sum.
void UserDataManager::addLifetimeMarks(std::int64_t amount)
{
    const std::uint64_t total = lifetimeMarks() + static_cast<std::uint64_t>(amount);
    setMarkSum(static_cast<std::int64_t>(total % markUnit));
    setMarkHighSum(static_cast<std::int64_t>(total / markUnit));
}

void UserDataManager::saveReflashHire()
{
    storeShopList("ReflashHireTime", reflashHireTime, "ReflashHire", rowIds(hireList));
}

void UserDataManager::saveReflashTool()
{
    storeShopList("ReflashToolTime", reflashToolTime, "ReflashTool", rowIds(toolList));
}

// The time and the list are both set before the one saveUserInfo call, so they are saved together.
// Without a userMap only the time is set.
void UserDataManager::storeShopList(std::string_view timeKey, std::int64_t refreshTime, std::string_view listKey,
                                    engine::ValueVector ids)
{
    setTextAt(settings::Store::User, timeKey, std::to_string(refreshTime));
    if (userMap)
        userMap->insert_or_assign(std::string(listKey), std::move(ids));
    saveUserInfo(true, true, true);
}

std::string_view UserDataManager::heartTimeKey(HeartMode mode)
{
    // Indexed by the value of HeartMode, so the keys must stand in the order of that enum, and a
    // new mode needs its key at the matching position.
    constexpr std::array<std::string_view, heartModeCount> keys{"HeartTime",         "HeartDefTime",   "HeartEliteTime",
                                                                "HeartGroupTime",    "HeartTrainTime", "HeartWarTime",
                                                                "HeartOutgoingTime", "HeartSimulTime"};
    return keys[static_cast<std::size_t>(mode)];
}

void UserDataManager::saveHeartTime(HeartMode mode)
{
    const auto index = static_cast<std::size_t>(mode);
    setTextAt(settings::Store::User, heartTimeKey(mode), std::to_string(heartTime[index]));
    saveUserInfo(true, true, true);
}

// Sets the text without calling saveUserInfo, unlike saveHeartTime.
void UserDataManager::saveNoteTmIdx(std::int64_t index)
{
    noteTmIdx = index;
    setTextAt(settings::Store::User, "NoteTmIdx", std::to_string(index));
}

// True while at least one bit of the mask is not done: with 5 done, mask 6 still shows because
// only bit 4 matches, while mask 4 does not.
bool UserDataManager::isShowTutorial(int mask) const
{
    return (getTutorial() & mask) != mask;
}

// Adds the mask to the bits already done, so 5 and 6 give 7, and writes nothing if they are all
// set.
void UserDataManager::doneTutorial(int mask)
{
    const int done = getTutorial();
    if ((done & mask) != mask)
        setTutorial(done | mask);
}

// Takes a week's list once: a week below 1 or the one already held returns false and leaves the
// ids and bonus as they are.
bool UserDataManager::setSube(const std::vector<int>& ids, int week)
{
    if (week < 1 || week == subeWeek)
        return false;
    subeWeek = week;
    subeBonus = 0;
    // Keeps at most the first three ids, and the minimum stops the range at the end of a shorter
    // list. The ids must be in place before the loop, because isSubeGangster searches them.
    subeIds.assign(ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(maxSubeIds, std::ssize(ids)));
    // Counts gangsters rather than ids, so two with the same listed id give 0.6. businessRate adds
    // this sum to the mark income rate.
    for (const auto& [uid, gangster] : mapGangsterData)
        if (gangster->row && isSubeGangster(gangster->row->id))
            subeBonus += subeBonusPerGangster;
    LeaguePowers::clear();
    return true;
}

bool UserDataManager::isSubeGangster(int id) const
{
    return std::ranges::find(subeIds, id) != subeIds.end();
}
