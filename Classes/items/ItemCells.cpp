/*
 * Shared building blocks for item lists: faces that fill a tool row or a medal cell, lookups from
 * rarity or grade to picture and colour, list and slider coupling, and grid placement. A face must
 * be bound to its row before show, which writes through the stored pointers. A ListGrid likewise
 * needs fit before at or place, since fit sets the starting point they count from.
 */
#include "items/ItemCells.h"

#include "app/BaseLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/PlayerRecords.h"

#include <algorithm>
#include <cmath>

namespace {

/// The stars stand in a line of their own, "stars", when the layout has one.
std::array<engine::Node*, starCount> findStars(engine::Node* holder)
{
    if (engine::Node* line = holder->getChildByName("stars"))
        holder = line;
    std::array<engine::Node*, starCount> stars{};
    // Indices start at 0 but the node names at 1, so stars[0] is "star1" and stars[5] is "star6".
    for (int star = 0; star < starCount; ++star)
        stars[static_cast<std::size_t>(star)] = holder->child("star" + std::to_string(star + 1));
    return stars;
}

// With an empty picture name the image keeps the texture it had, which in a reused row is that of
// the item shown before.
void showImage(engine::ImageView* image, std::string_view picture)
{
    if (image && !picture.empty())
        image->loadTexture(picture);
}

} // namespace

// A count of 0 or less hides all six and a count above six shows them all, so callers need not
// clamp. The pointers themselves are not checked for null.
void showStars(const std::array<engine::Node*, starCount>& stars, int count)
{
    for (int star = 0; star < starCount; ++star)
        stars[static_cast<std::size_t>(star)]->setVisible(star < count);
}

std::string_view toolFrameImage(int rarity)
{
    // Out-of-range values take the nearest end: a rarity of -1 gets the first frame, one past the
    // table the last.
    return rarityFrameImages[static_cast<std::size_t>(std::clamp<int>(rarity, 0, rarityFrameImages.size() - 1))];
}

std::string_view medalFrameImage(int grade)
{
    return gradeBackFrameImages[static_cast<std::size_t>(std::clamp<int>(grade, 0, gradeBackFrameImages.size() - 1))];
}

void colourByGrade(engine::Text* text, int grade)
{
    // Unlike the frame lookup, a grade above the table falls back to the first colour, not the
    // last.
    const bool known = grade >= 0 && grade < static_cast<int>(gradeColors.size());
    text->setTextColor(gradeColors[known ? static_cast<std::size_t>(grade) : 0]);
}

std::string medalValueText(const stMedal& row, std::int64_t value)
{
    const std::string format = DataLoader::getInstance()->getLocalizedString(row.valueStr, false);
    // These three kinds go through the short unit text, so their table format has to accept a
    // string; the others hand it the number itself.
    const bool flat =
        row.medalType == MedalType::AtkAdd || row.medalType == MedalType::HpAdd || row.medalType == MedalType::SkillAdd;
    if (flat)
        return formatText(format, {GameMaster::toStringShortText(value)});
    return formatText(format, {value});
}

