#pragma once

#include "app/kit/ListSlider.h"
#include "guild/GuildPanelLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
}

/// One player the guild bars from coming back.
struct stGuildBanInfo {
    int uid = 0;
    std::string name;
    std::string tm;
    /// Minutes since the bar was set.
    int min = 0;
};

/// The players removed with a bar on rejoining; the master and the deputy lift a bar here.
class GuildBanSettingPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildBanSettingPopup.csb";
    static constexpr int barsRequest = 7204;
    static constexpr int liftRequest = 7205;

    /// One row and the bar it shows.
    class Container {
    public:
        void setWidget(GuildBanSettingPopup* owner, engine::Node* widget);
        void dataSet(const stGuildBanInfo& bar);
        void touchFreeButton();

        engine::Node* widget = nullptr;
        engine::Button* freeButton = nullptr;
        stGuildBanInfo bar;

    private:
        GuildBanSettingPopup* owner = nullptr;
    };

    static GuildBanSettingPopup* layer;
    static engine::Ref<GuildBanSettingPopup> create();
    GuildBanSettingPopup();
    ~GuildBanSettingPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void dataSet();
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

private:
    engine::Node* noData = nullptr;
    std::vector<stGuildBanInfo> bars;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
};
