#pragma once

#include "app/MainBottomLayer.h"
#include "net/wire/Json.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class ListView;
class Text;
} // namespace engine

/// The entry of guild training, opened from the guild lobby: the league of the player's guild and the time left in
/// the season, the guild's and the player's ranks, the guild mates whose stored teams support the player, and the
/// way into the ladder, its lists and its rules.
class GuildTrainPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildTrainPopup.csb";
    static constexpr int reloadRequest = 7301;
    static constexpr int screenZ = 10000;
    static constexpr int menuButtons = 6;
    /// The rules' button among the menu's, which also the main panel's icon opens.
    static constexpr int rulesButton = 4;

    /// The screens of the menu's buttons, by the button's user data; a button without one is disabled.
    static std::array<std::function<engine::Ref<engine::Node>()>, menuButtons> menuScreens;

    static GuildTrainPopup* layer;
    static engine::Ref<GuildTrainPopup> create();
    GuildTrainPopup();
    ~GuildTrainPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Asks for the standing again over the stored profile (7301), as the main screen closes.
    void httpPostReload();
    /// Sends the entry again (7300) once the server reported a new season; its reply takes the waiting indicator of
    /// the fight's result off the main scene.
    static void httpPostReset();
    void dataSet();
    /// The league, the time left and both ranks, without ordinals, count or supporters.
    void dataReset();

    void touchCloseButton();
    void touchEnterButton();
    void touchRewardButton();
    void touchMenuButton(int index);

    int guildRank = 0;
    int userRank = 0;
    int win = 0;
    int lose = 0;
    int leagueNo = 0;
    /// Seconds left in the season.
    std::int64_t remain = 0;
    std::int64_t power = 0;

private:
    enum class Reply { entry, reload, reset };
    static void onTrainInfoReply(Reply variant, bool ok, const Json& reply);
    void readReply(Reply variant, const Json& reply);
    void showRank(engine::Text* text, const std::string& format, int rank, bool ordinal);

    engine::Text* league = nullptr;
    engine::Text* remainText = nullptr;
    engine::Text* guildRankText = nullptr;
    engine::Text* userRankText = nullptr;
    engine::Text* guildValue = nullptr;
    engine::Text* count = nullptr;
    engine::ListView* listView = nullptr;
    /// Says that no guild mate stands with the player, while the list is empty.
    engine::Node* noSupporter = nullptr;
    engine::Text* supporterTemplate = nullptr;
    std::string leagueFormat, guildRankFormat, userRankFormat, remainFormat;
    /// How far the entry lowered the main scene's list area: the guild lobby's lift.
    float lowered = 0;
};
