/*
 * Turns a progress value into an eased one, and converts curve identifiers to names and back.
 * Evaluate clamps progress to 0..1, sends the flash shapes to their own helper, pins both ends of
 * the other curves, then picks a formula. In-out curves join two half-scale pieces at the
 * midpoint. The functions keep no state, so calls need no order; the name table is shared by both
 * name lookups.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Needs n of at least 1: the product starts at t, so n = 0 would also give t.
float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1.f - Pow(1.f - t, n); }
// Both halves meet at 0.5. For t = 0.75 and n = 2 the second gives 1 - 0.5 * 0.25 = 0.875.
float InOutPow(float t, int n) { return t < 0.5f ? 0.5f * Pow(2.f * t, n) : 1.f - 0.5f * Pow(2.f - 2.f * t, n); }

float OutBounce(float k) {
  // The game tunes its landings against these exact segments.
  constexpr float n = 7.5625f, d = 2.75f;
  // n equals d * d, so this parabola reaches exactly 1 at k = 1/d. Each later piece is centred on
  // its span and lifted to start and end at 1 too: the second adds 0.25 to 0.75 at its edges.
  if (k < 1.f / d) return n * k * k;
  if (k < 2.f / d) {
    k -= 1.5f / d;
    return n * k * k + 0.75f;
  }
  if (k < 2.5f / d) {
    k -= 2.25f / d;
    return n * k * k + 0.9375f;
  }
  k -= 2.625f / d;
  return n * k * k + 0.984375f;
}

float InElastic(float t, float p) {
  float s = p / 4.f;
  // The quarter-period shift s makes the sine -1 at u = 0, so the curve lands on 1.
  float u = t - 1.f;
  return -std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p);
}
float OutElastic(float t, float p) {
  float s = p / 4.f;
  return std::exp2(-10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
}

// Goes below 0 while t < s / (s + 1): with s = 1 and t = 0.25 it gives -0.03125.
float InBack(float t, float s) { return t * t * ((s + 1.f) * t - s); }
float OutBack(float t, float s) {
  float u = t - 1.f;
  return u * u * ((s + 1.f) * u + s) + 1.f;
}

float Flash(float t, float overshoot, float period, Ease shape) {
  // NaN and absurd counts fall back to one flash or are capped.
  float count = overshoot >= 1.f ? (overshoot < 1e6f ? overshoot : 1e6f) : 1.f;
  // Here overshoot is the number of legs; the cap above keeps this conversion and the product
  // below within int range.
  int n = static_cast<int>(std::lround(count));
  float scaled = t * static_cast<float>(n);
  int k = static_cast<int>(scaled);
  // At t = 1 the product equals n, which would start an extra leg; this stays at the end of the
  // last one.
  if (k >= n) k = n - 1;
  float s = scaled - static_cast<float>(k);
  switch (shape) {
    case Ease::InFlash: s = s * s; break;
    case Ease::OutFlash: s = 1.f - (1.f - s) * (1.f - s); break;
    case Ease::InOutFlash: s = InOutPow(s, 2); break;
    default: break;
  }
  // Odd legs run backwards, so an even count ends at 0 and an odd one at 1.
  float p = (k % 2 == 0) ? s : 1.f - s;
  float decay = period < 0.f ? 0.f : (period > 1.f ? 1.f : period);
  if (decay == 0.f) return p;
  float final = (n % 2 == 1) ? 1.f : 0.f;
  // Decay shrinks the distance to the end value as t grows. With n = 2, t = 0.5 and decay 1, p = 1
  // becomes 0.5.
  return final + (p - final) * (1.f - decay * t);
}

// Indexed by the numeric value of Ease, so the order must match the enum.
constexpr const char* kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash",     "InFlash",   "OutFlash",   "InOutFlash",
};

}  // namespace

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, kDefaultOvershoot, kDefaultPeriod); }

float Evaluate(Ease ease, float t, float overshoot, float period) {
  if (!(t > 0.f)) t = 0.f;  // NaN too
  if (t > 1.f) t = 1.f;
  // Must come before the exact ends, since an even flash count finishes at 0, not 1. The
  // comparison relies on the flash shapes being last in the enum.
  if (ease >= Ease::Flash) return Flash(t, overshoot, period, ease);
  // Exact ends, so that a finished tween sits on its end value whatever the curve's rounding.
  if (t == 0.f) return 0.f;
  if (t == 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(t * kPi));
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo: return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(10.f - 20.f * t);
    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: return std::sqrt(t * (2.f - t));
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t))
                      : 0.5f * (1.f + std::sqrt(1.f - (2.f - 2.f * t) * (2.f - 2.f * t)));
    case Ease::InBack: return InBack(t, overshoot);
    case Ease::OutBack: return OutBack(t, overshoot);
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      return t < 0.5f ? 0.5f * InBack(2.f * t, s) : 0.5f + 0.5f * OutBack(2.f * t - 1.f, s);
    }
    // A period that is zero, negative or NaN takes the fallback, which also avoids dividing by
    // zero.
    case Ease::InElastic: return InElastic(t, period > 0.f ? period : 0.3f);
    case Ease::OutElastic: return OutElastic(t, period > 0.f ? period : 0.3f);
    case Ease::InOutElastic: {
      float p = period > 0.f ? period : 0.45f;
      return t < 0.5f ? 0.5f * InElastic(2.f * t, p) : 0.5f + 0.5f * OutElastic(2.f * t - 1.f, p);
    }
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t)) : 0.5f + 0.5f * OutBounce(2.f * t - 1.f);
    default: return t;
  }
}

const char* EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Unknown";
}

// Matches the exact spelling, case included; on failure `out` is left untouched.
bool ParseEase(const char* name, Ease& out) {
  if (!name) return false;
  for (int i = 0; i < kEaseCount; ++i)
    if (std::strcmp(name, kNames[i]) == 0) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace engine
