// A ray-cast hit as a shared value: field-wise equality keeps repeated writes silent.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "tests/game/support/game_test.h"

namespace {

class RayCastHitData : public gametest::GameTest {};

TEST_F(RayCastHitData, TheSameHitTwiceNotifiesOnceAndAnyFieldThatDiffersNotifiesAgain) {
  auto* data = MakeAsset<Data::RayCastHitScriptableData>("damageableHit");
  int heard = 0;
  // The callback is a plain function plus a context pointer, so the lambda captures nothing and
  // reaches the counter through &heard.
  data->AddOnValueChange(Data::Callback<const engine::RaycastHit&>::Function(
      [](void* n, const engine::RaycastHit&) { ++*static_cast<int*>(n); }, &heard));
  engine::RaycastHit hit;
  hit.point = {1, 2, 3};
  hit.distance = 4;
  data->SetValue(hit);
  // Each field equals the stored hit, so this write raises nothing and heard stays at 1.
  data->SetValue(hit);
  // Point and distance still match, so heard reaches 2 only if the collider takes part in the
  // comparison.
  hit.collider = engine->Scenes().CreateScene("s")->CreateNode("enemy")->AddComponent<engine::BoxCollider>();
  data->SetValue(hit);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(data->Value().distance, 4);
}

}  // namespace
