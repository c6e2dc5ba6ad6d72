/*
 * Runs a league list screen on top of a loaded layout. The constructor sets only rootNode, so
 * listNode, scrollView and slider must be in place before bindList, which wires the close button
 * and ties the slider to the scroll view through listSlider.
 */
#include "league/LeagueListLayer.h"

#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "app/kit/TabArea.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

LeagueListLayer::LeagueListLayer(std::string_view layout)
{
    rootNode = engine::loadLayout(layout);
}

void LeagueListLayer::bindList()
{
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(closePressedZoom);
    close->onTap([this] { touchCloseButton(); });
    noData = listNode->child("noData");
    noData->setVisible(false);
    localText(dynamic_cast<engine::Text*>(noData));
    listSlider.follow(scrollView, slider);
}

void LeagueListLayer::standInTabArea()
{
    if (modalBack)
        modalBack->setVisible(true);
    panels::fitTabArea(listNode->child("popupBack"));
}

void LeagueListLayer::resizeScrollView()
{
    if (!scrollView)
        return;
    // The x stays the container's own, while the y is whatever the resize returns for the
    // stretched list.
    containerComputedPos = {containerPos.x, ListLayout{}.resize(*scrollView, innerSize.width, listHeight())};
}

void LeagueListLayer::resizeSlider()
{
    listSlider.placeBeside();
}

void LeagueListLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