void ToolFace::bind(engine::Node* row)
{
    engine::Node* iconButton = row->child("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child<engine::ImageView>("iconEdge");
    name = row->child<engine::Text>("name");
    desc = row->child<engine::Text>("desc");
    stars = findStars(row);
}

void ToolFace::show(const stTool& tool) const
{
    showImage(icon, tool.icon);
    showImage(iconEdge, toolFrameImage(tool.rarity));
    // Each text is set before it is fitted, because the fit depends on the string the label now
    // holds.
    name->setString(tool.name);
    BaseLayer::localFitWidthText(name, minimumDataSize);
    desc->setString(tool.toolText);
    BaseLayer::localFitHeightText(desc, minimumDataSize);
    showStars(stars, tool.rarity);
}

void MedalFace::bind(engine::Node* holder)
{
    engine::Node* iconButton = holder->child("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child<engine::ImageView>("iconEdge");
    name = holder->child<engine::Text>("name");
    desc = holder->child<engine::Text>("desc");
    stars = findStars(holder);
}

void MedalFace::show(const stMedalData& medal) const
{
    // The medal must have its table row; it is dereferenced without a check.
    const stMedal& row = *medal.row;
    showImage(icon, row.icon);
    showImage(iconEdge, medalFrameImage(medal.grade));
    name->setString(row.name);
    colourByGrade(name, medal.grade);
    BaseLayer::localFitWidthText(name, minimumDataSize);
    desc->setString(medalValueText(row, medal.value.get()));
    AUtil::fitTextCustomSizeHeight(desc, minimumDataSize);
    showStars(stars, medal.grade);
}

engine::Text* addBookCount(engine::Node* parent, engine::Vec2 position, const std::string& text)
{
    constexpr std::string_view font = "fonts/Montserrat-Bold.ttf";
    constexpr float fontSize = 30;
    constexpr float outline = 2;
    auto count = engine::make<engine::Text>(text, font, fontSize);
    // The name matches the one CollectionBook::init searches for in the layout.
    count->setName("countValue");
    count->setTextColor({255, 255, 255, 255});
    count->setOutline({0, 0, 0, 255}, outline);
    count->setAnchorPoint({0, 0.5f});
    count->setPosition(position);
    parent->addChild(count);
    // The parent holds the label from here on, so the returned pointer is good only while the
    // label stays attached.
    return count;
}

void coupleListAndSlider(engine::ScrollView* list, engine::Slider* slider)
{
    // A layout that lacks either part is simply left uncoupled.
    if (!list || !slider)
        return;
    list->setScrollBarAutoHideEnabled(false);
    // Each holds the other weakly: strong holds both ways would keep the pair, and every row, alive for ever.
    engine::Weak<engine::Slider> weakSlider(slider);
    list->setEventHandler([weakSlider](engine::ScrollView* sender, engine::ScrollView::Event event) {
        engine::Slider* live = weakSlider.get();
        if (!live || (event != engine::ScrollView::Event::Moved && event != engine::ScrollView::Event::Scrolling))
            return;
        // The slider takes whole numbers, so the position is rounded: 49.6 per cent shows as 50.
        live->setPercent(static_cast<int>(std::lround(sender->getScrolledPercentVertical())));
    });
    engine::Weak<engine::ScrollView> weakList(list);
    slider->setEventHandler([weakList](engine::Slider* sender, engine::Slider::Event event) {
        if (engine::ScrollView* live = weakList.get(); live && event == engine::Slider::Event::PercentChanged)
            live->jumpToPercentVertical(static_cast<float>(sender->getPercent()));
    });
}

void ListGrid::fit(engine::ScrollView* list, int count, engine::Vec2 templatePosition)
{
    first = templatePosition;
    // Rounds up so that a part-filled line still gets its full height: 7 entries in 2 columns make
    // (7 + 1) / 2 = 4 lines.
    const int lines = (count + columns - 1) / std::max(columns, 1);
    // Four lines at a pitch of 110 with no spareBelow need 20 + 440 = 460. An inner area of 400
    // grows to that, while a larger one is left alone, as this never shrinks it.
    const float needed = listSpare + spareBelow + static_cast<float>(lines) * rowPitch;
    const engine::Size inner = list->getInnerContainerSize();
    if (inner.height < needed)
        list->setInnerContainerSize({inner.width, needed});
    // A list taller than its view starts at its own top, however it grew.
    const float height = std::max(inner.height, needed);
    // With a height of 460 in a view of 400 the first row stands at 460 - 6.5 = 453.5; the
    // template's x is kept.
    if (height > list->getContentSize().height)
        first = {templatePosition.x, height - firstRowDrop};
}

engine::Vec2 ListGrid::at(int index) const
{
    const int column = index % columns;
    const int line = index / columns;
    return {first.x + static_cast<float>(column) * columnPitch, first.y - static_cast<float>(line) * rowPitch};
}

void ListGrid::place(const std::vector<engine::Node*>& nodes) const
{
    for (std::size_t index = 0; index < nodes.size(); ++index) {
        nodes[index]->setPosition(at(static_cast<int>(index)));
        nodes[index]->setVisible(true);
    }
}
