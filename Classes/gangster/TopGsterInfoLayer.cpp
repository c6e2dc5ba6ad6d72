/*
 * Shows one gangster row of the table as a card and leads on to its comment board. The constructor
 * loads the layout, init binds and localises the parts, and dataSet fills them, so init must have
 * run before dataSet. The row is kept as a plain pointer and has to outlive the view. Closing
 * takes the view off its parent and then runs the callback given at opening, while the comment
 * button hides the view and hangs a board on the main scene's modal node.
 */
#include "gangster/TopGsterInfoLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Figure.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gangster/GangsterPanels.h"
#include "gangster/TopGsterCommentPopup.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float minimumLabelSize = 12;
constexpr float minimumValueSize = 14;
constexpr float messageHeight = 350;
constexpr float valueGap = 10;
constexpr float cjkNameGap = 5;
constexpr float cjkSkillFontSize = 22;
constexpr float cjkSkillDrop = 15;
/// The languages whose skill texts are shrunk to their boxes.
constexpr std::array fittedLanguages{0, 2, 4, 5, 7, 11, 20, 21, 22};
constexpr int lastNormalLookRarity = 6;
constexpr float figureScale = 1.3333333f;
/// The rarity share of the base stats: a fifth of the start rarity.
constexpr double rarityShare = 5;
constexpr double healthOffset = 10;

template <std::size_t N>
bool speaks(const std::array<int, N>& languages)
{
    const int language = DataLoader::getInstance()->language;
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

} // namespace

TopGsterInfoLayer* TopGsterInfoLayer::layer = nullptr;

engine::Ref<TopGsterInfoLayer> TopGsterInfoLayer::create()
{
    return engine::make<TopGsterInfoLayer>();
}

TopGsterInfoLayer* TopGsterInfoLayer::open(engine::Node* openerList, const stGangster* shown, bool allowComment,
                                           std::function<void()> onClose)
{
    // Without an opener or a row nothing is built, and the callback is dropped without being
    // called.
    if (!openerList || !shown)
        return nullptr;
    engine::Ref<TopGsterInfoLayer> view = create();
    if (!view)
        return nullptr;
    // Filled before it joins the list node, so it comes on stage complete. The caller gets a plain
    // pointer that does not own the view.
    view->dataSet(shown, std::move(onClose), allowComment);
    openerList->addChild(view, openerZ);
    return view;
}

TopGsterInfoLayer::TopGsterInfoLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopGsterInfoPopup.csb");
}

TopGsterInfoLayer::~TopGsterInfoLayer()
{
    // A newer view may have taken the pointer already, and then it must stay.
    if (layer == this)
        layer = nullptr;
}

std::array<std::int64_t, 3> TopGsterInfoLayer::baseStats(const stGangster& row)
{
    // The divisor is a double, so rarity 7 gives a share of 1.4 rather than 1. With attack 101
    // that makes 2.4 * 101 = 242.4, cut to 242; health 101 makes 11.4 * 101 = 1151.4, cut to 1151.
    const double share = row.startRarity / rarityShare;
    return {static_cast<std::int64_t>((share + 1) * row.atk),
            static_cast<std::int64_t>((share + healthOffset) * row.health),
            static_cast<std::int64_t>((share + 1) * row.special)};
}

bool TopGsterInfoLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    popupBack = listNode->child("popupBack");
    card.find(popupBack);
    skillLabel = popupBack->child<engine::Text>("skillBack/skillLabel");
    skillName = skillLabel->child<engine::Text>("skillName");
    skillDesc = popupBack->child<engine::Text>("skillBack/skillDesc");
    closeButton = popupBack->child<engine::Button>("closeButton");
    gradeChange7 = popupBack->child("gradeChange7");
    commentButton = popupBack->child<engine::Button>("commentButton");
    gradeChange7->setVisible(false);

    for (engine::Button* button : {closeButton, commentButton})
        button->setZoomScale(pressedZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    commentButton->onTap([this] { touchCommentButton(); });
    panels::coverTabArea(modalBack);
    popupBack->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);

    for (engine::Text* label : {card.jobLabel, card.typeLabel, skillLabel})
        localText(label);
    for (std::string_view name : {"atk/atkLabel", "hp/hpLabel", "skill/skillLabel2"})
        panels::localiseAt(popupBack, name, minimumLabelSize);
    localFitWidthText(closeButton, "closeText", minimumLabelSize);
    localFitWidthText(commentButton, "label", minimumLabelSize);
    for (engine::Text* text : {card.gsterName, card.typeValue, card.jobValue, skillName, skillDesc})
        localFontTTF(text);
    localFitWidthText(popupBack, "gradeChange7", minimumLabelSize);
    localFitWidthText(popupBack, "1levelTest", minimumLabelSize);

    // Read after the labels are localised, because the translated width places the value: a label
    // 90 wide puts it at x 100.
    const engine::Size typeSize = card.typeLabel->getContentSize();
    card.typeValue->setPosition(typeSize.width + valueGap, typeSize.height / 2);
    const engine::Size jobSize = card.jobLabel->getContentSize();
    card.jobValue->setPosition(jobSize.width + valueGap, jobSize.height);
    if (Language::isWideScript(DataLoader::getInstance()->language)) {
        skillLabel->setFontSize(cjkSkillFontSize);
        skillLabel->setPositionY(skillLabel->getPositionY() - cjkSkillDrop);
        // Measured after the font size has changed, so the name follows the label's new width.
        const engine::Size skillSize = skillLabel->getContentSize();
        skillName->setPosition(skillSize.width + cjkNameGap, skillSize.height / 2);
    }
    return true;
}

