#pragma once

#include "guildwar/TrainRecords.h"
#include "league/BottomPvPInGameLayer.h"

#include <array>
#include <vector>

/// The panel over a guild training fight: the leagues' fight panel told the training descriptor, with both sides'
/// guilds and the count of stored teams each fields. The result goes to the ladder, whose reply refreshes the main
/// screen and the entry and may announce a new season.
class GuildTrainInGamePopup : public BottomPvPInGameLayer {
public:
    static constexpr int resultRequest = 7308;
    /// How far the main scene's list area drops while both sides fight.
    static constexpr float fightDrop = 30;

    /// The supporters beside the player and the opponent's side, the opponent's own team last; the battle reads
    /// them.
    static inline std::vector<stMatchTrain>& vSupportTrain = FightTeams::vSupportTrain;
    static inline std::vector<stMatchTrain>& vMatchTrain = FightTeams::vMatchTrain;

    static GuildTrainInGamePopup* layer;
    static engine::Ref<GuildTrainInGamePopup> create(const stTrainPlayer& opponent);

    explicit GuildTrainInGamePopup(const stTrainPlayer& opponent);
    ~GuildTrainInGamePopup() override;
    bool init() override;
    void onExit() override;
    void readyPvP() override;

    /// Tells the server how the fight ended (7308) behind the waiting indicator of the main scene's modal node.
    static void httpPostTrainEnd(int result, const stTrainPlayer& opponent);

protected:
    void report(int result) override;
    float readyDrop() const override { return fightDrop; }

private:
    static void onTrainEndReply(bool ok, const Json& reply);

    /// Kept by value: the main screen's list is refilled by the result's reply.
    stTrainPlayer opponent;
    std::array<engine::Node*, 2> unionBacks{};
    /// Gives back the fight's drop of the list area, once.
    void raiseAgain();

    bool dropped = false;
};
