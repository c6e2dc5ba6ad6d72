#include "core/AUtil.h"

#include "engine/ui/Text.h"

namespace {

/// A label fits when its text needs at most this share of the width.
constexpr float fittingShare = 0.95f;

} // namespace

void AUtil::fitTextCustomSizeWidth(engine::Text* label, float minimumFontSize)
{
    if (label)
        fitTextCustomSizeWidth(label, label->getContentSize().width, minimumFontSize);
}

void AUtil::fitTextCustomSizeWidth(engine::Text* label, float width, float minimumFontSize)
{
    if (!label)
        return;
    while (label->getNeededSize().width > width * fittingShare && label->getFontSize() > minimumFontSize)
        label->setFontSize(label->getFontSize() - 1);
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
