#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ChannelScreen.h"
#include "app/kit/HeartStock.h"
#include "guildwar/WarRecords.h"
#include "net/wire/Json.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class ImageView;
class LoadingBar;
class Sprite;
class Text;
} // namespace engine

struct stGangsterData;
struct stWarRegion;
struct stWarWave;

/// The guild war's map: the player stands in one region at a time and watches it live over the war channel, its
/// holders, their power and vital, its captives and its log of what happens, beside the player's own vital, captives
/// and war hearts. From here the player attacks the region, joins its holders, recovers vital and goes home.
class GuildWarPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarPopup.csb";
    static constexpr int screenZ = 10000;
    static constexpr int mostHolders = 3;
    static constexpr int mostWaves = 3;
    static constexpr int mostRecovers = 3;
    static constexpr int mostCaptivesShown = 50;
    static constexpr std::size_t logLines = 100;
    static constexpr double fullVital = 100;
    /// A lost attack with more fighters than this puts the leading gangster at stake.
    static constexpr int captiveFighters = 50;
    /// The log follows new lines while it stands this near its top.
    static constexpr float logFollowTop = 2;

    /// One captive row: portrait, enhance, owner and the owner's guild.
    class Container {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stCaptive& captive);

        engine::Node* widget = nullptr;
    };

    static GuildWarPopup* layer;
    static engine::Ref<GuildWarPopup> create();

    /// One defender of an attack answer; its captive gangsters and this week's wanted ones stay out.
    static stWarWave setWarWaveElement(const Json& defender);
    /// One holder of a list; `withMain` reads its main gangster where the list carries it.
    static stConqureInfo readHolder(const Json& row, bool withMain);
    /// The holders' power and vital summed, and whether the player `uid` is one of them.
    struct HolderSums {
        std::int64_t power = 0;
        int vital = 0;
        bool holds = false;
    };
    static HolderSums sumOf(const std::vector<stConqureInfo>& holders, int uid);
    /// The gangster that a 9105 broadcast says was taken captive, with its owner.
    static stCaptive readCaptive(const Json& packet);
    /// A vital loss as the log and the result show it: at most 99, to a float's precision.
    static double shownVitalLoss(double told);
    /// The log's line for one element of a fight's "vitalList".
    static std::string vitalLossLine(const Json& row);
    /// The defender of a step of the attack, or null past the last.
    static const stWarWave* getWarWave(int step);
    /// The attacker's vital rate in a fight: its vital held to 1..100 as a share, twice that in the guild's home.
    static double attackVitalRate(double vital, bool atHome);
    /// The report of a fight: each wave's fallen held to its gangsters, the attacker's fallen to its fighters, and
    /// the gangster at stake when a big attack is lost.
    static Json warEndBody(int result, int death, int total, bool gaveUp, const stGangsterData* atStake);
    /// Reports the fight's end (9011) behind a waiting indicator; the guild's fame shows the attack's 10 at once.
    static void emitWarEnd(int result, int death, int total, bool gaveUp);
    /// The local calendar of the game clock's time, whose weekday the Sunday refresh reads.
    static std::tm getWeekDay();
    /// The colour of a log line by the packet that wrote it.
    static engine::Color WAR_C(int key);

    GuildWarPopup();
    ~GuildWarPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Fills the map from the entry answer.
    void dataSetEnter(const Json& answer);
    /// Shows a region from its data: holders, time held, power, captives, and its log replayed.
    void dataSet(const Json& data);
    /// One packet of the channel; a replayed one only writes its line.
    void jsonParse(const Json& packet, bool replay);
    /// The channel closed: the first time it is tried again, after that the map goes.
    void onWarClose(bool lost);
    void onWarError();

    void addStatusText(const std::string& text, engine::Color color);
    void setRegionUI();
    void showAttackedEffect();
    void setHeart();
    void setHeartInit();
    void dataSetMain();

    void touchAttackButton();
    void touchJoinButton();
    void touchRecoverButton();
    void touchHomeButton();
    /// Moves the player from the region `current` to `to`: the arena's own entry, or 9006 between regions; the
    /// waiting indicator goes up unless the caller has put up its own.
    void moveTo(int current, int to, bool indicator = true);
    void touchRegionButton();
    void touchHistoryButton();
    void touchLegendButton();
    void touchRankButton();
    void touchCloseButton();

    /// Leaving the stage closes the channel unless the lobby replaces the map by another war screen.
    bool closeWarOnExit = true;

    const stWarRegion* getRegion() const { return region; }
    const std::vector<stConqureInfo>& getHolders() const { return holders; }
    const std::vector<stCaptive>& getCaptives() const { return captives; }
    int getMyRegion() const { return myRegion; }
    double getVital() const { return vital; }
    int getVitalCount() const { return vitalCount; }
    bool isHolder() const { return iAmHolder; }
    int getHearts() const { return heartPanel.getHearts(); }
    const channelScreen::StatusLog& getLog() const { return statusLog; }
    engine::Button* getAttackButton() const { return attackButton; }
    engine::Button* getJoinButton() const { return joinButton; }

