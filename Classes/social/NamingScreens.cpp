/*
 * Fills two hooks: the main scene's maker of the rename popup, handed back as a plain node, and
 * the popup's way to redeem coupons.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "social/CouponExchange.h"
#include "social/RenamePopup.h"

void installNamingScreens()
{
    MainScene::createRenamePopup = [](std::function<void(int, const std::string&)> then) {
        auto popup = CommonRenamePopup::create();
        if (popup)
            popup->dataSet(false, std::move(then));
        return engine::Ref<engine::Node>(popup);
    };
    CommonRenamePopup::redeemCoupon = CouponExchange::send;
}
