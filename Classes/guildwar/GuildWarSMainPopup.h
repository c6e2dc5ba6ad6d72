#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ChannelScreen.h"
#include "app/kit/HeartStock.h"
#include "app/kit/ListSlider.h"
#include "app/kit/RivalRow.h"
#include "league/LeagueRecords.h"
#include "net/wire/Json.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Text;
class Widget;
} // namespace engine

/// The guild war's arena: members of the guilds fight one another one to one, live, for the arena's rank. It shows
/// the player's card with its arena rank and record, the league hearts that each fight spends, opponents of other
/// guilds with a fight button each, the log of the war channel, and the ways to the rankings, the regions and the
/// guild's home on the war map.
class GuildWarSMainPopup : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.05f;
    static constexpr std::size_t logLines = 100;
    static constexpr int historyRequest = 7712;
    static constexpr int opponentsRequest = 7713;
    static constexpr int rankingRequest = 7711;
    static constexpr int screenZ = 10000;
    /// The opponent's frame rows go from rarity 0 to this one.
    static constexpr int mostRarity = 9;

    /// One opponent's row: the rival row with the opponent's guild and the red edge of an attack on it.
    class Container : public RivalRow {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPPlayer& shown);
        void touchFightButton() override;

        stPvPPlayer player;
        engine::Text* gName = nullptr;
        engine::Node* edgeEffect = nullptr;
    };

    /// The screens behind the arena's buttons that other parts of the war plug in; an empty one opens nothing.
    enum ScreenKind { historyScreen, rankScreen, rankWarScreen, regionScreen, screenKinds };
    static std::array<std::function<engine::Ref<engine::Node>()>, screenKinds> screens;

    static GuildWarSMainPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<GuildWarSMainPopup> create();

    /// Enters the arena on the open war channel, as the region list does from the war map: the war lobby opens this
    /// screen on the accepted entry.
    static void open(bool indicator = true);
    static void emitWarEnd(int ret, int death, int total, int death2, int total2, bool gaveUp);
    /// An opponent as a list of the arena sends it; a built-in opponent's name is a text in the player's language.
    static stPvPPlayer readOpponent(const Json& row);

    GuildWarSMainPopup();
    ~GuildWarSMainPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override;
    void resizeSlider() override;

    /// Fills the screen from the accepted entry.
    void dataSetEnter(const Json& entry);
    void dataSetMain();
    /// Redraws rank and record, and the war lobby's home labels.
    void dataReset();
    /// Takes a new list of opponents, unless the arena is shut.
    void getPlayers(const Json& reply);
    void dataSet();
    void setHeartInit();
    void setHeart();
    void addStatusText(const std::string& text, engine::Color color);
    void showAttackedEffect();
    void jsonParse(const Json& packet);
    /// The channel is gone for good: a fight under way ends as disconnected first, then the screen goes.
    void onWarClose(bool lost);
    void onWarError();
    /// Spends a heart on a fight with `opponent` and asks for it, or offers a refill and tells false; a revenge names
    /// its fight as one.
    bool fight(const stPvPPlayer& opponent, bool revenge = false, int guid = 0);

    void touchCloseButton();
    void touchReflashButton();
    void touchHomeButton();
    void openScreen(ScreenKind kind);

    const stPvPPlayer& getTarget() const { return targetPlayer; }
    const std::vector<stPvPPlayer>& getPlayersShown() const { return players; }
    int getHearts() const { return heartPanel.getHearts(); }
    bool isEnabled() const { return warSEnable == 1; }
    const channelScreen::StatusLog& getLog() const { return statusLog; }

    /// False while another war screen takes this one's place on the same channel.
    bool closeWarOnExit = true;
    /// Whether the arena hid the current tab as it opened, and so gives it back as it closes.
    bool coversTheTab = false;
    /// The player's arena rank (0 unranked), wins and losses.
    int rank = 0, win = 0, lose = 0;

private:
    void showRankAndRecord();
    void closeScreen();
    void fightAnswered(const Json& packet);
    void resultAnswered(const Json& packet);
    void attackEnded(const Json& packet);
    void reconnect();
    Container* rowOf(int uid) const;

    HeartStock hearts;
    HeartPanel heartPanel;
    ListSlider listSlider;
    channelScreen::FightChannel channel;
    channelScreen::StatusLog statusLog;
    /// The opponent of the fight being started, by value: a new list may replace the rows meanwhile.
    stPvPPlayer targetPlayer;
    std::vector<stPvPPlayer> players;
    int warSEnable = 0;
    engine::Node* main = nullptr;
    engine::Node* effectNode = nullptr;
    engine::Node* noData = nullptr;
    engine::Button* reflashButton = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Text* leagueLabel = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
    bool closing = false;
};
