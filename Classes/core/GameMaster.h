#pragma once

#include "core/plain/AValue.h"
#include "core/plain/BigInt.h"
#include "engine/base/Geometry.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plain/Records.h"

struct stAreaData;
struct stGangsterData;
struct stMedalData;

/// A scene number: 0 the title, 3 the main game.
using SceneState = int;

/// What the whole game needs to know outside the player's saved state: the screen's geometry, the scene, the sound
/// switches, the timed buff multipliers, how the game was entered, and the reset before a restart. It also writes the
/// game's numbers as text.
class GameMaster {
public:
    static constexpr int maxGoldUnits = 6;

    /// The steps of a game reset, run in this order; each layer above registers what it must clear.
    enum class ResetStep { StopBattle = 1, LeaveMainScene = 2, RemoveObjects = 4, ClearPlayer = 5 };

    static GameMaster* getInstance();

    engine::Size getWinSize() const { return winSize; }
    void setWinSize(engine::Size size) { winSize = size; }
    engine::Size getDevSize() const { return devSize; }
    void setDevSize(engine::Size size) { devSize = size; }
    engine::Size getDevMinSize() const { return devMinSize; }
    void setDevMinSize(engine::Size size) { devMinSize = size; }
    bool getIsLongScreen() const { return isLongScreen; }
    void setIsLongScreen(bool value) { isLongScreen = value; }
    engine::Vec2 getListPos() const { return listPos; }
    void setListPos(engine::Vec2 position) { listPos = position; }
    engine::Size getFrameSize() const { return frameSize; }
    void setFrameSize(engine::Size size) { frameSize = size; }
    engine::Size getDesignResolutionSize() const { return designResolutionSize; }
    void setDesignResolutionSize(engine::Size size) { designResolutionSize = size; }
    SceneState getOldScene() const { return oldScene; }
    void setOldScene(SceneState scene) { oldScene = scene; }
    SceneState getCurScene() const { return curScene; }
    void setCurScene(SceneState scene) { curScene = scene; }
    int getIsBgmSound() const { return isBgmSound; }
    void setIsBgmSound(int value) { isBgmSound = value; }
    int getIsSfxSound() const { return isSfxSound; }
    void setIsSfxSound(int value) { isSfxSound = value; }

    /// The current scene becomes the old one.
    void setSceneState(SceneState scene);
    /// The writable folder, ending in "/".
    std::string getSavePath() const;

    /// Readers of a JSON object's members (a map of key to JSON value): a missing member, or one of another type,
    /// reads as 0, the empty text or 0.0.
    template <class Object>
    static int getObjIntValue(const Object& object, std::string_view key)
    {
        const auto found = object.find(key);
        return found == object.end() ? 0 : found->second.int_value();
    }
    template <class Object>
    static std::string getObjStrValue(const Object& object, std::string_view key)
    {
        const auto found = object.find(key);
        return found == object.end() ? std::string() : std::string(found->second.string_value());
    }
    template <class Object>
    static double getObjDoubleValue(const Object& object, std::string_view key)
    {
        const auto found = object.find(key);
        return found == object.end() ? 0.0 : found->second.number_value();
    }

    /// Registers what a layer clears when the game restarts from the title.
    static void addResetHook(ResetStep step, std::function<void()> hook);
    /// Clears the running game before a restart from the title.
    void resetGame();

