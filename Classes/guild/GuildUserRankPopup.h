#pragma once

#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"
#include "guild/GuildPanelLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
} // namespace engine

/// One member of the player's guild in the member ranking.
struct stGuildUserRank {
    int uid = 0;
    /// The place shown; 0 shows "-".
    int rank = 0;
    std::string name;
    /// The power on the first tab, what the member donated on the second.
    std::int64_t value = 0;
    int grade = 0;
    std::string country;
};

/// The members of the player's guild in order of their power or of what they donated, the player's own row in
/// yellow.
class GuildUserRankPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildUserRankPopup.csb";
    static constexpr int rankingRequest = 7010;
    enum Tab { tabPower = 0, tabDonation = 1, tabCount };

    /// One row of the list.
    class Container {
    public:
        void setWidget(engine::Node* widget);
        void dataSet(const stGuildUserRank& member);

        engine::Node* widget = nullptr;
    };

    /// The places of a reply's members, in its order: each the next, but on the donation tab a member who gave
    /// nothing has none, and the count starts again after it.
    static std::vector<stGuildUserRank> ranked(const engine::ValueMap& reply, int tab);

    /// Each tab's members, as its last reply gave them.
    static std::array<std::vector<stGuildUserRank>, tabCount> vGuildUserRank;
    static GuildUserRankPopup* layer;
    static engine::Ref<GuildUserRankPopup> create();
    GuildUserRankPopup();
    ~GuildUserRankPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void touchTopMenuButton(int tab);
    /// Asks for tab `tab`'s ranking (7010); `done` runs with the tab once the reply is kept, whatever it said.
    void postIndex(int tab, std::function<void(int)> done);
    /// Shows tab `tab`'s list.
    void dataSetIndex(int tab);

    int currentTab() const { return current; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

private:
    std::array<engine::Button*, tabCount> tabs{};
    engine::Node* noData = nullptr;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
    int current = tabPower;
};
