#pragma once

#include "app/MainBottomLayer.h"

#include <array>
#include <cstdint>

namespace engine {
class Button;
}

/// The summary of opening every ticket at once: how many of each outcome, and the gems they paid.
class TopTicketAllOpenPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "TopTicketAllOpenPopup.csb";
    static constexpr int outcomes = 5;

    static TopTicketAllOpenPopup* layer;
    static engine::Ref<TopTicketAllOpenPopup> create();
    TopTicketAllOpenPopup();
    ~TopTicketAllOpenPopup() override;
    bool init() override;

    void dataSet(const std::array<int, outcomes>& counts, std::int64_t sum);

private:
    engine::Node* popup = nullptr;
    engine::Button* okButton = nullptr;
    std::array<engine::Text*, outcomes> countTexts{};
    std::array<engine::Text*, outcomes> descTexts{};
    engine::Text* value = nullptr;
};
