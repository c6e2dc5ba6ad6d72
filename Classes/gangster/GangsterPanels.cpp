/*
 * Collects the widgets of a gangster card from a loaded layout and translates single layout texts
 * by their path.
 */
#include "gangster/GangsterPanels.h"

#include "app/BaseLayer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace panels {

void Card::find(const engine::Node* back)
{
    // The widgets found are used at once without a check, so the panel must contain iconEdge,
    // jobLabel, typeLabel and star1 to star9.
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
    // A null root, a wrong path and a node that is no text all end in a null pointer here and
    // change nothing.
    if (auto* text = dynamic_cast<engine::Text*>(root ? root->getChildByPath(path) : nullptr))
        BaseLayer::localFitWidthText(text, minimumSize);
}

} // namespace panels