void TopGsterInfoLayer::dataSet(const stGangster* shown, std::function<void()> closing, bool allowComment)
{
    onClose = std::move(closing);
    // A null row leaves the parts as they are, but the closing callback is already stored and
    // still runs on close.
    row = shown;
    if (!row)
        return;
    const int rarity = row->startRarity;
    card.iconEdge->loadTexture(rarityFrame(rarity));
    card.gsterName->setString(row->name);
    card.typeValue->setString(row->battleTypeText);
    card.jobValue->setString(row->job);
    skillName->setString(row->skillName);
    skillDesc->setString(row->skillDesc);
    // Only the listed languages shrink the skill name to its width and the description to its
    // height; the type and the gangster's name below are fitted in every language.
    if (speaks(fittedLanguages)) {
        AUtil::fitTextCustomSizeWidth(skillName, minimumValueSize);
        AUtil::fitTextCustomSizeHeight(skillDesc, minimumValueSize);
    }
    AUtil::fitTextCustomSizeWidth(card.typeValue, minimumValueSize);
    AUtil::fitTextCustomSizeWidth(card.gsterName, minimumValueSize);
    showStars(card.stars, rarity);
    const auto stats = baseStats(*row);
    card.atkValue->setString(GameMaster::toStringCommaEx(stats[0]));
    card.hpValue->setString(GameMaster::toStringCommaEx(stats[1]));
    card.skillValue->setString(GameMaster::toStringCommaEx(stats[2]));
    setSpine();
    gradeChange7->setVisible(row->portraitNormal != row->portraitSuper);

    // The board is also withheld from a player whose rename count is zero. The close button then
    // stands alone and moves to the middle.
    const bool named = UserDataManager::getInstance()->getRenameCount() != 0;
    if (!allowComment || !named) {
        commentButton->setVisible(false);
        closeButton->setPositionX(popupBack->getContentSize().width / 2);
    }
}

void TopGsterInfoLayer::setSpine()
{
    // Rarity 6 still gets the normal atlas, 7 and above the super one. The row must be set first;
    // dataSet calls this after its null check.
    panels::showFigure(card.spine, row->spine, row->startRarity <= lastNormalLookRarity ? row->atlas : row->atlasSuper,
                       figureScale);
}

void TopGsterInfoLayer::touchCloseButton()
{
    playButton();
    // Removal may drop the last other reference to the view, so `keep` holds it to the end of the
    // call. The callback moves to a local and runs once the view is off its parent.
    std::function<void()> closing = std::move(onClose);
    engine::Ref<TopGsterInfoLayer> keep(this);
    removeFromParent();
    if (closing)
        closing();
}

void TopGsterInfoLayer::touchCommentButton()
{
    playButton();
    auto* user = UserDataManager::getInstance();
    if (!user->isEnableNet()) {
        popupBottomModal(modalMessage, messageHeight, textOf("#ReqNetwork"), {}, {});
        return;
    }
    if (user->banUser) {
        popupBottomModal(modalMessage, messageHeight, textOf("#BlockUser"), {}, {});
        return;
    }
    if (!MainScene::layer || !row)
        return;
    // The board is made before anything is hidden, so a failed creation leaves the view and the
    // popups on screen.
    auto board = TopGsterCommentPopup::create(row);
    if (!board)
        return;
    setVisible(false);
    MainScene::layer->getPopupNode()->setVisible(false);
    MainScene::layer->getModalNode()->addChild(board, commentBoardZ);
}