    // Number texts.
    static std::string& toStringCommaEx(std::string& digits);
    static std::string toStringCommaEx(std::int64_t value);
    static std::string toStringCommaEx(std::uint64_t value);
    static std::string toStringCommaEx(const bingint::uint128_t& value);
    template <std::integral T>
    static std::string toStringCommaEx(T value)
    {
        if constexpr (std::is_signed_v<T>)
            return toStringCommaEx(static_cast<std::int64_t>(value));
        else
            return toStringCommaEx(static_cast<std::uint64_t>(value));
    }
    /// Every unit the value reaches, then what is left in digits.
    static std::string toStringFullText(const bingint::uint128_t& value);
    /// Whole thousands with commas and "K".
    static std::string toStringCommaKEx(std::uint64_t value);
    /// The two largest units the value reaches; signed values read as unsigned.
    static std::string toStringHarfText(const bingint::uint128_t& value);
    template <std::integral T>
    static std::string toStringHarfText(T value)
    {
        return toStringHarfText(bingint::uint128_t(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
    }
    /// The largest unit the value reaches, with one decimal unless it is a whole number of it.
    static std::string toStringShortText(std::uint64_t value);
    template <std::integral T>
    static std::string toStringShortText(T value)
    {
        return toStringShortText(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }
    /// "#MinLeft", "#HourLeft" or "#SDayLeft" with the count.
    static std::string toStringTimeLeft(int minutes);

    // Growth and stats; each keeps the record and its file entry in step.
    static std::string toStringLevelup(stGangsterData* gangster);
    static std::string toStringLevelup(stGangsterData* gangster, int level);
    static std::string toStringEnhance(stGangsterData* gangster);
    static std::string toStringEnhance(stGangsterData* gangster, int enhance);
    static std::string toStringEvolution(stGangsterData* gangster);
    static std::string toStringEvolution(stGangsterData* gangster, int rarity);
    static std::string toStringAtk(stGangsterData* gangster);
    static std::string toStringAtk(stGangsterData* gangster, int level, int rarity, int enhance);
    static std::string toStringHp(stGangsterData* gangster);
    static std::string toStringHp(stGangsterData* gangster, int level, int rarity, int enhance);
    static std::string toStringSkill(stGangsterData* gangster);
    static std::string toStringSkill(stGangsterData* gangster, int level, int rarity, int enhance);
    /// One level for gold; the two-unit text of the next cost.
    static std::string levelup(stGangsterData* gangster);
    /// One enhance step for marks; the comma text of the next cost.
    static std::string enhance(stGangsterData* gangster);
    /// One rarity up; the next price, or "MAX".
    static std::string evolution(stGangsterData* gangster);
    static std::string levelup(stAreaData* area);
    /// An area's income per cycle with the tool rate and the gold-up buff.
    static std::int64_t getAreaValue(const stAreaData* area);
    static std::int64_t getAreaRealValue(const stAreaData* area);
    static std::int64_t getAtkSimulation(const stGangster* gangster);
    static std::int64_t getHpSimulation(const stGangster* gangster);
    static std::int64_t getSkillSimulation(const stGangster* gangster);
    /// Draws the passive of an evolving gangster; null when the table gives none.
    static stPassive* genGangsterEvolution7(stGangsterData* gangster);

    // Luck.
    static void genTable();
    static void genRandomHireList(std::vector<const stGangster*>& list);
    /// The player's hire list, made when there is none; `secondsLeft` until the next hourly refresh.
    static std::vector<const stGangster*>& getRandomHireList(int& secondsLeft);
    static void reflashRandomHireList(int gemCost);
    static void genRandomToolBuyList(std::vector<const stTool*>& list);
    static std::vector<const stTool*>& getRandomToolBuyList(int& secondsLeft);
    static void reflashRandomToolBuyList(int gemCost);
    /// The enemies a stage sends.
    static std::vector<stGangster*> genStageOtherObjectRariry(const stStage* stage, int value);
    static stMedalData* genMedalPvP();
    static stMedalData* genMedalFree();
    static stMedalData* genMedalRarity(int grade, bool save, bool lowRoll);
    static stMedalData* genMedalOutgoing(stOutgoing* outgoing);
    static void genTicketTable();
    static stTicket* genTicket();

    /// Rows of the hire and tool lists' slots.
    static std::array<int, 100> randomLowTable;
    static std::array<int, 100> randomNormalTable;
    static std::array<int, 100> randomSuperTable;
    static bool isGenTable;
    static std::array<int, 100> randomTicketTable;
    static int maxTicketCount;
    static bool isGenTicketTable;

    /// Sets the units of a language; `full` and `shortFormats` hold the texts of the four named units.
    static void setGoldUnits(int language, const std::array<std::string, 4>& full,
                             const std::array<std::string, 4>& shortFormats);

    // The number units of the current language, smallest first.
    static std::array<std::uint64_t, maxGoldUnits> GoldTextFormatValue;
    static std::array<std::string, maxGoldUnits> GoldTextFullFormat;
    static std::array<std::string, maxGoldUnits> GoldTextShortFormat;
    static int GoldTextType_Max;
    static constexpr int GoldTextType_M = 0;
    static constexpr int GoldTextType_U = 1;
    static constexpr int GoldTextType_J = 2;
    static constexpr int GoldTextType_K = 3;

    // Timed global buffs: 1 when none runs.
    static std::int64_t globalBuffGameSpeed;
    static std::int64_t globalBuffAutoOpen;
    static std::int64_t globalBuffLevelup;
    static std::int64_t globalBuffAbilityRound;
    static double globalBuffAbilityup;
    static double globalBuffGoldup;
    /// 0 an ordinary start, 1 after a rebirth, 2 after loading a cloud save.
    static int gameEnterMode;
    static bool isFacebookInit;

    /// League medal weights, summed by grade.
    static std::array<AValue<int>, 6> pvpMedalDropProbSum;
    static AValue<int> pvpMedalDropProbtotal;

private:
    GameMaster();

    engine::Size winSize;
    engine::Size devSize;
    engine::Size devMinSize;
    bool isLongScreen = false;
    engine::Vec2 listPos;
    engine::Size frameSize;
    engine::Size designResolutionSize;
    SceneState oldScene = 0;
    SceneState curScene = 0;
    int isBgmSound = 1;
    int isSfxSound = 1;
};
