/*
 * Shows the collection of medal kinds with the number owned of each. init makes the first cell
 * from the layout's template and hides the inventory's list, and onExitStarted shows that list
 * again. dataSet counts the player's medals by kind and hands the counts to fillBook along with
 * the shared cells.
 */
#include "items/TopMedalCollectPopup.h"

#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "items/TopMedalInventoryPopup.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

namespace {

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
    // The pointer is cleared only if it still names this popup, so a newer one keeps its
    // registration.
    if (layer == this)
        layer = nullptr;
}

bool TopMedalCollectPopup::init()
{
    if (!CollectionBook::init())
        return false;
    // Cells hold raw pointers into a layout, so those of an earlier popup are dropped before the
    // template becomes cell 0.
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    localFontTTF(vContainer.front()->face.name);
    localFontTTF(vContainer.front()->face.desc);
    showInventoryList(false);
    return true;
}

void TopMedalCollectPopup::onExitStarted()
{
    CollectionBook::onExitStarted();
    showInventoryList(true);
}

TopMedalCollectPopup::Container::Container(engine::Widget* cell) : Cell(cell)
{
    face.bind(cell);
    iconEdgeE = cell->child<engine::ImageView>("iconButton/iconEdgeE");
}

void TopMedalCollectPopup::Container::dataSet(const stMedal* kind, int count)
{
    medal = kind;
    // A kind without an icon keeps the picture the cell already has.
    if (!kind->icon.empty())
        face.icon->loadTexture(kind->icon);
    // The two frames show the range of grades: this one the lowest, iconEdgeE the highest, which
    // also sets the stars.
    face.iconEdge->loadTexture(medalFrameImage(kind->startRarity));
    iconEdgeE->loadTexture(medalFrameImage(kind->endRarity));
    face.name->setString(kind->name);
    colourByGrade(face.name, kind->rarity);
    BaseLayer::localFitWidthText(face.name, minimumDataSize);
    face.desc->setString(DataLoader::getInstance()->getLocalizedString(kind->desc, false));
    BaseLayer::localFitHeightText(face.desc, minimumDataSize);
    showStars(face.stars, kind->endRarity);
    showOwned(count);
}

void TopMedalCollectPopup::dataSet()
{
    // Emptied first, so that a repeated call does not count medals twice.
    owned.clear();
    // Medals of one kind share a table row, so the row's address is the key: three medals with the
    // same row give a count of 3. Medals without a row are left out.
    for (const auto& [key, medal] : UserDataManager::mapMedalData)
        if (medal && medal->row)
            ++owned[medal->row];
    fillBook(vContainer, DataLoader::getInstance()->medalTable, owned);
    scrollView->jumpToTop();
}
