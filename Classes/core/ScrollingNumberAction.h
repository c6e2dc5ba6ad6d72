#pragma once

#include "core/plain/BigInt.h"
#include "engine/action/Action.h"
#include "engine/base/Ref.h"

/// Makes a text count from one amount to another, so that a counter rolls up instead of jumping.
class ScrollingNumberAction : public engine::IntervalAction {
public:
    static engine::Ref<ScrollingNumberAction> create(const bingint::uint128_t& start, const bingint::uint128_t& end,
                                                     float duration);

    ScrollingNumberAction(const bingint::uint128_t& start, const bingint::uint128_t& end, float duration);

    /// Writes the amount reached at `t` into the target text in the two-unit form.
    void update(float t) override;

private:
    bingint::uint128_t from;
    bingint::uint128_t to;
    /// The low 64 bits of end - start.
    std::uint64_t difference;
};
