#pragma once

#include "app/kit/HeartLobby.h"
#include "app/kit/RivalRow.h"
#include "guildwar/TrainRecords.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// The guild training ladder: the player's card with the training hearts, guild, grade, power, rank and record,
/// and the members of other guilds that the server offers, each with a fight button that spends a heart.
class GuildTrainMainPopup : public HeartLobby {
public:
    static constexpr std::string_view layoutFile = "GuildTrainMainPopup.csb";
    static constexpr int opponentsRequest = 7302;
    static constexpr int screenZ = 10000;
    static constexpr int overlayZ = 20000;

    /// One opponent's row: a lobby's rival row with the guild and the grade.
    class Container : public RivalRow {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stTrainPlayer& shown);
        void touchFightButton() override;

        engine::Text* guild = nullptr;
        engine::Text* grade = nullptr;
        /// Kept by value: a reply may refill the list while the row is shown.
        stTrainPlayer player;
    };

    static GuildTrainMainPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    /// The opponents of the last list, in the server's order.
    static std::vector<stTrainPlayer> opponents;
    static engine::Ref<GuildTrainMainPopup> create();

    GuildTrainMainPopup();
    ~GuildTrainMainPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override;

    /// Asks for new opponents (7302); `then` runs once the list is laid out.
    void httpPostPlayers(std::function<void()> then = {});
    void dataSetMain();
    void dataSet();
    /// Redraws the rank and the record from the entry screen.
    void dataReset();
    /// Hides this screen's body and puts the fight's overlay over it.
    void trainInGamePopup();
    /// A new season began: no new opponents until the standing is in.
    void disableRefresh();

    /// Spends a heart, counting first the hearts that came back, and asks for the opponent's side (`rev` 1 answers
    /// a defence); with no heart, offers the refill in `asker` (the screen itself unless given). False when it
    /// offered the refill.
    bool fight(const stTrainPlayer& opponent, int rev = 0, MainBottomLayer* asker = nullptr);

    void touchCloseButton() override;
    void touchReflashButton();
    void touchHistoryButton();

    /// The opponent of the fight under way.
    const stTrainPlayer& getSelected() const { return selected; }

private:
    void showRankAndRecord();

    stTrainPlayer selected;
    engine::Button* reflashButton = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Text* leagueLabel = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
};

namespace training {
/// Asks for the opponent's side of a fight (7307) behind the full-screen waiting indicator; `ready` hears true once
/// the teams stand in the fight's lists. A refusal takes the indicator away; a failure leaves it to its time-out.
void pupupBottomTrainIngamePopup(int unused, int guid2, int uid2, int rev, std::function<void(bool)> ready);
} // namespace training
