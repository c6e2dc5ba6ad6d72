/*
 * Shows up to three wanted gangsters and the bonus that the owned ones bring. After init has found
 * the widgets and hidden the places, onEnterFinished calls dataSet, which locks the OK button,
 * puts up a loading indicator and sends the request. The reply hands the ids to the main scene,
 * showList draws them from UserDataManager, and finishWaiting unlocks the button. The callbacks
 * reach the popup through the static layer pointer, since it may be gone by the time an answer
 * comes.
 */
#include "gangster/FullSubePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "state/UserDataManager.h"

namespace {

constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float buttonZoom = -0.1f;

} // namespace

FullSubePopup* FullSubePopup::layer = nullptr;

engine::Ref<FullSubePopup> FullSubePopup::create()
{
    // Making a screen initialises it.
    return engine::make<FullSubePopup>();
}

FullSubePopup::FullSubePopup()
{
    layer = this;
    rootNode = engine::loadLayout("FullSubePopup.csb");
}

FullSubePopup::~FullSubePopup()
{
    // A newer popup may have put itself here already; clearing the pointer then would cut that one
    // off from its reply.
    if (layer == this)
        layer = nullptr;
}

bool FullSubePopup::init()
{
    // centerNode is followed below without another check, so a layout that lacks it has to end
    // here.
    if (!BaseLayer::init() || !centerNode)
        return false;
    setKeypadEnabled(true);
    engine::Node* popup = centerNode->getChildByName("popup");
    okButton = part<engine::Button>(popup, "okButton");
    if (okButton) {
        okButton->setZoomScale(buttonZoom);
        okButton->onTap([this] {
            DataLoader::getInstance()->playSound("sfx_ui_button_normal");
            removeFromParent();
        });
        localFitWidthText(okButton, "label", minimumLabelSize);
    }
    // The layout numbers its places from 1. Icon and name stay hidden until showList has a
    // gangster for the place, so a list of two leaves sube3 without either.
    for (int i = 0; i < places; ++i) {
        Place& place = placesShown[static_cast<std::size_t>(i)];
        place.node = part<engine::Node>(popup, "sube" + std::to_string(i + 1));
        place.iconButton = part<engine::Node>(place.node, "iconButton");
        place.icon = part<engine::ImageView>(place.node, "iconButton/icon");
        place.gsterName = part<engine::Text>(place.node, "gsterName");
        if (place.iconButton)
            place.iconButton->setVisible(false);
        if (place.gsterName) {
            place.gsterName->setVisible(false);
            localFontTTF(place.gsterName);
        }
    }
    subeCount = part<engine::Text>(popup, "descPanel/panelBack/subeCount");
    subeValue = part<engine::Text>(popup, "descPanel/panelBack/subeValue");
    noSube = part<engine::Text>(popup, "descPanel/panelBack/noSube");
    if (noSube) {
        noSube->setVisible(false);
        localFitWidthText(noSube, minimumLabelSize);
    }
    localFitWidthText(part<engine::Text>(popup, "titleBack/title"), minimumLabelSize);
    for (std::string_view name : {"label1", "label2", "label3"})
        localFitWidthText(part<engine::Text>(popup, std::string("descPanel/panelBack/") + std::string(name)),
                          minimumLabelSize);
    localText(subeCount);
    localText(subeValue);
    return true;
}

void FullSubePopup::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    dataSet();
}

void FullSubePopup::dataSet()
{
    if (MainScene::layer) {
        if (auto indicator = FullLoadingPopup::create()) {
            indicator->dataSet(
                [] {
                    if (layer && layer->okButton)
                        layer->okButton->setEnabled(true);
                },
                {});
            MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
            // No pointer to the indicator is kept: finishWaiting and onExit find it again by this
            // tag.
            indicator->setTag(loadingTag);
        }
    }
    if (okButton)
        okButton->setEnabled(false);
    // The reply handler captures nothing and asks layer instead, so an answer that arrives after
    // the popup was destroyed is dropped.
    sendRequest(wantedRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer)
            return;
        if (ok) {
            std::vector<int> ids;
            const engine::Value& list = engine::valueAt(reply, "sube_list");
            if (list.isVector())
                for (const engine::Value& id : list.asValueVector())
                    ids.push_back(id.asInt());
            // showList reads the ids from UserDataManager and not from this reply, so they are
            // handed on before it runs.
            if (MainScene::layer)
                MainScene::layer->setSubeView(ids, intOf(reply, "sube_week"));
            layer->showList();
        }
        // This runs after a failed request too; otherwise the OK button would stay disabled under
        // the indicator.
        layer->finishWaiting();
    });
}

void FullSubePopup::finishWaiting()
{
    if (okButton)
        okButton->setEnabled(true);
    if (MainScene::layer)
        MainScene::layer->removeChildByTag(loadingTag);
}

void FullSubePopup::showList()
{
    UserDataManager* user = UserDataManager::getInstance();
    // With no wanted gangsters the notice takes the place of both figures, and the places stay
    // hidden.
    if (user->subeIds.empty()) {
        if (noSube)
            noSube->setVisible(true);
        for (engine::Text* text : {subeCount, subeValue})
            if (text)
                text->setVisible(false);
        return;
    }
    DataLoader* loader = DataLoader::getInstance();
    // The loop stops at the shorter of the list and the three places. An id without a data row
    // leaves its own place blank, and the later ones do not move up.
    for (std::size_t i = 0; i < user->subeIds.size() && i < placesShown.size(); ++i) {
        const stGangster* row = loader->getGangsterData(user->subeIds[i]);
        if (!row)
            continue;
        Place& place = placesShown[i];
        if (place.icon)
            place.icon->loadTexture(row->portraitSuper);
        if (place.iconButton)
            place.iconButton->setVisible(true);
        if (place.gsterName) {
            place.gsterName->setVisible(true);
            fitValue(place.gsterName, row->name, 0, minimumValueSize);
        }
    }
    // Owned gangsters are counted, not different ids: two copies of one wanted gangster count as 2
    // and show 2 * 30 = 60%.
    int owned = 0;
    for (const auto& [uid, g] : UserDataManager::mapGangsterData)
        if (g->row && user->isSubeGangster(g->row->id))
            ++owned;
    // Each text keeps its layout words and takes the figure after them.
    if (subeCount)
        fitValue(subeCount, subeCount->getString() + std::to_string(owned), 0, minimumValueSize);
    // The figure is appended to the text as it stands, so showList is meant to run once per popup.
    if (subeValue)
        fitValue(subeValue, subeValue->getString() + std::to_string(owned * bonusPercent) + "%", 0, minimumValueSize);
}

void FullSubePopup::onExit()
{
    if (MainScene::layer) {
        engine::Node* top = MainScene::layer->getChildByName("topLNode");
        engine::Node* mark = top ? top->getChildByPath("subeButton/subeNew") : nullptr;
        // A visible mark means the week's list was still new. The week is stored and the settings
        // are saved in that case alone, so later visits write nothing.
        if (mark && mark->isVisible()) {
            mark->setVisible(false);
            UserDataManager* user = UserDataManager::getInstance();
            user->setSubeWeek(user->subeWeek);
            user->saveSettingFile(true);
        }
        // The popup can be left while the request is still running, and the indicator hangs on the
        // main scene, not on this popup.
        MainScene::layer->removeChildByTag(loadingTag);
    }
    BaseLayer::onExit();
}

void FullSubePopup::onKeyReleased(engine::Key key)
{
    // BackKey::take is asked for the back key alone, and the popup closes only if it agrees.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
