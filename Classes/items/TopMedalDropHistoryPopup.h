#pragma once

#include "app/MainBottomLayer.h"
#include "engine/files/Value.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct stOutgoing;

namespace engine {
class Button;
class ImageView;
class Widget;
} // namespace engine

/// One medal drop as the shared history reports it.
struct stMedalDropHistory {
    int min = 0;
    int uid = 0;
    std::string name;
    int where = 0;
    int id = 0;
    int rarity = 0;
    int value = 0;
    /// The raid level, 0 to 2.
    int level = 0;
};

/// Reads one drop of a history reply; false for a drop whose grade has no colour.
bool readMedalDrop(const engine::ValueMap& element, stMedalDropHistory& drop);

/// The medals that players have won, page by page, for one raid, for all places, or for the two highest grades.
class TopMedalDropHistoryPopup : public MainBottomLayer {
public:
    static constexpr int tabCount = 4;
    enum Tab { tabRaid = 0, tabAll = 1, tabGrade4 = 2, tabGrade5 = 3 };
    static constexpr int noFilter = -1;
    static constexpr float pageZoom = -0.05f;
    static constexpr float rowFontSize = 22;

    /// One drop of the list.
    class Container {
    public:
        explicit Container(engine::Node* row);
        void dataSet(const stMedalDropHistory& drop);

        engine::Node* widget = nullptr;
        engine::Text* min = nullptr;
        engine::Text* where = nullptr;
        engine::Text* name = nullptr;
        engine::Text* medal = nullptr;
        engine::Text* rarity = nullptr;
    };

    static TopMedalDropHistoryPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<TopMedalDropHistoryPopup> create(const stOutgoing* raid);

    explicit TopMedalDropHistoryPopup(const stOutgoing* raid);
    ~TopMedalDropHistoryPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void touchMenuButton(int tab);
    void touchLeftButton();
    void touchRightButton();
    void touchCloseButton();
    void httpPostHistory(std::function<void()> then);
    void dataSetHistory();

    int getPage() const { return page; }
    const std::vector<stMedalDropHistory>& rows() const { return history; }

private:
    void setButton(engine::Button* button, bool on);

    const stOutgoing* outgoing = nullptr;
    std::array<engine::ImageView*, tabCount> menus{};
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    engine::Text* noData = nullptr;
    int rarityFilter = noFilter;
    int whereFilter = noFilter;
    int activeTab = tabRaid;
    int page = 0;
    /// The page shown before the latest request, for a request that fails.
    int pageBefore = 0;
    std::vector<stMedalDropHistory> history;
};
