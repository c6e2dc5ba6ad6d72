#pragma once

#include "app/kit/ListSlider.h"
#include "guild/GuildPanelLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One player who asked to join the guild.
struct stGuildReq {
    int uid = 0;
    std::string name;
    std::int64_t power = 0;
    /// Minutes since the request was made.
    int min = 0;
    int maingster = 0;
    int maingster_r = 0;
    /// Set once this screen accepted or rejected it.
    bool handled = false;
    std::string country;
};

/// The players who asked to join the guild; an officer takes each in or turns it away.
class GuildReqListPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildReqListPopup.csb";
    static constexpr int requestsRequest = 7005;
    static constexpr int answerRequest = 7017;

    /// One row and the request it shows; the request goes once it is answered.
    class Container {
    public:
        void setWidget(GuildReqListPopup* owner, engine::Node* widget);
        void dataSet(const stGuildReq& request);
        void touchAcceptButton();
        void touchRejectButton();

        engine::Node* widget = nullptr;
        /// A copy, with the uid the answer names.
        std::unique_ptr<stGuildReq> request;

    private:
        void answer(int type);
        GuildReqListPopup* owner = nullptr;
    };

    static std::vector<stGuildReq> vGuildReq;
    static GuildReqListPopup* layer;
    static engine::Ref<GuildReqListPopup> create();
    GuildReqListPopup();
    ~GuildReqListPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void dataSet();
    /// Packs the rows that still hold a request at the top.
    void dataReset();

    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    int waitingCount() const { return waiting; }

private:
    void showCount();

    engine::Node* noData = nullptr;
    engine::Text* userCnt = nullptr;
    std::string powerFormat;
    std::vector<std::unique_ptr<Container>> rows;
    int waiting = 0;
    int accepted = 0;
    ListSlider listSlider;
};
