/*
 * Takes a typed name through a local check, a server check and a confirmation, and hands the
 * result to the caller through one callback. init binds the controls, and dataSet must follow it,
 * since it stores the callback and fills in the price. Typing keeps currentText up to date; the
 * check button asks the server and sets nameApproved, which the rename button requires before it
 * sends the name. Server replies find the popup through the static layer pointer, as it may have
 * closed meanwhile. The buttons close the popup through finish.
 */
#include "social/RenamePopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "state/UserDataManager.h"

namespace {

constexpr float minimumLabelSize = 12;
/// The leading characters in which a "#" is allowed.
constexpr std::size_t hashPlaces = 2;
constexpr std::string_view couponPrefix = "##";
/// The lack of gems is told in the question form, with yes and close.
constexpr int shortOfGemsKind = 1;
/// Room for the gem picture between the price's title and its figure.
constexpr float priceGap = 56;
constexpr float labelGap = 12;

} // namespace

CommonRenamePopup* CommonRenamePopup::layer = nullptr;
CommonRenamePopup::CouponSender CommonRenamePopup::redeemCoupon;

engine::Ref<CommonRenamePopup> CommonRenamePopup::create()
{
    return engine::make<CommonRenamePopup>();
}

int CommonRenamePopup::nameWidth(std::string_view text)
{
    return AUtil::nameWeight(text, hashPlaces);
}

// The price grows by one base price per rename already made: with a base of 100 and a count of 2
// it is 100 * (1 + 2) = 300. A missing table row gives 0. At count 0 the formula still yields the
// base; the first name is free because touchRenameButton skips the gem test then.
std::int64_t CommonRenamePopup::renamePrice()
{
    const stEtc* row = DataLoader::getInstance()->getEtcData(renamePriceKey);
    const std::int64_t base = row ? row->buyGem.get() : 0;
    return base * (1 + UserDataManager::getInstance()->getRenameCount());
}

CommonRenamePopup::CommonRenamePopup()
{
    layer = this;
    rootNode = engine::loadLayout("CommonRenamePopup.csb");
}

CommonRenamePopup::~CommonRenamePopup()
{
    // A newer popup may have taken the pointer already, so it is cleared only if it still points
    // here.
    if (layer == this)
        layer = nullptr;
}

void CommonRenamePopup::bindButton(engine::Button* button, std::string_view textName, std::function<void()> handler)
{
    button->setZoomScale(pressedZoom);
    button->onTap(std::move(handler));
    localFitWidthText(button, textName, minimumLabelSize);
}

bool CommonRenamePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    // In the middle of the room below the battle, like the questions.
    popup->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
    // The resting place, to which textFieldEvent returns the popup when the keyboard goes.
    popupPosition = popup->getPosition();
    if (modalBack) {
        // The whole screen goes dark behind the popup, the battle band too.
        modalBack->setVisible(true);
        modalBack->setContentSize(visibleSize);
        modalBack->setPositionY(visibleSize.height - GameMaster::getInstance()->getListPos().y);
    }
    localText(popup->child<engine::Text>("titleBack/heading"));
    auto* payTitle = popup->child<engine::Text>("payTitle");
    localText(payTitle);
    localFontTTF(payTitle, "value");
    auto* freeTitle = popup->child<engine::Text>("freeTitle");
    localText(freeTitle);
    localText(freeTitle, "freeLabel");
    localFitHeightText(popup, "desc", minimumLabelSize);
    input = popup->child<engine::TextField>("inputPanel/input");
    localFontSystem(input);
    if (DataLoader::getInstance()->language != layoutLanguage)
        input->setPlaceholder(DataLoader::getInstance()->getLocalizedString(input->getPlaceholder(), true));
    input->setEventHandler(
        [this](engine::TextField* field, engine::TextField::Event event) { textFieldEvent(field, event); });
    bindButton(popup->child<engine::Button>("checkButton"), "checkText", [this] { touchCheckButton(); });
    bindButton(popup->child<engine::Button>("cancelButton"), "cancelText", [this] { touchCancelButton(); });
    bindButton(popup->child<engine::Button>("renameButton"), "renameText", [this] { touchRenameButton(); });
    return true;
}

// Call it after init, which sets the popup node used here.
void CommonRenamePopup::dataSet(bool rename, Callback resultCallback)
{
    renameMode = rename;
    callback = std::move(resultCallback);
    engine::Node* payTitle = popup->child("payTitle");
    payTitle->setVisible(rename);
    popup->child("freeTitle")->setVisible(!rename);
    if (auto* value = payTitle->findChild<engine::Text>("value"))
        value->setString(std::to_string(renamePrice()));
    // The figure and the word follow their titles, whose widths depend on the language.
    const auto follow = [](engine::Node* title, std::string_view follower, float gap) {
        // The follower is placed in its title's own coordinates: after a title 120 wide, a gap of
        // 56 puts it at x = 176, at half the title's height.
        if (engine::Node* after = title->getChildByName(follower))
            after->setPosition(title->getContentSize().width + gap, title->getContentSize().height / 2);
    };
    follow(payTitle, "value", priceGap);
    follow(popup->child("freeTitle"), "freeLabel", labelGap);
}

void CommonRenamePopup::onExitStarted()
{
    // The field is still null if init stopped early.
    if (input)
        input->detachKeyboard();
    MainBottomLayer::onExitStarted();
}

