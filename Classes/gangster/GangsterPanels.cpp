#include "gangster/GangsterPanels.h"

#include "app/BaseLayer.h"
#include "app/MainBottomLayer.h"
#include "battle/AObject.h"
#include "core/GameMaster.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace panels {

namespace {

/// The list line above which panels centre instead of standing on the bottom edge.
constexpr float tallListLine = 900;
constexpr float bottomGap = 40;
/// The screens' lists are laid out from the middle of the design width.
constexpr float halfWidth = 375;
constexpr float figureLoadScale = 0.15f;
constexpr float mixSeconds = 0.2f;
constexpr float moveDelay = 3;

float listLine()
{
    return GameMaster::getInstance()->getListPos().y;
}

} // namespace

void Card::find(const engine::Node* back)
{
    iconBack = back->child<engine::ImageView>("iconBack");
    iconEdge = back->child<engine::ImageView>("iconEdge");
    spine = iconEdge->child("spine");
    gsterName = back->child<engine::Text>("gsterName");
    atkValue = back->child<engine::Text>("atk/atkValue");
    hpValue = back->child<engine::Text>("hp/hpValue");
    skillValue = back->child<engine::Text>("skill/skillValue");
    for (std::size_t i = 0; i < stars.size(); ++i) {
        stars[i] = back->child("star" + std::to_string(i + 1));
        stars[i]->setVisible(false);
    }
    jobLabel = back->child<engine::Text>("jobLabel");
    jobValue = jobLabel->child<engine::Text>("jobValue");
    typeLabel = back->child<engine::Text>("typeLabel");
    typeValue = typeLabel->child<engine::Text>("typeValue");
}

void localiseAt(const engine::Node* root, std::string_view path, float minimumSize)
{
    if (auto* text = dynamic_cast<engine::Text*>(root ? root->getChildByPath(path) : nullptr))
        BaseLayer::localFitWidthText(text, minimumSize);
}

void placeDetailsPanel(engine::Node* panel)
{
    const float line = listLine();
    if (line > tallListLine) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPositionY(-0.5f * line);
    } else {
        // On its bottom edge 40 points up; where the tab area leaves room, it rises clear of the tab bar.
        const float room = line - bottomGap - panel->getContentSize().height;
        const float lift = std::clamp(MainBottomLayer::bottomBarHeight - bottomGap, 0.0f, std::max(0.0f, room));
        panel->setAnchorPoint({0.5f, 0});
        panel->setPositionY(bottomGap + lift - line);
    }
}

void centreOnTallTabArea(engine::Node* panel)
{
    const float line = listLine();
    if (!panel || line <= tallListLine)
        return;
    const float room = line - MainBottomLayer::bottomBarHeight;
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPositionY(std::floor(-0.5f * room));
}

void coverTabArea(engine::Node* modalBack, float heightShare)
{
    if (!modalBack)
        return;
    const float line = listLine();
    modalBack->setContentSize({modalBack->getContentSize().width, heightShare * line});
    modalBack->setPosition(-halfWidth, -line);
    modalBack->setVisible(true);
}

void fitTabArea(engine::Node* back)
{
    if (back)
        back->setContentSize(
            {back->getContentSize().width, listLine() + back->getPositionY() - MainBottomLayer::bottomBarHeight});
}

void showFigure(engine::Node* holder, const std::string& skeleton, const std::string& atlas, float scale)
{
    if (skeleton.empty() || atlas.empty())
        return;
    holder->removeAllChildren();
    engine::SkeletonData* data = AObject::getSkeleRendererCache(atlas, skeleton, figureLoadScale);
    if (!data)
        return;
    data->setMix("Idle", "Move", mixSeconds);
    data->setMix("Move", "Attack", mixSeconds);
    data->setMix("Attack", "Idle", mixSeconds);
    auto figure = engine::make<engine::Skeleton>(data);
    figure->setColor(engine::colors::white);
    figure->setScale(scale);
    figure->setAnimation("Idle", true);
    figure->addAnimation("Move", true, moveDelay);
    figure->addAnimation("Attack", false);
    figure->addAnimation("Attack", false);
    figure->addAnimation("SKill", false);
    figure->addAnimation("Idle", true);
    figure->setRootScaleX(-1);
    holder->addChild(figure);
}

} // namespace panels
