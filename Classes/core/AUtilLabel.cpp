#include "core/AUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace {

/// A label fits when its text needs at most this share of the width.
constexpr float fittingShare = 0.95f;
/// A caption without a box of its own keeps this far inside each edge of the button that holds it.
constexpr float buttonInset = 4;
/// The band of a button's height, as shares from its foot, in which a caption stands on its face.
constexpr float faceLow = 0.25f;
constexpr float faceHigh = 0.75f;

} // namespace

void AUtil::fitTextCustomSizeWidth(engine::Text* label, float minimumFontSize)
{
    if (!label)
        return;
    // A box that follows its text always fits it; a caption without a box on a button's face fits the button
    // instead. A label under its button may be wider than the button.
    float width = label->getContentSize().width;
    if (const auto* button = dynamic_cast<const engine::Button*>(label->getParent());
        button && !label->hasBox() && label->getScaleX() > 0) {
        const float height = button->getContentSize().height;
        const float middle = label->getPositionY() +
                             label->getContentSize().height * label->getScaleY() * (0.5f - label->getAnchorPoint().y);
        if (middle > height * faceLow && middle < height * faceHigh)
            width = (button->getContentSize().width - 2 * buttonInset) / label->getScaleX();
    }
    fitTextCustomSizeWidth(label, width, minimumFontSize);
}

void AUtil::fitTextCustomSizeWidth(engine::Text* label, float width, float minimumFontSize)
{
    if (!label)
        return;
    while (label->getNeededSize().width > width * fittingShare && label->getFontSize() > minimumFontSize)
        label->setFontSize(label->getFontSize() - 1);
}

void AUtil::refitTextCustomSizeWidth(engine::Text* label, std::string_view text, float layoutSize,
                                     float minimumFontSize)
{
    if (!label)
        return;
    const auto fits = [label] { return label->getNeededSize().width <= label->getContentSize().width * fittingShare; };
    // A label's text grows wider with its size, so the size that fits lies next to the one the last text fitted
    // at, when that one lies on the same steps down from the layout's size.
    const float steps = layoutSize - label->getFontSize();
    if (steps <= 0 || steps != std::floor(steps)) {
        label->setFontSize(layoutSize);
        label->setString(text);
        fitTextCustomSizeWidth(label, minimumFontSize);
        return;
    }
    label->setString(text);
    if (!fits()) {
        fitTextCustomSizeWidth(label, minimumFontSize);
        return;
    }
    while (label->getFontSize() < layoutSize) {
        label->setFontSize(label->getFontSize() + 1);
        if (!fits()) {
            label->setFontSize(label->getFontSize() - 1);
            return;
        }
    }
}

void AUtil::fitTextCustomSizeHeight(engine::Text* label, float minimumFontSize)
{
    if (!label)
        return;
    const engine::Size box = label->getContentSize();
    label->setWrapping(true);
    while (label->getNeededSize().height > box.height && label->getFontSize() > minimumFontSize)
        label->setFontSize(label->getFontSize() - 1);
}