// Too short a text passes here, unlike in checkNicknameString, because a name has to grow through
// widths 1 to 3 while it is typed.
bool CommonRenamePopup::checkInputString(const std::string& text)
{
    const int width = nameWidth(text);
    if (width < 0 || width > widestName)
        return false;
    currentText = text;
    return true;
}

bool CommonRenamePopup::checkNicknameString()
{
    std::string text = input->getString();
    AUtil::trim(text);
    const int width = nameWidth(text);
    // This test comes first: the -1 for a forbidden character is also below narrowestName and
    // would otherwise be reported as a name that is too short.
    if (width < 0) {
        tellFull("#NickSpecialText");
        return false;
    }
    if (width < narrowestName) {
        tellFull("#NickSmallText");
        return false;
    }
    if (width > widestName) {
        tellFull("#NickLargeText");
        return false;
    }
    // The trimmed text is kept here, while the field itself still shows what was typed.
    currentText = text;
    return true;
}

void CommonRenamePopup::tellFull(std::string_view key)
{
    popupFullModal(modalMessage, messageHeight, textOf(key), {}, {});
}

void CommonRenamePopup::textFieldEvent(engine::TextField* field, engine::TextField::Event event)
{
    switch (event) {
    case engine::TextField::Event::Attached:
        // Up to the top of the room below the battle, clear of a keyboard.
        popup->setPosition(rootNode->getPosition());
        break;
    case engine::TextField::Event::Detached: popup->setPosition(popupPosition); break;
    case engine::TextField::Event::Inserted:
        // A refused insertion is undone by putting back the last accepted text, so currentText
        // must change only when a text is accepted.
        if (!checkInputString(field->getString()))
            field->setString(currentText);
        break;
    case engine::TextField::Event::Deleted: currentText = field->getString(); break;
    }
}

void CommonRenamePopup::touchCheckButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (!checkNicknameString() || !MainScene::layer)
        return;
    engine::Node* host = MainScene::layer->getModalNode();
    // A coupon has passed the same check as a name: "##AB12" counts 6, since both "#" stand in the
    // first two places. It branches off before the name request, so the server is not asked about
    // it as a name.
    if (currentText.starts_with(couponPrefix)) {
        input->detachKeyboard();
        if (!redeemCoupon) {
            tellFull("#NickFail");
            return;
        }
        // The coupon exchange may call back after this popup is gone; the weak reference then
        // yields null and nothing happens.
        engine::Weak<CommonRenamePopup> weak(this);
        redeemCoupon(currentText, this, [weak] {
            // The answer is cancelled, so the caller does not treat a coupon as a rename.
            if (CommonRenamePopup* live = weak.get())
                live->finish(cancelled, {});
        });
        return;
    }
    requestWithIndicator(host, nameFreeRequest, engine::ValueMap{{"name", currentText}},
                         [](int, bool ok, const engine::ValueMap& reply) {
                             // The handler captures nothing and goes through layer, which is null
                             // once the popup has been destroyed.
                             if (!layer || !ok)
                                 return;
                             layer->nameApproved = intOf(reply, "ret") == 1;
                             layer->tellFull(layer->nameApproved ? "#NickOK" : "#NickFail");
                         });
}

void CommonRenamePopup::touchRenameButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    input->detachKeyboard();
    UserDataManager* user = UserDataManager::getInstance();
    // With no rename made yet the gems are not looked at; after that, having exactly the price is
    // enough.
    if (user->getRenameCount() != 0 && user->getGem() < renamePrice()) {
        popupBottomModal(shortOfGemsKind, gemMessageHeight, textOf("#GemNeed"), {}, {});
        return;
    }
    if (!nameApproved) {
        tellFull("#NickFirstCheck");
        return;
    }
    // The field may have changed since the server approved it: the text goes out checked, and never as a coupon.
    if (!checkNicknameString())
        return;
    if (currentText.starts_with(couponPrefix)) {
        tellFull("#NickFirstCheck");
        return;
    }
    if (!MainScene::layer)
        return;
    // The request gets its own copy, as currentText can change with further typing before the
    // reply comes. The name reported to the caller is thus the one that was sent.
    const std::string name = currentText;
    requestWithIndicator(MainScene::layer->getModalNode(), setNameRequest, engine::ValueMap{{"name", name}},
                         [name](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !ok)
                                 return;
                             // A refused name is neither kept nor paid for.
                             if (intOf(reply, "ret") != 1) {
                                 layer->nameApproved = false;
                                 layer->tellFull("#NickFail");
                                 return;
                             }
                             layer->finish(renamed, name);
                         });
}

void CommonRenamePopup::touchCancelButton()
{
    input->detachKeyboard();
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    finish(cancelled, currentText);
}

void CommonRenamePopup::finish(int result, const std::string& name)
{
    // Leaving the parent may drop the last reference to the popup; this one keeps it alive until
    // the function ends.
    engine::Ref<CommonRenamePopup> keep(this);
    // Moving the callback out leaves the member empty, so the caller is told at most once.
    Callback tell = std::move(callback);
    const std::string given = name; // NOLINT(performance-unnecessary-copy-initialization): may be our text
    removeFromParent();
    if (tell)
        tell(result, given);
}
