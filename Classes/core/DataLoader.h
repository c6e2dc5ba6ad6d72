#pragma once

#include "core/plain/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TableRow;
struct RowReading;

/// Owns the game's constant data: the data tables turned into records, the draw pools built from them, the texts of
/// the current language and the sound table. Loaded once per start, and again after a change of language.
class DataLoader {
public:
    static constexpr int gangsterRows = 10;
    static constexpr int toolRows = 7;
    static constexpr int medalRows = 6;
    static constexpr int passiveSlots = 100;
    /// Long lists of rows past 4 draw only from their first this many entries.
    static constexpr int limitedDrawCount = 59;
    /// Translated texts meet their table entries under keys of at most this many UTF-16 units.
    static constexpr std::size_t shortKeyLength = 30;

    /// Where the text language is kept, and what the device speaks. The settings store fills the first two.
    struct LanguageChoice {
        /// The stored choice, -1 for none.
        std::function<int()> stored;
        std::function<void(int)> store;
        std::function<int()> device;
    };

    static DataLoader* getInstance();
    /// The game uses the one instance; tests build their own.
    DataLoader() = default;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Loading.
    /// Loads everything once, on a worker thread when asked; `completion` then runs on the game thread. A second call
    /// runs `completion` at once.
    void loadXMLDataThread(std::function<void()> completion, bool onWorkerThread);
    /// The tables in their order, on the calling thread.
    void loadXMLData();
    void loadMedalData();
    void loadOutgoingData();
    void loadGangsterData();
    void loadGangsterPriceData();
    void loadToolData();
    void loadBusinessGirlData();
    void loadAreaData();
    void loadItemData();
    void loadStageData();
    void loadStageListData();
    void loadShopGemData();
    void loadShopItemData();
    void loadShopPackageData();
    void loadQuestData();
    void loadEventData();
    void loadTicketData();
    void loadEtcData();
    void loadTipData();
    void loadNoticsData();
    void loadPvPRewardData();
    void loadPassive();
    void loadShopSkullData();
    void loadGangsterSetData();
    void loadGuildBuildingData();
    void loadWarShop();
    void loadWarRegion();
    void loadSoundData();
    /// Prepares a reload after a change of language.
    void resetGameData();
    /// True once a load has started, not once it is done: the completion tells that.
    bool getLoadDataComplete() const { return loadDataComplete; }
    void setLoadDataComplete(bool value) { loadDataComplete = value; }
    const std::string& getDefaultFontName() const { return defaultFontName; }
    void setDefaultFontName(const std::string& name) { defaultFontName = name; }
    /// The tables that came up empty in the latest load; the player's files must not be loaded against them.
    const std::vector<std::string>& getFailedTables() const { return failedTables; }

    // Texts.
    static void setLanguageChoice(LanguageChoice choice);
    /// The device's language number.
    static int deviceLanguage();
    /// Chooses the language and loads its texts.
    void initLocalText();
    void loadLocalText();
    void loadTextkeyData();
    /// The text of a text key in the current language, or the key itself.
    const std::string& getTextkeyData(const std::string& key) const;
    std::string getTextkeyData(std::string_view key) const;
    std::string getTextkeyData(const char* key) const { return getTextkeyData(std::string_view(key)); }
    /// The translation of a base-language text, or the text itself.
    std::string getLocalizedString(const std::string& text, bool keepBase) const;
    void setLocalizedString(std::string& text) const;
    /// The key under which a text meets its translation.
    static std::string localShortKey(std::string_view text, std::size_t length);

    // Lookups; each gives null for a key that is not there.
    stGangster* getGangsterData(int id);
    stTool* getToolData(int id);
    stMedal* getMedalData(int id);
    stGangsterPrice* getGangsterPriceData(int rarity);
    stBusinessGirl* getBusinessGirlData(int rarity);
    stArea* getAreaData(int seq);
    stQuest* getQuestData(int seq);
    stTicket* getTicketData(int seq);
    stPassive* getPassive(int id);
    /// The passive in a slot of the draw table, 0 to 99; none for a slot past the weights' total.
    stPassive* getPassiveAtSlot(long slot);
    stEtc* getEtcData(int key);
    stWarRegion* geWarRegion(int key);
    stItem* getItemData(int id);
    /// The first row in file order that covers the stage.
    stStage* getStageData(int stage);
    /// The row of the level, held at the last one; null without rows.
    stStage* getDefenceData(int level);
    /// A background set drawn at random; null without rows.
    stStageList* getStageListData();

