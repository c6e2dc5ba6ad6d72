#pragma once

#include "app/kit/ListSlider.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildPanelLayer.h"
#include "state/GuildState.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
} // namespace engine

/// The world's guilds ranked by power, stock or building level, from the top or around the player's own guild,
/// whose place stands out in yellow.
class GuildRankPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildRankPopup.csb";
    static constexpr int rankingRequest = 7003;
    /// The ranking kinds are request types 10 to 12, one a top tab.
    static constexpr int firstRankingType = 10;
    enum Tab { tabPower, tabStock, tabBuildings, tabTop, tabAround, tabCount };
    /// The two lists, by their sub tab modulo 2.
    enum List { listAround = 0, listTop = 1 };

    /// One guild's row: the guild row of the lists with its place.
    class Container {
    public:
        void setWidget(engine::Node* widget);
        void dataSet(const stGuildInfo& guild, const GuildRow::Formats& formats, int topTab, bool mine);

        engine::Node* widget = nullptr;
        GuildRow row;
    };

    /// The guilds from the top (index 1) and around the player's guild (index 0), as the last reply of each gave them.
    static std::array<std::vector<stGuildInfo>, 2> vGuildRank;
    static GuildRankPopup* layer;
    static engine::Ref<GuildRankPopup> create();
    GuildRankPopup();
    ~GuildRankPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Asks for the ranking of the current tabs; `done` runs once the reply's list is kept, before it is shown. A
    /// failed request puts the tabs back as they were before the touch.
    void postHpptGuildRank(std::function<void()> done);
    void touchTopMenuButton(int tag);
    void touchTopSubMenuButton(int tag);
    /// Shows list `index`.
    void dataSetLoad(int index);

    int topTab() const { return top; }
    int subTab() const { return sub; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    float sliderPercent() const { return listSlider.percent(); }

private:
    void showTabs();

    std::array<engine::Button*, tabCount> tabs{};
    engine::Node* noData = nullptr;
    GuildRow::Formats formats;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
    int top = tabPower;
    int sub = tabTop;
    /// The tabs that the last answered request was for, which a failed one returns to.
    int answeredTop = tabPower;
    int answeredSub = tabTop;
};
