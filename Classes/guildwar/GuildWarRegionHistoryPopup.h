#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"
#include "guildwar/WarRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

struct stWarRegion;

/// What happened in one war region, page by page, newest first: attacks won and lost, captives taken and freed,
/// conquests and support, with the region's holders above.
class GuildWarRegionHistoryPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarRegionHistoryPopup.csb";
    static constexpr int historyRequest = 7706;

    /// One log line's row.
    class Container {
    public:
        void setWidget(engine::Node* widget);
        void dataSet(const engine::ValueMap& line);
        void setRetText(const std::string& text, int code);

        engine::Node* widget = nullptr;
    };

    static GuildWarRegionHistoryPopup* layer;
    static engine::Ref<GuildWarRegionHistoryPopup> create();
    GuildWarRegionHistoryPopup();
    ~GuildWarRegionHistoryPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void resizeScrollView() override;
    void resizeSlider() override {}

    /// Asks for the current page (7706); `done` runs after a good answer.
    void httpPostRegionHistory(std::function<void()> done);
    void dataSet();
    void touchLeftButton();
    void touchRightButton();

    const stWarRegion* region = nullptr;
    int page = 0;
    std::vector<stConqureInfo> holders;
    std::vector<engine::ValueMap> history;
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

private:
    void layRows(int count);
    void setPagingButton(engine::Button* button, bool enabled);

    int league = 0;
    engine::Node* noData = nullptr;
    engine::Node* conqurePanel = nullptr;
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
};
