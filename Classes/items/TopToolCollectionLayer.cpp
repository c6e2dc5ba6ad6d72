#include "items/TopToolCollectionLayer.h"

#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

namespace {

constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color grey{greyedTint, greyedTint, greyedTint, 255};

} // namespace

TopToolCollectionLayer* TopToolCollectionLayer::layer = nullptr;
std::vector<std::unique_ptr<TopToolCollectionLayer::Container>> TopToolCollectionLayer::vContainer;

engine::Ref<TopToolCollectionLayer> TopToolCollectionLayer::create()
{
    return engine::make<TopToolCollectionLayer>();
}

TopToolCollectionLayer::TopToolCollectionLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopToolCollectionPopup.csb");
}

TopToolCollectionLayer::~TopToolCollectionLayer()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool TopToolCollectionLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    localFontTTF(vContainer.front()->face.name);
    localFontTTF(vContainer.front()->face.desc);
    coupleListAndSlider(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    closeButton = close;
    countValue = listNode->findChild<engine::Text>("countValue");
    localText(listNode, "title");
    if (modalBack)
        modalBack->setVisible(true);
    if (MainScene::layer) {
        if (MainScene::layer->currentScrollNode)
            MainScene::layer->currentScrollNode->setVisible(false);
        MainScene::layer->hideCurrentBottomLayer();
    }
    return true;
}

void TopToolCollectionLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void TopToolCollectionLayer::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    if (slider) {
        UserDataManager::getInstance()->setScrollTool(slider->getPercent());
        UserDataManager::getInstance()->saveSettingFile(true);
    }
    if (MainScene::layer) {
        if (MainScene::layer->currentScrollNode)
            MainScene::layer->currentScrollNode->setVisible(true);
        MainScene::layer->exitPopup();
        MainScene::layer->activeCurrentBottomLayer();
    }
}

TopToolCollectionLayer::Container::Container(engine::Widget* cell)
{
    widget = cell;
    cell->userObject() = this;
    face.bind(cell);
    cell->child<engine::Widget>("iconButton")->setTouchEnabled(true);
    xLabel = cell->child<engine::Text>("xLabel");
    skull = cell->findChild("skull");
    if (skull)
        skull->setVisible(false);
}

void TopToolCollectionLayer::Container::dataSet(const stTool* shown, int count)
{
    tool = shown;
    face.show(*tool);
    widget->setColor(count > 0 ? white : grey);
    xLabel->setVisible(count > 0);
    if (count > 0)
        xLabel->setString("x" + std::to_string(count));
    if (skull)
        skull->setVisible(tool->skull.get() > 0);
}

void TopToolCollectionLayer::dataSet()
{
    owned.clear();
    for (const auto& [id, record] : UserDataManager::mapToolData)
        if (record.row)
            owned[record.row] = record.getCount();
    const auto& table = DataLoader::getInstance()->toolTable;
    const int total = static_cast<int>(table.size());
    while (static_cast<int>(vContainer.size()) < total) {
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
    for (const auto& [id, tool] : table) {
        if (tool.rarity == 0)
            continue;
        Container& cell = *vContainer[static_cast<std::size_t>(placed)];
        cell.widget->setPosition(grid.at(placed));
        cell.widget->setVisible(true);
        const auto found = owned.find(&tool);
        cell.dataSet(&tool, found == owned.end() ? 0 : found->second);
        ++placed;
    }
    const std::string count = formatText("%d/%d", {static_cast<int>(owned.size()), total});
    if (!countValue)
        countValue = addBookCount(listNode, closeButton->getPosition() + engine::Vec2{countOffset, 0}, count);
    countValue->setString(count);
    scrollView->jumpToPercentVertical(static_cast<float>(UserDataManager::getInstance()->getScrollTool()));
    if (slider)
        slider->setPercent(UserDataManager::getInstance()->getScrollTool());
}

void TopToolCollectionLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
