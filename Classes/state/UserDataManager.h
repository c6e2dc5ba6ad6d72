#pragma once

#include "core/plain/AValue.h"
#include "core/plain/BigInt.h"
#include "engine/files/Value.h"
#include "state/AFileUtils.h"
#include "state/PlayerRecords.h"
#include "state/SettingKeys.h"
#include "state/StatePorts.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The heart pools of the fight modes, in the order of their keys.
enum class HeartMode { League, Defence, Elite, Group, Train, War, Outgoing, Simul };
inline constexpr int heartModeCount = 8;

/// The whole state of the player for the running game: settings, the user file, the record files as stored, the live
/// records that point into them, the currencies and the battle rates. One per process; game thread only.
class UserDataManager {
public:
    static UserDataManager* getInstance();
    virtual ~UserDataManager();

    // ---- Collaborators -------------------------------------------------------------------------------------------

    /// Where the screens hear of changes; null for none.
    void setListener(StateListener* newListener) { listener = newListener; }
    StateListener* getListener() const { return listener; }
    /// How requests reach the server; null plays offline.
    void setRequestPort(RequestPort* port) { requestPort = port; }
    RequestPort* getRequestPort() const { return requestPort; }
    bool isEnableNet() const { return requestPort && requestPort->isEnableNet(); }
    bool isEnterGame() const { return listener && listener->isEnterGame(); }
    /// Where the settings file and the server folders lie; the engine's writable folder unless set.
    void setSavePath(std::filesystem::path path) { savePath = std::move(path); }
    std::filesystem::path getSavePath() const;

    // ---- Records -------------------------------------------------------------------------------------------------

    static std::map<std::string, std::unique_ptr<stGangsterData>> mapGangsterData;
    static std::map<int, stToolData> mapToolData;
    static std::map<std::uint64_t, std::unique_ptr<stMedalData>> mapMedalData;
    static std::map<int, stAreaData> mapAreaData;
    static std::map<int, stQuestData> mapQuestData;
    /// Dismissed gangsters, still readable until the state is cleared.
    static std::list<std::unique_ptr<stGangsterData>> listDeleteGangsterData;
    /// The highest uid sequence number in use.
    static int MAX_UID_SEQ;

    stGangsterData* addGangsterData(const stGangster* row);
    void delGangster(const std::string& uidText);
    stToolData* addToolData(const stTool* row, bool recompute, bool save);
    stToolData* addToolCountData(const stTool* row, int count);
    void delTool(int toolId);
    void delToolAll(int toolId);
    int getToolCount() const;
    /// Grade 0 draws one in the row's range; the low roll keeps the smaller of two draws.
    stMedalData* addMedalData(const stMedal* row, int grade, bool lowRoll);
    void removeMedalData(stMedalData* medal);
    stMedalData* getMedalData(std::uint64_t uid) const;
    int getMedalCount() const;
    stAreaData* addAreaData(const stArea* row);

    // ---- Battle rates from tools and gangster sets ---------------------------------------------------------------

    static double atkToolBuffRate, hpToolBuffRate, skillToolBuffRate, battleToolBuffRate, areaToolBuffRate,
        rebornToolBuffRate, cooltimeToolBuffRate;
    static int criProbToolBuffValue;
    static double criDmgToolBuffRate, speedToolBuffRate, speedToolBuffValue;
    static double sAtkToolDebuffRate, lAtkToolDebuffRate, sHpToolDebuffRate, lHpToolDebuffRate, sSkillToolDebuffRate,
        lSkillToolDebuffRate;
    static int criProbToolDebuffValue;
    static double cooltimeToolDebuffValue, speedToolDebuffValue, criDmgDebuffValue, atkDelayBuffValue,
        atkDelayDebuffValue, gibuBffValue, faintDeBuffValue;
    static AValue<int> boxSkullValue;
    static double longRangeValue, knockValue;
    static AValue<int> roundAddValue;
    static double reduceDebufffValue, buffTimeUpBufffValue, knockReduceValue;
    static int atkCriProbValue;
    static double atkCriDmgValue;
    /// The walking speed of the player's side when the tools give any speed; the battle reads it.
    static float playerWalkSpeed;
    /// The value of the last Mark set.
    double setMarkBonus = 0;

