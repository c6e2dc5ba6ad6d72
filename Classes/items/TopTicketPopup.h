#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/TopMenuFrame.h"

#include <vector>

struct stTicket;

namespace engine {
class Button;
class ImageView;
class RenderTexture;
class Sprite;
} // namespace engine

/// Scratches the player's lottery tickets one at a time with a finger, or opens them all at once.
class TopTicketPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "TopTicketPopup.csb";
    /// The brush is the skull coin; its clear surround leaves the cover around each stroke.
    static constexpr std::string_view brushPicture = "money_skull.png";
    static constexpr int coverZ = 1000;
    static constexpr int summaryZ = 20000;

    static TopTicketPopup* layer;
    static engine::Ref<TopTicketPopup> create();
    TopTicketPopup();
    ~TopTicketPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Prepares the next ticket: the cover drawn whole and the prize hidden at a random spot beneath it.
    void dataSet();
    void onToucheMoved(const engine::Touch& touch);
    /// Uncovers the prize, pays it and tells the player.
    void showTicketResult();
    void touchAllButton();

    bool isScratchable() const { return scratchEnabled; }
    /// How many brush strokes the last move drew.
    std::size_t strokeCount() const { return brushes.size(); }
    engine::Node* prize() const { return retBack; }

private:
    bool onToucheBegan();
    void showCount(int count);
    void releaseBrushes();

    engine::Node* panel = nullptr;
    engine::ImageView* rewardImage = nullptr;
    engine::Node* cover = nullptr;
    engine::Node* retBack = nullptr;
    engine::Text* succ = nullptr;
    engine::Text* fail = nullptr;
    engine::Text* ticketCount = nullptr;
    engine::Button* allButton = nullptr;
    std::string countPrefix;
    engine::Ref<engine::RenderTexture> scratch;
    std::vector<engine::Ref<engine::Sprite>> brushes;
    bool scratchEnabled = false;
    int scratchSound = -1;
    TopMenuFrame frame;
};
