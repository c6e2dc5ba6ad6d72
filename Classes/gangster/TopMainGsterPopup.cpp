/*
 * Turns the assignment grid into a chooser that hands the chosen gangster to a callback and then
 * closes. The callback and the owner's scroll node are set by create, after construction.
 */
#include "gangster/TopMainGsterPopup.h"

#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "engine/ui/Text.h"

TopMainGsterPopup* TopMainGsterPopup::layer = nullptr;

engine::Ref<TopMainGsterPopup> TopMainGsterPopup::create(std::function<void(stGangsterData*)> onChosen,
                                                         engine::Node* ownerScroll)
{
    auto chooser = engine::make<TopMainGsterPopup>();
    if (!chooser)
        return {};
    chooser->onChosen = std::move(onChosen);
    chooser->ownerScroll = ownerScroll;
    // Hidden only once the chooser exists, so a failed creation leaves the owner's list visible.
    if (ownerScroll)
        ownerScroll->setVisible(false);
    return chooser;
}

TopMainGsterPopup::TopMainGsterPopup() : BottomGsterAllocLayer(cellsAround, cellsAround)
{
    layer = this;
}

TopMainGsterPopup::~TopMainGsterPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool TopMainGsterPopup::init()
{
    if (!BottomGsterAllocLayer::init())
        return false;
    // The grid's own title asks about work; the chooser asks for the gang's face.
    if (auto* title = part<engine::Text>(scrollNode, "title"))
        fitValue(title, textOf("#SelectMainGster"), 0, 12);
    return true;
}

void TopMainGsterPopup::choose(stGangsterData* gangster)
{
    // The callback runs first, while the chooser is still open.
    if (onChosen)
        onChosen(gangster);
    close();
}
