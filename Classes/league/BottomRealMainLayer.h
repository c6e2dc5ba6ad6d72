#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ChannelScreen.h"
#include "app/kit/HeartStock.h"
#include "app/kit/ListSlider.h"
#include "app/kit/RivalRow.h"
#include "league/LeagueRecords.h"
#include "net/wire/Json.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// The real-time war's lobby: the player's card with power, rank, record and vital, the hearts it shares with the
/// PvP league, the players online in the league with a fight button each, and the log of what happens on the
/// channel. It lives as long as the real-time channel does.
class BottomRealMainLayer : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.05f;
    /// Lines the status log keeps.
    static constexpr std::size_t logLines = 100;
    static constexpr double fullVital = 100;

    /// One opponent's row, with the red edge that flashes while the opponent is under attack.
    class Container : public RivalRow {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPPlayer& shown);
        void touchFightButton() override;

        stPvPPlayer player;

        engine::Node* edgeEffect = nullptr;
    };

    static BottomRealMainLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomRealMainLayer> create();

    /// The result of the player's fight: won or not, the fallen and entered of each side, and whether it was given up.
    static void emitWarEnd(int ret, int death, int total, int death2, int total2, bool gaveUp);
    /// The 9011 body that a result sends: totals at least 1, fallen at most the totals.
    static Json warEndBody(int ret, int death, int total, int death2, int total2, bool gaveUp);
    /// One vital step: the whole minutes since the last step, a clock gone back counting as none. Returns the vital and
    /// the new time of the last step.
    static std::pair<double, std::int64_t> vitalStep(double vital, std::int64_t lastStep, std::int64_t now);
    /// One opponent of the channel's 9206 list.
    static stPvPPlayer readOpponent(const Json& row);

    BottomRealMainLayer();
    ~BottomRealMainLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override;
    void resizeSlider() override;

    /// Fills the lobby from the enter packet.
    void dataSetEnter(const Json& packet);
    void dataSetMain();
    /// Redraws rank and record, and the real-time card of the league tab.
    void dataReset();
    /// Lays out the opponents of the shared list.
    void dataSet();
    void setHeartInit();
    void setHeart();
    void addStatusText(const std::string& text, engine::Color color);
    /// The red edge of the lobby.
    void showAttackedEffect();
    /// One packet of the channel.
    void jsonParse(const Json& packet);
    /// The channel closed: with `lost`, the fight is told or the player is; the lobby goes either way.
    void onWarClose(bool lost);

    void touchCloseButton();
    void touchHistoryButton();
    void touchReflashButton();
    void touchRecoverButton();
    void fight(const stPvPPlayer& opponent);

    const stPvPPlayer& getSelected() const { return selected; }
    double getVital() const { return vital; }
    int getHearts() const { return heartPanel.getHearts(); }
    const channelScreen::StatusLog& getLog() const { return statusLog; }
    channelScreen::FightChannel& getChannel() { return channel; }

private:
    void showVital();
    void setVital(double value);
    void vitalTick();
    void showRankAndRecord();
    void closeLobby();
    void attackAnswered(const Json& packet);
    void resultHeard(const Json& packet, bool attacked);
    void vitalLines(const Json& packet);
    void recoverAnswered(const Json& packet);
    Container* rowOf(int uid) const;

    HeartStock hearts;
    HeartPanel heartPanel;
    ListSlider listSlider;
    channelScreen::FightChannel channel;
    channelScreen::StatusLog statusLog;
    stPvPPlayer selected;
    double vital = fullVital;
    std::int64_t lastVitalStep = 0;
    engine::Node* main = nullptr;
    engine::Node* effectNode = nullptr;
    engine::Button* reflashButton = nullptr;
    engine::Button* recoverButton = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Text* leagueLabel = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
    engine::Text* vitalLabel = nullptr;
    engine::Text* myVitalValue = nullptr;
    bool closing = false;
    /// How far the list area stands raised on a screen too short for the list and its log, given back as the lobby
    /// leaves.
    float raised = 0;
};
