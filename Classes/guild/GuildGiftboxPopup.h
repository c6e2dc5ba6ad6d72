#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/RewardGrant.h"
#include "app/kit/RewardList.h"
#include "core/plain/AValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// One gift that the guild's gift box holds, as the server lists it.
struct stGiftBoxData {
    std::string pid;
    std::string sender;
    int senderuid = 0;
    std::string title;
    std::string desc;
    int type = 0;
    AValue<std::int64_t> value;
    int min = 0;
    /// Set while its hand-over is on its way or done; its button stays spent until the box opens again.
    bool received = false;
    /// Set once the server confirmed the hand-over.
    bool confirmed = false;
    std::string key;
    int leagueRank = 0;
    int level = 0;
    int icon = 0;
};

/// The gifts the server keeps for the player as a guild member, a page at a time; each is handed over on its own
/// and applied once the server confirms it.
class GuildGiftboxPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildGiftboxPopup.csb";
    static constexpr int listRequest = 7020;
    static constexpr int takeRequest = 7021;
    /// Rows stand this far apart.
    static constexpr float rowPitch = 110;

    /// One row of the page.
    class PostList : public rewardlist::Row {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(stGiftBoxData* gift);
        void touchRewardButton();

        stGiftBoxData* gift = nullptr;
    };

    static GuildGiftboxPopup* layer;
    /// The gifts as the server last listed them.
    static std::vector<stGiftBoxData> vGiftboxData;

    static engine::Ref<GuildGiftboxPopup> create();
    GuildGiftboxPopup();
    ~GuildGiftboxPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void dataSet();
    /// Sends the hand-over of one gift. Its reply grants and saves the gift while the main scene lives, whether or not
    /// the box is still open; `done` then hears whether it was granted.
    void recvHttpRequest(stGiftBoxData& gift, std::function<void(bool)> done);

    int getPageSize() const { return pages.pageSize(); }
    std::array<PostList, rewardlist::rowCount>& rows() { return postLists; }
    /// What the confirmed hand-overs of this opening brought, by gift type.
    const std::map<int, std::int64_t>& totals() const { return received; }

private:
    void list(bool ok, const engine::ValueMap& reply);

    std::array<PostList, rewardlist::rowCount> postLists;
    engine::Node* panel = nullptr;
    rewardlist::Pages pages;
    engine::Node* emptyText = nullptr;
    std::map<int, std::int64_t> received;
    /// Whether the server's list came: without it nothing is known of the waiting gifts.
    bool listed = false;
};
