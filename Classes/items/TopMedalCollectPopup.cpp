#include "items/TopMedalCollectPopup.h"

#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "items/TopMedalInventoryPopup.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

namespace {

constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color grey{greyedTint, greyedTint, greyedTint, 255};

/// The inventory's list hides while the collection covers it.
void showInventoryList(bool shown)
{
    if (TopMedalInventoryPopup::layer)
        if (engine::Node* list = TopMedalInventoryPopup::layer->getScrollNode())
            list->setVisible(shown);
}

} // namespace

TopMedalCollectPopup* TopMedalCollectPopup::layer = nullptr;
std::vector<std::unique_ptr<TopMedalCollectPopup::Container>> TopMedalCollectPopup::vContainer;

engine::Ref<TopMedalCollectPopup> TopMedalCollectPopup::create()
{
    return engine::make<TopMedalCollectPopup>();
}

TopMedalCollectPopup::TopMedalCollectPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalCollectPopup.csb");
}

TopMedalCollectPopup::~TopMedalCollectPopup()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool TopMedalCollectPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    localFontTTF(vContainer.front()->face.name);
    localFontTTF(vContainer.front()->face.desc);
    localText(listNode, "title");
    coupleListAndSlider(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    closeButton = close;
    if (modalBack)
        modalBack->setVisible(true);
    showInventoryList(false);
    return true;
}

void TopMedalCollectPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void TopMedalCollectPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    showInventoryList(true);
}

TopMedalCollectPopup::Container::Container(engine::Widget* cell)
{
    widget = cell;
    face.bind(cell);
    iconEdgeE = cell->child<engine::ImageView>("iconButton/iconEdgeE");
    xLabel = cell->child<engine::Text>("xLabel");
}

void TopMedalCollectPopup::Container::dataSet(const stMedal* kind, int count)
{
    medal = kind;
    if (!kind->icon.empty())
        face.icon->loadTexture(kind->icon);
    face.iconEdge->loadTexture(medalFrameImage(kind->startRarity));
    iconEdgeE->loadTexture(medalFrameImage(kind->endRarity));
    face.name->setString(kind->name);
    colourByGrade(face.name, kind->rarity);
    BaseLayer::localFitWidthText(face.name, minimumDataSize);
    face.desc->setString(DataLoader::getInstance()->getLocalizedString(kind->desc, false));
    BaseLayer::localFitHeightText(face.desc, minimumDataSize);
    showStars(face.stars, kind->endRarity);
    widget->setColor(count > 0 ? white : grey);
    xLabel->setVisible(count > 0);
    if (count > 0)
        xLabel->setString("x" + std::to_string(count));
}

void TopMedalCollectPopup::dataSet()
{
    owned.clear();
    for (const auto& [key, medal] : UserDataManager::mapMedalData)
        if (medal && medal->row)
            ++owned[medal->row];
    const auto& table = DataLoader::getInstance()->medalTable;
    while (vContainer.size() < table.size()) {
        auto clone = engine::clone(static_cast<engine::Widget*>(container));
        clone->setVisible(false);
        scrollView->addChild(clone);
        vContainer.push_back(std::make_unique<Container>(clone.get()));
    }
    ListGrid grid;
    grid.rowPitch = containerSize.height + cellGap;
    grid.columnPitch = containerSize.width + cellGap;
    grid.columns = gridColumns;
    grid.fit(scrollView, static_cast<int>(vContainer.size()), containerComputedPos);
    int placed = 0;
    for (const auto& [id, kind] : table) {
        if (kind.rarity == 0)
            continue;
        Container& cell = *vContainer[static_cast<std::size_t>(placed)];
        cell.widget->setPosition(grid.at(placed));
        cell.widget->setVisible(true);
        const auto found = owned.find(&kind);
        cell.dataSet(&kind, found == owned.end() ? 0 : found->second);
        ++placed;
    }
    if (engine::Node* old = listNode->getChildByName("countValue"))
        old->removeFromParent();
    addBookCount(listNode, closeButton->getPosition() + engine::Vec2{countOffset, 0},
                 formatText("%d/%d", {static_cast<int>(owned.size()), static_cast<int>(table.size())}));
    scrollView->jumpToTop();
}

void TopMedalCollectPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
