#pragma once

#include "app/MainBottomLayer.h"
#include "core/plain/AValue.h"
#include "engine/files/Value.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Button;
} // namespace engine

/// The guild's seven daily missions: attendance, two plain rewards, a tool after fifteen attendances, a free medal,
/// fame and a jump forward in rounds. The server says which are open; the reply of a claim says what it brings.
class GuildMissionPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildMissionPopup.csb";
    static constexpr int listRequest = 7025;
    static constexpr int claimRequest = 7127;
    static constexpr int rowCount = 7;
    /// The list's first id drives the attendance row as well.
    static constexpr int attendAlias = 1;
    /// Mission ids of the rows, top to bottom.
    static constexpr int attend = 11;
    static constexpr int tools = 4;
    static constexpr int medal = 5;
    static constexpr int fame = 6;
    static constexpr int jump = 7;
    static constexpr std::array<int, rowCount> missionIds{attend, 2, 3, tools, medal, fame, jump};
    /// Attendances that open the tool mission.
    static constexpr int attendancesForTools = 15;
    /// The jump offered when the server's does not fit.
    static constexpr int fallbackJump = 10;

    /// One mission's row.
    class Container : public AWidgetUI {
    public:
        void setWidget(engine::Widget* row, int id);
        void touchMissionButton();

        engine::Button* rewardButton = nullptr;
        engine::Text* rewardValue = nullptr;
        engine::Text* rewardLabel = nullptr;
        engine::Text* name = nullptr;
        engine::Text* desc = nullptr;
        engine::Text* count = nullptr;
        int id = 0;
    };

    static GuildMissionPopup* layer;
    /// Holds the row template, which the attendance row wraps.
    static engine::Node* vContainer;

    static engine::Ref<GuildMissionPopup> create();
    GuildMissionPopup();
    ~GuildMissionPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Stands `count` rows one under another.
    void dataSet(int count);
    void dataSet() {}

    Container& row(int id);
    std::int64_t jumpOnOffer() const { return jumpR.get(); }

    /// The jump the player is offered: the server's, cut to the best round reached; one that is left below 1 becomes
    /// the fallback.
    static std::int64_t offeredJump(std::int64_t serversJump, std::int64_t round, std::int64_t bestRound);
    /// "n/15" below 16 attendances, "15+/15" from there.
    static std::string attendanceText(std::int64_t attendances);

private:
    void list(bool ok, const engine::ValueMap& reply);
    void showAttendances(std::int64_t attendances, bool enable);
    void markComplete(Container& row);

    std::array<Container, rowCount> rows;
    engine::Node* content = nullptr;
    AValue<std::int64_t> guildJumpSum;
    AValue<std::int64_t> jumpBase;
    AValue<std::int64_t> jumpX;
    AValue<std::int64_t> jumpR;
    std::string calcFormat;
    std::string accumFormat;
    /// A plain mission was claimed: the lobby asks for the guild again as this screen closes.
    bool reloadGuild = false;

    friend class Container;
};
