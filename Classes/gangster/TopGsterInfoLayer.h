#pragma once

#include "app/MainBottomLayer.h"
#include "gangster/GangsterPanels.h"

#include <array>
#include <cstdint>
#include <functional>

namespace engine {
class Button;
class ImageView;
class Text;
} // namespace engine

struct stGangster;

/// One gangster of the table as the book, the hire list, the sets and the rewards show it: frame, stars, base stats,
/// job, type, skill, the animated figure, and the way to the gangster's comment board.
class TopGsterInfoLayer : public MainBottomLayer {
public:
    /// Where openers put the view in their own list node.
    static constexpr int openerZ = 10000;
    static constexpr int commentBoardZ = 9999;

    static TopGsterInfoLayer* layer;
    static engine::Ref<TopGsterInfoLayer> create();
    /// Builds the view for a row, fills it and adds it to the opener's list node.
    static TopGsterInfoLayer* open(engine::Node* openerList, const stGangster* row, bool allowComment,
                                   std::function<void()> onClose = {});

    TopGsterInfoLayer();
    ~TopGsterInfoLayer() override;
    bool init() override;

    /// Fills the view; `onClose` runs after the view has closed. The board is offered only with `allowComment`.
    void dataSet(const stGangster* row, std::function<void()> onClose, bool allowComment);
    void setSpine();
    void touchCloseButton();
    void touchCommentButton();
    const stGangster* getRow() const { return row; }

    /// The base stats the view shows for a row: attack, health and skill.
    static std::array<std::int64_t, 3> baseStats(const stGangster& row);

private:
    const stGangster* row = nullptr;
    std::function<void()> onClose;

    engine::Node* popupBack = nullptr;
    panels::Card card;
    engine::Text* skillLabel = nullptr;
    engine::Text* skillName = nullptr;
    engine::Text* skillDesc = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Node* gradeChange7 = nullptr;
    engine::Button* commentButton = nullptr;
};
