/*
 * Fills a scrolling book with the tools of the table and marks how many of each the player owns.
 * init() wraps the layout's one cell in a Container, and dataSet() passes that list, the tool
 * table and the owned counts to fillBook(). The scroll position outlives the book: onExitStarted()
 * stores the slider's percentage and dataSet() reads it back.
 */
#include "items/TopToolCollectionLayer.h"

#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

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
    if (!CollectionBook::init())
        return false;
    // The list is static, so cells of an earlier book could still be in it, pointing at that
    // book's widgets.
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    localFontTTF(vContainer.front()->face.name);
    localFontTTF(vContainer.front()->face.desc);
    MainScene::coverCurrentTab();
    return true;
}

void TopToolCollectionLayer::onExitStarted()
{
    CollectionBook::onExitStarted();
    if (slider) {
        UserDataManager::getInstance()->setScrollTool(slider->getPercent());
        UserDataManager::getInstance()->saveSettingFile(true);
    }
    MainScene::uncoverCurrentTab();
}

TopToolCollectionLayer::Container::Container(engine::Widget* cell) : Cell(cell)
{
    // The widget points back at its Container, which therefore must not move; the list holds
    // unique_ptrs so that growing it keeps the address.
    cell->userObject() = this;
    face.bind(cell);
    cell->child<engine::Widget>("iconButton")->setTouchEnabled(true);
    skull = cell->findChild("skull");
    if (skull)
        skull->setVisible(false);
}

void TopToolCollectionLayer::Container::dataSet(const stTool* shown, int count)
{
    // The row is kept by pointer and must not be null, as it is read at once.
    tool = shown;
    face.show(*tool);
    showOwned(count);
    if (skull)
        skull->setVisible(tool->skull.get() > 0);
}

void TopToolCollectionLayer::dataSet()
{
    // Rebuilt on each call, keyed by the address of the table row; records without a row are left
    // out.
    owned.clear();
    for (const auto& [id, record] : UserDataManager::mapToolData)
        if (record.row)
            owned[record.row] = record.getCount();
    fillBook(vContainer, DataLoader::getInstance()->toolTable, owned);
    scrollView->jumpToPercentVertical(static_cast<float>(UserDataManager::getInstance()->getScrollTool()));
    if (slider)
        slider->setPercent(UserDataManager::getInstance()->getScrollTool());
}
