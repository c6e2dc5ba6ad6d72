/*
 * Binds and fills one rival's row, leaving the portrait and the answer to the fight button to the
 * deriving class. setWidget must run before showRival, which writes to the parts it finds; the
 * same row can then be filled again and again.
 */
#include "app/kit/RivalRow.h"

#include "app/BaseLayer.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;

} // namespace

void RivalRow::setWidget(engine::Widget* row)
{
    widget = row;
    rankValue = row->child<engine::Text>("backPanel/rankValue");
    iconButton = row->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::Sprite>("icon");
    iconEdge = row->findChild<engine::ImageView>("iconEdge");
    // A layout may hold the frame in either place; if it is in neither, iconEdge stays null.
    if (!iconEdge)
        iconEdge = iconButton->findChild<engine::ImageView>("iconEdge");
    nickName = row->child<engine::Text>("nickName");
    fightButton = row->child<engine::Button>("fightButton");
    fightButton->setZoomScale(pressedZoom);
    // The call is virtual, so the tap reaches the lobby's own override. The handler holds this, so
    // the row must outlive the button's taps and keep its address.
    fightButton->onTap([this] { touchFightButton(); });
    powerLabel = row->child<engine::Text>("powerLabel");
    powerValue = row->child<engine::Text>("powerValue");
    flag = row->findChild<engine::ImageView>("flag");
    BaseLayer::localFontSystem(nickName);
    BaseLayer::localFontTTF(rankValue);
    BaseLayer::localText(powerLabel);
    BaseLayer::localFitWidthText(fightButton, "fightLabel", labelMinimum);
}

void RivalRow::showRival(const std::string& rank, float rankSize, const std::string& name, std::int64_t power,
                         const std::string& country, float powerGap)
{
    nickName->setString(name);
    AUtil::fitTextCustomSizeWidth(nickName, dataMinimum);
    // The size is set anew on each call and before the fit, which works from the text and size
    // then in place.
    rankValue->setFontSize(rankSize);
    rankValue->setString(rank);
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    powerValue->setString(GameMaster::toStringHarfText(power));
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    placeAfter(powerLabel, powerValue, powerGap);
    // An empty country leaves the flag's picture and visibility as they were.
    if (flag && !country.empty())
        showFlag(flag, country);
}
