#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One entry of the guild's log.
struct stGuildHistory {
    /// What happened, 0 to 9 (`GuildHistoryTypeStrKey`).
    int type = 0;
    int uid = 0;
    std::string name;
    /// The second party; for a building's level, the building's kind.
    int uid2 = 0;
    std::string name2;
    std::string day;
    /// Minutes since it happened.
    int min = 0;
};

/// The text keys of the log's kinds: joined, left, renamed, promoted, demoted, removed, a building raised, barred,
/// bar lifted, the guild handed over.
inline constexpr std::array<std::string_view, 10> GuildHistoryTypeStrKey{
    "#GH_Join", "#GH_Leave",    "#GH_Rename", "#GH_Up",      "#GH_Down",
    "#GH_Out",  "#GH_Building", "#GH_Block",  "#GH_UnBlock", "#GH_REORG"};

/// The guild's log, newest first, as the server keeps it: who joined, left, rose, fell, was removed or barred, what
/// was built and renamed. It is read once each time it opens.
class GuildHistoryPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildHistoryPopup.csb";
    static constexpr int logRequest = 7202;
    static constexpr int buildingEntry = 6;

    /// One row and the entry it shows.
    class Container {
    public:
        void setWidget(engine::Node* widget);
        void dataSet(const stGuildHistory& entry);

        engine::Node* widget = nullptr;
        const stGuildHistory* entry = nullptr;
    };

    static GuildHistoryPopup* layer;
    static engine::Ref<GuildHistoryPopup> create();
    GuildHistoryPopup();
    ~GuildHistoryPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void resizeSlider() override {}

    void dataSet();
    const std::vector<stGuildHistory>& entries() const { return history; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

    /// What an entry says happened, in the player's language; an unknown kind says nothing.
    static std::string eventText(int type);
    /// The second party an entry names: the building for a building's level, else its second name.
    static std::string secondParty(const stGuildHistory& entry);

private:
    engine::Node* noData = nullptr;
    std::vector<stGuildHistory> history;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
};
