#pragma once

#include "engine/files/Value.h"

#include <span>
#include <string_view>

/// Every stored setting of the player, with the map that holds it, its kind and the default that a load inserts when
/// the key is missing. The lists are in load order; the loads run steps between some keys, so the order matters.
namespace settings {

/// The map a key lives in.
enum class Store {
    /// "Setting.plist", plain, beside the server folders.
    Device,
    /// The user map of the enciphered user-info file.
    User,
    /// Top-level counters of the gangster file.
    Gangsters,
    /// Top-level counters of the tool file.
    Tools,
    /// The campaign and medal-drop dictionary of the medal file.
    Medals,
    /// Top-level counters of the area file.
    Areas,
};

enum class Kind {
    /// A 32-bit signed integer.
    Integer,
    /// Plain text.
    Text,
    /// A 64-bit unsigned time or index as decimal text, with a copy in memory.
    Time,
    /// The decimal text of a scrambled counter; empty until the counter is first stored.
    Held,
    /// A 64-bit amount stored as a real.
    Real,
    /// An array of integers, changed only by its own operations.
    IntegerArray,
};

struct Key {
    std::string_view name;
    Kind kind;
    /// Decimal for integers; the text for the others. Keys without a default are inserted by nobody.
    std::string_view fallback;
    bool hasDefault = true;
};

// X(name, kind, default) for keys with a default; N(name, kind) for keys that no load inserts; O(name, kind, default)
// for the plain counters of older files, which only the conversion of such a file reads and which have no accessors.
// clang-format off
#define CK_DEVICE_KEYS(X, N, O) \
    X(ServerIndex, Integer, "-1") X(ServerIndexP, Held, "") X(IsBgmSound, Integer, "1") X(IsSfxSound, Integer, "1") \
    X(SortGster, Integer, "0") X(SortTool, Integer, "0") X(SaveBackup, Integer, "0") X(NoticsSize, Integer, "0") \
    X(NewPlayer, Integer, "0") X(NoticsVersion, Integer, "0") X(ServerName1, Text, "") X(ServerName2, Text, "") \
    X(ServerName3, Text, "") X(LocalLanguage, Integer, "-1") X(IsReview, Integer, "0") X(IsShow1, Integer, "0") \
    X(IsShow2, Integer, "0") X(IsShow3, Integer, "0") X(IsShow4, Integer, "0") X(IsShader, Integer, "0") \
    X(SubeWeek, Integer, "0") X(SimpleTopMenu, Integer, "0") X(Country, Text, "") X(PlayLogin, Integer, "0") \
    N(BanChat, IntegerArray) X(ShowDamageLabel, Integer, "1") X(ShowGoldDrop, Integer, "1") \
    X(ShowEffectAnimation, Integer, "1") X(HighAnimationInterval, Integer, "1") X(EnableADS, Integer, "1") \
    X(ScrollTool, Integer, "0") X(ScrollGster, Integer, "0") X(ScrollRegion, Integer, "0") \
    X(ScrollSimul, Integer, "0") X(SID, Text, "") X(ShopSeqSum, Integer, "0")

#define CK_HEART_KEYS(X, Mode) \
    X(Heart##Mode##Count, Integer, "5") X(Heart##Mode##Time, Time, "0") X(Heart##Mode##SetCount, Integer, "0")

#define CK_USER_KEYS(X, N, O) \
    X(ProtectUserInfo, Integer, "1") X(Uid, Integer, "0") X(SaveUser, Integer, "0") X(ID, Text, "") \
    X(Uuid, Text, "") X(NickName, Text, "") O(Gold, Text, "0") O(Gem, Integer, "0") O(Mark, Integer, "0") \
    X(Skeleton, Integer, "0") O(Rebirth, Integer, "0") O(MarkSum, Integer, "0") O(MarkHighSum, Integer, "0") \
    O(RoundMax, Integer, "1") O(RoundSum, Integer, "1") O(Round, Integer, "1") X(RoundTurnMax, Integer, "0") \
    X(RebirthP, Held, "") X(MarkSumP, Held, "") X(MarkHighSumP, Held, "") X(RoundMaxP, Held, "") \
    X(RoundSumP, Held, "") X(RankWin, Integer, "0") X(RankLose, Integer, "0") X(Rank, Integer, "0") \
    X(BoxOpen, Integer, "0") X(BoxOn, Integer, "0") X(BoxAds, Integer, "0") X(BoxAuto, Integer, "0") \
    X(BoxIdx, Integer, "0") O(GsterSlot, Integer, "16") O(BussSlot, Integer, "1") O(BusinessGirl, Integer, "1") \
    O(BusinessLevel, Integer, "1") O(TicketCount, Integer, "0") X(MainGster, Integer, "0") \
    X(MainGsterUID, Text, "") X(RenameCount, Integer, "0") X(RoundGoldAverage, Integer, "0") \
    X(GlobalBuffGoldupTime, Time, "0") X(GlobalBuffAbilityupTime, Time, "0") \
    X(GlobalBuffAbilityRoundTime, Time, "0") X(GlobalBuffLevelupTime, Time, "0") \
    X(GlobalBuffAutoOpenTime, Time, "0") X(GlobalBuffGameSpeedTime, Time, "0") X(LoadKey, Text, "") \
    X(TimeVideoGem, Time, "0") X(TimeVideoGold, Time, "0") X(TimeVideoMark, Time, "0") \
    X(TimeVideoSkull, Time, "0") X(ReflashHireTime, Time, "0") N(ReflashHire, IntegerArray) \
    X(ReflashHireSuper, Integer, "0") O(ToolSlot, Integer, "6") X(ReflashToolTime, Time, "0") \
    X(CloudSaveTime, Time, "0") N(ReflashTool, IntegerArray) X(ReflashToolSuper, Integer, "0") \
    CK_HEART_KEYS(X, ) CK_HEART_KEYS(X, Def) CK_HEART_KEYS(X, Elite) CK_HEART_KEYS(X, Group) \
    CK_HEART_KEYS(X, Train) CK_HEART_KEYS(X, War) CK_HEART_KEYS(X, Outgoing) CK_HEART_KEYS(X, Simul) \
    X(NoteTmIdx, Time, "0") X(PvPCounting, Integer, "0") X(DefCounting, Integer, "0") \
    X(EliteCounting, Integer, "0") X(GroupCounting, Integer, "0") X(OffLineMark, Real, "0") \
    X(Tutorial, Integer, "0") X(TmIdxMax, Text, "0") X(RebirthGibuIndexP, Held, "") X(FacebookBonus, Held, "") \
    X(ShareBonus, Held, "") X(Evolution7Free, Held, "") X(Evolution8Free, Held, "") X(Evolution9Free, Held, "") \
    X(GoldP, Held, "") X(GemP, Held, "") X(MarkP, Held, "") X(MarkPP, Held, "") X(RoundP, Held, "") \
    X(GsterSlotP, Held, "") X(BussSlotP, Held, "") X(BusinessGirlP, Held, "") X(BusinessLevelP, Held, "") \
    X(TicketCountP, Held, "") X(ToolSlotP, Held, "") X(Evolution7FreeP, Text, "") N(Bgm, Integer)

#define CK_GANGSTER_FILE_KEYS(X, N, O) X(ProtectGangsterInfo, Integer, "1") X(SaveGang, Integer, "0")
#define CK_TOOL_FILE_KEYS(X, N, O) X(ToolSlotV2, Integer, "1") X(SaveTool, Integer, "0")
#define CK_MEDAL_FILE_KEYS(X, N, O) \
    X(OutgoingVer, Integer, "0") X(OutgoingSet, Text, "") X(MedalFourDropCount, Integer, "75") \
    X(MedalFiveDropCount, Integer, "150") X(MedalHellDropCount, Integer, "0")
#define CK_AREA_FILE_KEYS(X, N, O) X(ProtectAreaInfo, Integer, "1")
// clang-format on

/// The value a load inserts for a missing key.
engine::Value defaultValue(const Key& key);

/// The keys of one store, in load order.
std::span<const Key> keysOf(Store store);

/// The key of that name in that store, or null.
const Key* find(Store store, std::string_view name);

} // namespace settings
