#pragma once

#include "app/MainBottomLayer.h"
#include "engine/files/Value.h"
#include "net/NetListeners.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

struct stGangsterData;

/// The guild war's lobby: the season, the player's and the guild's war ranks, the home and the region held, the
/// guild's league and its move, and the player's gangsters that other guilds hold captive. Its enter button connects
/// the war channel and enters the war; it stays beneath the war screens, which read what it keeps.
class GuildWarReadyPopup : public MainBottomLayer, public WarListener {
public:
    static constexpr std::string_view layoutFile = "GuildWarReadyPopup.csb";
    static constexpr int infoRequest = 7704;
    static constexpr int leagueMoveRequest = 7710;
    static constexpr int screenZ = 10000;
    static constexpr int leagueButtons = 3;
    /// The region key of the war's arena.
    static constexpr int arenaRegion = 9999;
    static constexpr std::int64_t leagueMoveSkulls = 1000;
    /// The fame that an attack fought out earns the guild.
    static constexpr std::int64_t attackFame = 10;
    static constexpr float messageHeight = 350;
    static constexpr float shortMessageHeight = 300;
    /// How long the league choice stays open, in seconds.
    static constexpr float leagueChoiceSeconds = 3;

    /// One captive row: the gangster's portrait, name and enhance, and the region that holds it.
    class Container {
    public:
        void setWidget(engine::Node* widget);
        void dataSet(const stGangsterData& gangster, int region);

        engine::Node* widget = nullptr;
    };

    /// Opens the war screen that an accepted entry asks for; until the map stands, the lobby keeps the entry.
    static std::function<void(const Json& entry)> openWarMap;
    /// Opens the arena's screen on its accepted entry.
    static std::function<void(const Json& entry)> openArena;

    static GuildWarReadyPopup* layer;
    /// The player's gangsters held captive, by key, with the region holding each; the battle reads them too.
    static std::map<std::string, int>& mapCaptive;

    static engine::Ref<GuildWarReadyPopup> create();
    GuildWarReadyPopup();
    ~GuildWarReadyPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Asks for the war's figures (7704) and applies them; `done` runs after the answer, whatever it was.
    void httpPostWarInfo(std::function<void()> done);
    /// Applies an answer of 7704: a failed one keeps the figures and shuts the enter button until a good one.
    void onWarInfoReply(bool ok, const engine::ValueMap& reply);
    void dataSet();
    /// Rewrites the home and the region labels alone.
    void dateSetHome();
    void ioWarConnect();
    void ioWarEnter(const Json& answer) override;
    void ioWarSEnter(const Json& answer) override;
    bool isCaptive(const std::string& key) const override { return mapCaptive.count(key) > 0; }
    void moveLeague(int index);

    void touchEnterButton();
    void touchMoveButton();
    void touchLeagueButton(int index);
    void touchHomeButton();
    void touchShopButton();
    void touchRewardButton();
    void touchRankButton();
    void touchLegendButton();
    void touchRegionButton();
    void touchHomeHistoryButton();

    /// The screens behind the lobby's buttons and the war map's that other parts of the war plug in; an empty one
    /// opens nothing. The lobby's region button opens the conquest list, the map's the region list.
    enum ScreenKind {
        homeScreen,
        shopScreen,
        rulesScreen,
        rankScreen,
        legendScreen,
        regionScreen,
        conquestScreen,
        historyScreen,
        screenKinds
    };
    static std::array<std::function<engine::Ref<engine::Node>()>, screenKinds> screens;

    int rank = 0, win = 0, lose = 0;
    int userRank = 0, guildRank = 0;
    int leagueNo = 0;
    int seasonRemainSec = 0;
    int region = 0;
    std::int64_t power = 0, powerE = 0;
    int uploadPower = 0;
    double vital = 100;
    int vitalCount = 0;
    std::int64_t infoTime = 0;
    /// The last accepted entry, kept for the war screen that opens on it.
    Json lastEntry;

    engine::Button* getEnterButton() const { return enterButton; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

private:
    void onLeagueMoveReply(bool ok, const engine::ValueMap& reply);
    void showLeagueButtons(bool shown);
    void message(std::string_view key, float height = messageHeight);
    void openScreen(ScreenKind kind);
    bool hasHome() const;

    engine::Node* content = nullptr;
    engine::Text* leagueNoLabel = nullptr;
    engine::Text* remainLabel = nullptr;
    engine::Text* regionValue = nullptr;
    engine::Text* guildValue = nullptr;
    engine::Text* userRankLabel = nullptr;
    engine::Text* guildRankLabel = nullptr;
    engine::Text* homeValue = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Text* captiveLabel = nullptr;
    engine::Button* enterButton = nullptr;
    engine::Button* moveButton = nullptr;
    std::array<engine::Button*, leagueButtons> leagueButton{};
    engine::Node* listView = nullptr;
    engine::Node* templateRow = nullptr;
    /// Says that no gangster is held, while the answer lists none.
    engine::Node* noCaptive = nullptr;
    std::vector<std::unique_ptr<Container>> rows;
    std::string leagueNoFormat, userRankFormat, guildRankFormat, remainFormat, regionFormat, captiveFormat;
};