private:
    void showMyVital();
    void applyRecoverRule();
    void showHolderAverage();
    void showPowerText();
    void showMyCaptives();
    void showCaptiveLabel();
    void clearCaptiveRows();
    void addCaptiveRow(const stCaptive& captive);
    void resetSlots();
    void showSlot(std::size_t slot, const stConqureInfo& holder);
    void sumHolders();
    void vitalTick();
    void send(int number, Json body = Json::object());
    void message(std::string_view key);

    void recoverAnswered(const Json& packet);
    void joinRefused(const Json& packet);
    void attackAnswered(const Json& packet);
    void resultAnswered(const Json& packet);
    void holdersAnswered(const Json& packet);
    void vitalAnswered(const Json& packet);
    void powerChanged(const Json& packet);
    /// Whether an attack concerns the map, and the attacker's name as the log shows it.
    bool attackConcerns(const Json& packet, std::string& who) const;
    void attackStarted(const Json& packet, bool replay);
    void attackEnded(const Json& packet, bool replay);
    void captivesFreed(const Json& packet, bool replay);
    void captiveTaken(const Json& packet, bool replay);
    void regionConquered(const Json& packet, bool replay);
    void holderJoined(const Json& packet, bool replay);
    void holderRecovered(const Json& packet);

    const stWarRegion* region = nullptr;
    int maxHolders = 0;
    int holderGuid = 0;
    std::vector<stConqureInfo> holders;
    std::int64_t powerSum = 0;
    int vitalSum = 0;
    bool iAmHolder = false;
    int conqureMin = 0;
    std::vector<stCaptive> captives;
    int myRegion = 0;
    double vital = fullVital;
    int vitalCount = 0;
    std::int64_t vitalTime = 0;
    std::int64_t tickTime = 0;
    int league = 2;
    int weekDay = 0;
    bool closing = false;

    HeartStock hearts;
    HeartPanel heartPanel;
    channelScreen::FightChannel channel;
    channelScreen::StatusLog statusLog;
    std::vector<std::unique_ptr<Container>> rows;
    std::string myPowerPrefix, myCaptivePrefix, captivePrefix;

    engine::Button* homeButton = nullptr;
    engine::ImageView* regionIcon = nullptr;
    engine::Text* regionName = nullptr;
    engine::Node* stateLabel = nullptr;
    engine::Text* holderGuild = nullptr;
    std::array<engine::Text*, mostHolders> slotNames{};
    std::array<engine::ImageView*, mostHolders> slotFlags{};
    engine::Text* conqureTime = nullptr;
    engine::Text* conqurePower = nullptr;
    engine::Text* conqureVital = nullptr;
    engine::Node* captiveList = nullptr;
    engine::Node* captiveTemplate = nullptr;
    engine::Text* captiveLabel = nullptr;
    /// Says that the region holds nobody, while its captive list is empty.
    engine::Node* noCaptive = nullptr;
    engine::Text* myName = nullptr;
    engine::Text* myPower = nullptr;
    engine::LoadingBar* vitalBar = nullptr;
    engine::Text* myVitalValue = nullptr;
    engine::Text* myVitalCount = nullptr;
    engine::ImageView* myGsterIcon = nullptr;
    engine::Text* myCaptive = nullptr;
    engine::Button* recoverButton = nullptr;
    engine::Button* attackButton = nullptr;
    engine::Button* joinButton = nullptr;
    engine::Node* effectNode = nullptr;
};
