/*
 * Draws the parts that gangster cells share, taking rarities and table rows in and setting
 * pictures, stars and texts on widgets that the caller owns. The functions that choose a picture
 * return a view, empty when there is none, and `showPicture` leaves the old picture standing on an
 * empty one. Widgets may be null throughout, so a layout that lacks one needs no special handling
 * by the caller.
 */
#include "app/kit/PortraitCell.h"

#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

/// The first rarity that shows the super portrait.
constexpr int superPortraitRarity = 7;
/// The gangster every player starts with.
constexpr int firstGangster = 100010001;

} // namespace

std::string_view rarityFrame(int rarity)
{
    // A rarity beyond the table's ends takes the nearest entry: 12 reads entry 9 and -1 reads
    // entry 0.
    return rarityFrameImages[static_cast<std::size_t>(std::clamp(rarity, 0, 9))];
}

std::string_view portraitOf(const stGangster* row, int rarity)
{
    if (!row)
        return {};
    return rarity < superPortraitRarity ? row->portraitNormal : row->portraitSuper;
}

std::string_view playerPortrait(int gangsterId, int rarity)
{
    DataLoader* data = DataLoader::getInstance();
    if (const stGangster* row = data->getGangsterData(gangsterId))
        return portraitOf(row, rarity);
    const stGangster* first = data->getGangsterData(firstGangster);
    return first ? portraitOf(first, first->startRarity) : std::string_view{};
}

std::string_view portraitBack(bool boss)
{
    return boss ? "portrait_back_beboss.png" : "portrait_back.png";
}

void showPicture(engine::Node* holder, std::string_view picture)
{
    if (!holder || picture.empty())
        return;
    // The box is read before the picture changes, because a new picture can resize its holder, and
    // is put back afterwards. A holder without a size keeps what the picture gave it.
    const engine::Size box = holder->getContentSize();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(holder))
        sprite->setFrame(picture);
    else if (auto* image = dynamic_cast<engine::ImageView*>(holder))
        image->loadTexture(picture);
    if (box.width > 0 && box.height > 0)
        holder->setContentSize(box);
}

void showStars(const std::array<engine::Node*, 9>& stars, int rarity)
{
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i])
            stars[i]->setVisible(static_cast<int>(i) < rarity);
}

StarRow StarRow::of(const engine::Node* iconButton)
{
    StarRow row;
    if (!iconButton)
        return row;
    // If "star1" is missing, `y` and `step` stay 0 and `show` stacks the stars at the centre.
    row.centre = iconButton->getContentSize().width / 2;
    if (const engine::Node* first = iconButton->getChildByName("star1")) {
        row.y = first->getPositionY();
        if (const engine::Node* second = iconButton->getChildByName("star2"))
            row.step = second->getPositionX() - first->getPositionX();
    }
    return row;
}

void StarRow::show(const std::array<engine::Node*, 9>& stars, int rarity) const
{
    showStars(stars, rarity);
    // For a centre of 60, a step of 10 and rarity 3 the first star stands at 50, and the others at
    // 60 and 70. Rarity 0 is laid out as 1, which keeps the start from moving right of the centre.
    const float first = centre - step * static_cast<float>(std::clamp(rarity, 1, 9) - 1) / 2;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i])
            stars[i]->setPosition(first + step * static_cast<float>(i), y);
}

void showGangsterPortrait(engine::Node* icon, engine::ImageView* edge, int id, int rarity)
{
    const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
    if (!row)
        return;
    showPicture(icon, portraitOf(row, rarity));
    if (edge)
        edge->loadTexture(std::string(rarityFrame(rarity)));
}

void placeAfter(const engine::Text* label, engine::Node* value, float gap)
{
    if (!label || !value)
        return;
    // A label at 100, 40 wide and anchored at 0.5, ends at 120, so a gap of 5 gives 125. The
    // value's own anchor is not counted: the gap is exact for a value anchored at its left.
    value->setPositionX(label->getPositionX() + label->getContentSize().width * (1 - label->getAnchorPoint().x) + gap);
}

void playButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

void fitValue(engine::Text* text, const std::string& value, float layoutSize, float minimum)
{
    if (!text)
        return;
    // Each change lays the text out again: leave alone what is already so.
    if (value == text->getString() && (layoutSize <= 0 || text->getFontSize() <= layoutSize))
        return;
    // Without a layout size the fitting starts from the font size the text has now, which an
    // earlier, longer value may have shrunk.
    if (layoutSize <= 0) {
        text->setString(value);
        AUtil::fitTextCustomSizeWidth(text, minimum);
        return;
    }
    AUtil::refitTextCustomSizeWidth(text, value, layoutSize, minimum);
}