    // Draws from the pools; with keep false a pick leaves its pool until the matching end call.
    stGangster* getRandomGangster(int row, bool keep, bool limited, int unused = 0);
    void endRandomGangster();
    stTool* getRandomTool(int row, bool keep);
    void endRandomTool();
    stTool* getRandomToolWithSpecial(int row, bool keep);
    void endRandomToolWithSpecial();
    stMedal* getRandomMedal(int row);

    // Sound.
    /// Plays the sound of a key unless its switch is off, which tells `callback` -1. The id, or -1.
    int playSound(std::string_view key, std::function<void(int)> callback = {}, float volume = 1, bool isEffect = true,
                  int unused = 0);
    int playSound(stSound& sound, std::function<void(int)> callback, float volume);
    /// Plays the title's tune once at `volume`, outside the table; the first music of the table stops it, so that the
    /// two never play together. A tune still playing from an earlier title stops first.
    void playIntroMusic(std::string_view file, float volume);
    /// Stops the current music, at once or fading out.
    void stopSoundCurBgm(bool fade);
    void stopSound(std::string_view key, bool fade);
    void stopSound(int audioId, bool fade);

    // The language.
    int language = 0;
    std::string languageFontName;
    bool isDeviceLanguageFont = false;

    // The tables.
    std::vector<stGangsterSet> gangsterSetList;
    /// Every gangster that some set names, with a count that the set bonus recounts.
    std::map<int, int> gangsterSetMemberIds;
    std::vector<stGuildBuilding> guildBuildingList;
    std::map<int, stMedal> medalTable;
    std::array<std::vector<stMedal*>, medalRows> medalPools;
    std::array<stOutgoing, 2> outgoingData;
    int maxStageSeq = 0;
    int shopPackageSeqSum = 0;
    int soundFadeCount = 0;
    std::map<int, stPassive> passiveTable;
    std::array<int, passiveSlots> passiveDrawTable{};
    /// Slots of the draw table that the latest load filled; a draw landing past them gives no passive.
    int passiveDrawCount = 0;
    std::map<int, stGangster> gangsterTable;
    /// Copies of the start-rarity 5 rows with start rarity 6.
    std::map<int, stGangster> superGangsterTable;
    std::array<std::vector<stGangster*>, gangsterRows> gangsterPools;
    std::array<std::vector<stGangster*>, gangsterRows> gangsterUsed;
    std::map<int, stGangsterPrice> gangsterPriceTable;
    std::map<int, stTool> toolTable;
    std::array<std::vector<stTool*>, toolRows> toolPools;
    std::array<std::vector<stTool*>, toolRows> toolUsed;
    std::array<std::vector<stTool*>, toolRows> specialToolPools;
    std::array<std::vector<stTool*>, toolRows> specialToolUsed;
    std::map<int, stBusinessGirl> businessGirlTable;
    std::map<int, stArea> areaTable;
    std::map<int, stItem> itemTable;
    std::vector<stStage> stageList;
    std::vector<stStageList> stageBackgroundList;
    std::vector<stShopGem> shopGemList;
    std::vector<stShopItem> shopItemList;
    std::vector<stShopPackage> shopPackageList;
    std::vector<stShopSkull> shopSkullList;
    std::map<int, stQuest> questTable;
    std::map<std::string, stSound, std::less<>> soundTable;
    std::vector<stEvent> eventList;
    std::map<int, stTicket> ticketTable;
    std::map<int, stEtc> etcTable;
    std::vector<stTip> tipList;
    std::map<std::string, std::string, std::less<>> textTable;
    std::vector<stNotics> noticsList;
    std::vector<stPvPReward> pvpRewardList;
    int curBgmId = -1;
    int fadingBgmId = -1;
    int introMusicId = -1;
    std::vector<stWarShop> warShopList;
    std::map<int, stWarRegion> warRegionTable;
    std::vector<stWarRegion*> warRegionList;

    /// The largest area seq ever loaded.
    static int maxAreaKey;

private:
    /// Reads one table's rows; false, after a log line, when the file gave none.
    bool readTable(std::string_view table, const std::function<void(const TableRow&)>& eachRow);
    RowReading rowReading() const;
    /// Lowers the volume of the id at `place` in five steps, then stops it and marks it -1; scheduled under `key`.
    void fadeOut(std::function<int&()> place, const std::string& key);

    bool loadDataComplete = false;
    std::string defaultFontName;
    std::vector<std::string> failedTables;
    /// Counts special tool draws, so that each reseeds differently.
    int specialDrawCount = 0;
};