    void setToolBuffRate();
    void setGangsterSetBuffRate();
    /// Every rate back to neutral (the three set-only values stay until the next recompute).
    static void resetBuffRates();

    // ---- Settings store ------------------------------------------------------------------------------------------

    /// Loads the settings file, inserts missing defaults, applies what takes effect at start and resets the in-memory
    /// player state. Waits for queued saves first.
    void initValue();
    /// With `queued` the write runs on the background queue. False when the file could not be written.
    bool saveSettingFile(bool queued);
    void offMonthPackage();

    engine::ValueMap settingsMap;
    /// Raised by the settings load: the game service signs in at start.
    bool signInAtStart = false;
    bool showDamageLabel = true;
    bool showGoldDrop = true;
    bool showEffectAnimation = true;
    bool highAnimationInterval = true;
    /// The frame rate the settings ask for.
    int framesPerSecond() const;

    /// The map of a store; null before it is loaded.
    engine::ValueMap* storeMap(settings::Store store);
    const engine::ValueMap* storeMap(settings::Store store) const;
    int integerAt(settings::Store store, std::string_view key) const;
    void setIntegerAt(settings::Store store, std::string_view key, int value);
    std::string textAt(settings::Store store, std::string_view key) const;
    void setTextAt(settings::Store store, std::string_view key, const std::string& value);

#define CK_ACCESSOR_Integer(name, store)                                                                               \
    int get##name() const                                                                                              \
    {                                                                                                                  \
        return integerAt(settings::Store::store, #name);                                                               \
    }                                                                                                                  \
    void set##name(int value)                                                                                          \
    {                                                                                                                  \
        setIntegerAt(settings::Store::store, #name, value);                                                            \
    }
#define CK_ACCESSOR_Text(name, store)                                                                                  \
    std::string get##name() const                                                                                      \
    {                                                                                                                  \
        return textAt(settings::Store::store, #name);                                                                  \
    }                                                                                                                  \
    void set##name(const std::string& value)                                                                           \
    {                                                                                                                  \
        setTextAt(settings::Store::store, #name, value);                                                               \
    }
#define CK_ACCESSOR_Time(name, store) CK_ACCESSOR_Text(name, store)
#define CK_ACCESSOR_Held(name, store) CK_ACCESSOR_Text(name, store)
#define CK_ACCESSOR_Real(name, store)
#define CK_ACCESSOR_IntegerArray(name, store)
#define CK_NO_ACCESSOR(...)
#define CK_DEVICE_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, Device)
#define CK_USER_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, User)
#define CK_GANGSTER_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, Gangsters)
#define CK_TOOL_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, Tools)
#define CK_MEDAL_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, Medals)
#define CK_AREA_ACCESSOR(name, kind, ...) CK_ACCESSOR_##kind(name, Areas)
    CK_DEVICE_KEYS(CK_DEVICE_ACCESSOR, CK_DEVICE_ACCESSOR, CK_NO_ACCESSOR)
    CK_USER_KEYS(CK_USER_ACCESSOR, CK_USER_ACCESSOR, CK_NO_ACCESSOR)
    CK_GANGSTER_FILE_KEYS(CK_GANGSTER_ACCESSOR, CK_GANGSTER_ACCESSOR, CK_NO_ACCESSOR)
    CK_TOOL_FILE_KEYS(CK_TOOL_ACCESSOR, CK_TOOL_ACCESSOR, CK_NO_ACCESSOR)
    CK_MEDAL_FILE_KEYS(CK_MEDAL_ACCESSOR, CK_MEDAL_ACCESSOR, CK_NO_ACCESSOR)
    CK_AREA_FILE_KEYS(CK_AREA_ACCESSOR, CK_AREA_ACCESSOR, CK_NO_ACCESSOR)
#undef CK_NO_ACCESSOR
#undef CK_DEVICE_ACCESSOR
#undef CK_USER_ACCESSOR
#undef CK_GANGSTER_ACCESSOR
#undef CK_TOOL_ACCESSOR
#undef CK_MEDAL_ACCESSOR
#undef CK_AREA_ACCESSOR

    /// 0 when absent; the only accessor that tolerates a missing key.
    std::int64_t getOffLineMark() const;
    void setOffLineMark(std::int64_t marks);

    // ---- Currencies and counters ---------------------------------------------------------------------------------

    AValue<int> userId;
    AValueS gold;
    bingint::uint128_t goldPlain;
    AValue<int> gem;
    AValue<std::int64_t> mark;
    AValue<int> round{1};
    AValue<int> gsterSlot{16};
    AValue<int> bussSlot{1};
    AValue<int> businessGirl{1};
    AValue<int> ticketCount;
    AValue<int> toolSlot{6};
    AValue<std::int64_t> rebirth;
    AValue<std::int64_t> markSum;
    AValue<std::int64_t> markHighSum;
    AValue<std::int64_t> roundMax{1};
    AValue<std::int64_t> roundSum{1};
    AValue<int> rebirthGibuIndex{1};
    AValue<int> facebookBonus;
    AValue<int> shareBonus;
    AValue<int> evolution7Free{50};
    AValue<int> evolution8Free{50};
    AValue<int> evolution9Free{50};

    void setGoldV2(const bingint::uint128_t& value);
    void setGoldV2(int value);
    /// Gold never goes below 0.
    void decreGold(const bingint::uint128_t& amount);
    /// A negative amount subtracts, held at 0.
    void addGold(std::int64_t amount);
    bingint::uint128_t getGold() const
    {
        return gold.get();
    }
    std::string getGoldComma() const;
    std::string getGoldFullFormat() const;
    void setGem(int gems);
    void addGem(int gems, bool spending, bool save);
    int getGem() const
    {
        return gem.get();
    }
    void setMarkValue(std::int64_t marks);
    void addMarkValue(std::int64_t marks, bool save);
    std::int64_t getMarkValue() const
    {
        return mark.get();
    }
    void setRebirth(std::int64_t count);
    std::int64_t getRebirth() const
    {
        return rebirth.get();
    }
    void incRebirthBibuIndex();
    void setRoundValue(int value);
    int getRoundValue() const
    {
        return round.get();
    }
    std::int64_t getRoundMax() const
    {
        return roundMax.get();
    }
    void setRoundMax(std::int64_t value);
    void setRoundSum(std::int64_t value);
    void setGsterSlotValue(int value);
    void setToolSlotValue(int value);
    void addToolSlotValue(int amount);
    void addBussSlotValue(int amount);
    void setBusinessGirlValue(int value);
    void addBusinessGirlValue(int amount);
    void addTicketCount(int amount);
    void addTicketCountValue(int amount);
    void saveFacebookBonus();
    void saveShareBonus();
    std::int64_t getMarkSum() const
    {
        return markSum.get();
    }
    std::int64_t getMarkHighSum() const
    {
        return markHighSum.get();
    }
    void setMarkSum(std::int64_t low);
    void setMarkHighSum(std::int64_t high);
    /// The marks earned over all rebirths.
    std::uint64_t lifetimeMarks() const;
    void addLifetimeMarks(std::int64_t amount);

    /// Refresh times and the lists they belong to.
    std::int64_t reflashHireTime = 0;
    std::int64_t reflashToolTime = 0;
    std::vector<const stGangster*> hireList;
    std::vector<const stTool*> toolList;
    void saveReflashHire();
    void saveReflashTool();

    std::array<std::int64_t, heartModeCount> heartTime{};
    /// The key of a mode's refill time.
    static std::string_view heartTimeKey(HeartMode mode);
    void saveHeartTime(HeartMode mode);
    void saveHeartTime()
    {
        saveHeartTime(HeartMode::League);
    }
    void saveHeartDefTime()
    {
        saveHeartTime(HeartMode::Defence);
    }
    void saveHeartEliteTime()
    {
        saveHeartTime(HeartMode::Elite);
    }
    void saveHeartGroupTime()
    {
        saveHeartTime(HeartMode::Group);
    }
    void saveHeartTrainTime()
    {
        saveHeartTime(HeartMode::Train);
    }
    void saveHeartWarTime()
    {
        saveHeartTime(HeartMode::War);
    }
    void saveHeartOutgoingTime()
    {
        saveHeartTime(HeartMode::Outgoing);
    }
    void saveHeartSimulTime()
    {
        saveHeartTime(HeartMode::Simul);
    }

    std::int64_t noteTmIdx = 0;
    void saveNoteTmIdx(std::int64_t index);
    /// The free-video times of gems, gold, marks and skulls.
    std::array<std::int64_t, 4> videoTime{};
    std::int64_t cloudSaveTime = 0;

    bool isShowTutorial(int mask) const;
    void doneTutorial(int mask);

    /// The weekly wanted list: at most three gangster ids.
    std::vector<int> subeIds;
    int subeWeek = 0;
    /// 0.3 for each owned gangster on the list.
    double subeBonus = 0;
    bool setSube(const std::vector<int>& ids, int week);
    bool isSubeGangster(int id) const;

    // ---- Global buffs --------------------------------------------------------------------------------------------

    /// Expiry instants on the game clock; 0 for none.
    std::array<std::int64_t, globalBuffCount> globalBuffTime{};
    std::int64_t monthPackageTime = 0;
    static bool isMonthPackage;
    /// Writes a buff's expiry into its key.
    void storeGlobalBuffTime(GlobalBuff buff);
    static std::string_view globalBuffKey(GlobalBuff buff);

    // ---- Files ---------------------------------------------------------------------------------------------------

    engine::ValueMap userInfoFile;
    /// The user map inside the user file; null before the first load.
    engine::ValueMap* userMap = nullptr;
    engine::ValueMap gangsterFile, toolFile, medalFile, areaFile, questFile, simulFile;
    engine::ValueMap* gangsterDictionary = nullptr;
    engine::ValueMap* toolDictionary = nullptr;
    engine::ValueMap* medalDictionary = nullptr;
    engine::ValueMap* outgoingDictionary = nullptr;
    engine::ValueMap* areaDictionary = nullptr;
    engine::ValueMap* questDictionary = nullptr;
    engine::ValueVector* simulInfo1 = nullptr;
    engine::ValueVector* simulInfo2 = nullptr;
    /// Set by every gangster level-up; a queued gangster save clears it.
    bool gangsterDirty = true;
    /// The key of a cloud load, consumed by the next user-file load.
    std::string pendingLoadKey;

    std::string getValueDir() const;
    std::string getValueDirSlash() const;
    std::string getValueBackDirSlash() const;
    std::filesystem::path filePath(SaveFile file) const;

    /// Loads every file of the chosen server. False, with nothing loaded or written, when a table the player's
    /// records need is empty or no server is chosen.
    bool loadUserData();
    void loadUserInfo();
    void loadMedalInfo();
    void loadGangsterInfo();
    void loadToolInfo();
    void loadAreaInfo();
    void loadQuestInfo();
    void loadSimulInfo();

    /// Every save returns false when nothing was written or queued.
    bool saveUserInfo(bool unused, bool count, bool queued);
    bool saveGangsterInfo(bool onlyIfDirty, bool count, bool queued);
    bool saveToolInfo(bool count, bool queued);
    bool saveAreaInfo(stAreaData* area, bool withElapsed, bool queued);
    bool saveQuestInfo(bool queued);
    bool saveMedalInfo(bool queued);
    bool saveSimulInfo();
    /// Returns once every queued save has reached the disk.
    static void waitForSaves();

    // ---- Transitions ---------------------------------------------------------------------------------------------

    void saveForBackground(bool report);
    void checkForeground();
    /// Applies the idle values of a login or foreground reply.
    void applyIdleReply(const engine::ValueMap& reply);
    void runRebirth(std::int64_t markReward);
    void clearUserData();

    AValue<int> serverIndex{-1};
    int serverIndexPlain = -1;
    bool isServerSelect();
    void endServerSelect(int index);

    std::vector<int> banChat;
    void addBanChat(int userId);
    void removeBanChat(int userId);

    AValue<int> idleMinutes;
    AValue<int> idleRound;
    int roundsGained = 0;

    void setQuestInfo(int key, std::int64_t amount, bool add, bool save);
    /// True for the quests that count one local day: rebirth marks, rebirths and league fights.
    static bool isDailyQuest(int key);
    /// Starts a daily quest afresh on a new local day of the game clock: progress and claim back to 0. True when it
    /// did; every other quest is left alone.
    bool refreshDailyQuest(stQuestData& quest);
    bool rewardQuestInfo(int key, bool save);

    // ---- Values of the login and the status report ---------------------------------------------------------------

    /// What a report that finds no network does: 0 play on offline, 1 close, 2 close with a message.
    int offExit = 0;
    int eventToken2X = 0;
    std::int64_t newestNoteIndex = 0;
    static bool isEventFame;
    bool banUser = false;
    bool isAutoSaveUser = false;
    /// The in-memory copy of "EnableADS".
    int adsEnabled = 1;
    int adShowCount = 0;
    /// Multiplies the HP of the opponent's fighters in the guild and real-time wars.
    AValue<double> vitalRate{1.0};
    /// The device was found to be an app player.
    bool appPlayer = false;

    /// What the login reply leaves for the screens.
    struct LoginValues {
        int event = 0;
        int chusukGift = 0;
        int chusukEvent = 0;
        int onestGift = 0;
        int warshopGift = 0;
        int index = 0;
        int faceOff = 0;
        int beBoss = 0;
        int changeGemTool = 0;
        int changeAllTool = 0;
        int monthLimitBuy = 0;
        int monthLimitBuyCount = 0;
        int package600 = 0;
        int showPackage600 = 0;
        int showPackage601 = 0;
        int showPackage201902 = 0;
        int eventRelay = 0;
        std::string listTitle;
        std::string listDesc;
        int listHeight = 0;
        int unityAds = 0;
        int enableLog = 0;
        std::string createDate;
    };
    LoginValues login;

    /// Whether the maps in memory are a loaded player's, so that record files may be written from them: not between
    /// a cloud save's loading or a cleared player and the next load.
    bool recordSavesAllowed() const;

private:
    UserDataManager();

    bool writeFile(SaveFile file, const engine::ValueMap& map, bool queued);
    static void raiseCounter(engine::ValueMap& map, std::string_view key);
    void writeHeld(std::string_view key, const std::string& text);
    /// A holder key set through its accessor also sets its counter.
    void refreshHolder(std::string_view key, const std::string& text);
    /// Stores a shop list's refresh time and row ids, and queues the user file.
    void storeShopList(std::string_view timeKey, std::int64_t refreshTime, std::string_view listKey,
                       engine::ValueVector ids);
    std::vector<std::string> missingTables() const;
    void linkMedalsOf(stGangsterData& gangster);
    void newPlayerGangsters();

    StateListener* listener = nullptr;
    RequestPort* requestPort = nullptr;
    std::filesystem::path savePath;
    /// Record-file saves are refused from a clear until the next load begins, so that old maps never overwrite.
    bool recordFilesLive = false;
};
