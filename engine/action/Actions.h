#pragma once

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

#include <functional>
#include <vector>

namespace engine {

class Animation;
class SpriteFrame;

/// Maps even progress to eased progress; 0 stays 0 and 1 stays 1.
using Easing = std::function<float(float)>;

namespace easing {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float sineInOut(float t);
Easing elasticIn(float period = 0.3f);
Easing elasticOut(float period = 0.3f);
Easing elasticInOut(float period = 0.3f);
Easing rateIn(float rate);
Easing rateOut(float rate);
Easing rateInOut(float rate);
} // namespace easing

/// The stock actions: `node->runAction(act::sequence({act::delay(1), act::fadeOut(0.5f), act::removeSelf()}))`.
namespace act {

using Timed = Ref<IntervalAction>;

/// Moves add up with other moves that run at the same time.
Timed moveTo(float seconds, Vec2 position);
Timed moveBy(float seconds, Vec2 offset);
Timed jumpTo(float seconds, Vec2 position, float height, int jumps);
Timed scaleTo(float seconds, float scale);
Timed scaleTo(float seconds, float x, float y);
Timed rotateTo(float seconds, float degrees);
Timed rotateBy(float seconds, float degrees);
Timed fadeTo(float seconds, int opacity);
Timed fadeIn(float seconds);
Timed fadeOut(float seconds);
Timed tintTo(float seconds, Color tint);
Timed blink(float seconds, int times);
/// Shows each frame on a Sprite in turn.
Timed animate(std::vector<Ref<SpriteFrame>> frames, float secondsPerFrame);
/// Plays a shared animation on a Sprite, once or until stopped, at the animation's delay of the moment.
Ref<Action> play(Ref<Animation> animation, bool loop);
Timed delay(float seconds);

Timed place(Vec2 position);
Timed show();
Timed hide();
Timed call(std::function<void()> callback);
Timed removeSelf(bool cleanUp = true);
/// Waits, then removes its node: `sequence({delay(seconds), removeSelf(cleanUp)})` in one action.
Timed removeAfter(float seconds, bool cleanUp = true);

Timed sequence(std::vector<Timed> steps);
Timed parallel(std::vector<Timed> parts);
Timed repeat(Timed action, unsigned times);
Timed ease(Timed action, Easing curve);
Ref<Action> forever(Timed action);

/// Waits, then calls.
Timed after(float seconds, std::function<void()> callback);

} // namespace act

} // namespace engine
