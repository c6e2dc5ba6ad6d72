#include "guildwar/TrainFrame.h"

#include "app/MainBottomLayer.h"
#include "app/kit/TabArea.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace trainFrame {

namespace {

/// The frame stops this far above the tab bar.
constexpr float margin = 6;

} // namespace

float fitRoom(engine::Node* scrollNode, engine::Node* frame, std::initializer_list<engine::Node*> list,
              float shortestList)
{
    if (!scrollNode || !frame || list.size() == 0)
        return 0;
    const float room = MainBottomLayer::listLineNow() - MainBottomLayer::bottomBarHeight - margin;
    const float needed = -panels::footOf(frame);
    const float over = needed - room;
    if (over <= 0)
        return 0;
    const engine::Node* innermost = *(list.end() - 1);
    const float given = std::clamp(over, 0.0f, innermost->getContentSize().height - shortestList);
    if (given > 0) {
        panels::shortenKeepingTop(frame, given, false);
        engine::Node* parent = nullptr;
        for (engine::Node* node : list) {
            // What else the box above holds keeps its place on the screen.
            if (parent)
                for (const engine::Ref<engine::Node>& child : parent->getChildren())
                    if (child.get() != node)
                        child->setPositionY(child->getPositionY() - given);
            panels::shortenKeepingTop(node, given, parent != nullptr);
            parent = node;
        }
    }
    if (needed - given > room)
        scrollNode->setScale(room / (needed - given));
    return given;
}

void fitListScreen(engine::Node* scrollNode, engine::Node* list, float rowHeight)
{
    if (!scrollNode || !list)
        return;
    engine::Node* frame = scrollNode->getChildByName("panelBack");
    if (!frame)
        frame = scrollNode->getChildByName("popupBack");
    const float listTop = list->getPositionY() + (1 - list->getAnchorPoint().y) * list->getContentSize().height;
    const float given = fitRoom(scrollNode, frame, {list}, rowHeight);
    if (given <= 0)
        return;
    // What stands over the list, such as the word that it is empty, comes no lower than its middle.
    const float middle = listTop - list->getContentSize().height / 2;
    for (const engine::Ref<engine::Node>& child : scrollNode->getChildren())
        if (child.get() != frame && child.get() != list && child->getName() != "sliderBack" &&
            child->getName() != "slider" && child->getPositionY() < listTop)
            child->setPositionY(std::max(child->getPositionY(), middle));
    if (engine::Node* back = scrollNode->getChildByName("sliderBack"))
        back->setContentSize({back->getContentSize().width, back->getContentSize().height - given});
    // The slider lies on its side, its top end at its anchor's share of its width: its width is its length.
    if (engine::Node* slider = scrollNode->getChildByName("slider")) {
        slider->setContentSize({slider->getContentSize().width - given, slider->getContentSize().height});
        slider->setPositionY(slider->getPositionY() + slider->getAnchorPoint().x * given);
    }
}

} // namespace trainFrame
