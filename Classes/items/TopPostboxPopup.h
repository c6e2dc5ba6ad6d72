#pragma once

#include "app/MainBottomLayer.h"
#include "app/PostBoxData.h"
#include "app/kit/RewardGrant.h"
#include "app/kit/RewardList.h"
#include "app/kit/TopMenuFrame.h"

#include <array>
#include <vector>

/// The post box: the rewards the server keeps for the player, five to seven a page, each claimed on its own and
/// confirmed by the server before it is applied.
class TopPostboxPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "TopPostboxPopup.csb";
    static constexpr int claimRequest = 1002;
    static constexpr int rowCount = rewardlist::rowCount;
    /// Rows stand this far apart.
    static constexpr float rowPitch = 120;
    /// Posts with this update mark ask the player to update instead of paying.
    static constexpr int updateNoticeMark = 100;

    /// One row of the page.
    class PostList : public rewardlist::Row {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(stPostBoxData* post);
        void touchRewardButton();

        stPostBoxData* post = nullptr;
    };

    static TopPostboxPopup* layer;
    /// The posts as the server last listed them.
    static std::vector<stPostBoxData>& vPostboxData;

    static engine::Ref<TopPostboxPopup> create();
    TopPostboxPopup();
    ~TopPostboxPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void dataSet();
    /// Sends the claim of one post; its reply applies it, whether or not the box is still open.
    void recvHttpRequest(stPostBoxData& post);
    void showGangster();
    void showTool();
    void showMedal();
    /// Shows the next of the last claim's won items, if any; each detail's closing shows the one after it.
    void showWon();
    void showFameUpEffect(std::int64_t amount);
    void dataSetFame(std::int64_t total);

    int getPageSize() const { return pages.pageSize(); }
    int getPage() const { return pages.page(); }
    std::array<PostList, rowCount>& rows() { return postLists; }

private:
    std::array<PostList, rowCount> postLists;
    engine::Node* panel = nullptr;
    rewardlist::Pages pages;
    engine::Node* emptyText = nullptr;
    engine::Node* fameBack = nullptr;
    engine::Node* fameImage = nullptr;
    engine::Text* fameValue = nullptr;
    float fameFontSize = 0;
    float fameImageScale = 1;
    TopMenuFrame frame;
    reward::Granted won;
    std::size_t wonIndex = 0;
};
