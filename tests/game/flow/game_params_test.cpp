// The game parameters' close-combat distances are the ones the brute and the blade use.
#include <gtest/gtest.h>

#include "game/enemies/behaviours/close_combat_enemy_behaviour.h"
#include "game/flow/game_params.h"
#include "game/weapons/controls/close_combat_weapon_controls.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;

// Puts both components on one inactive node and reads each distance twice, first from the
// component's own field and then, once the parameter asset has been initialised, from that asset.
class CloseCombatParams : public gametest::GameTest {
 protected:
  engine::Node* node = engine->Scenes().CreateScene("s")->CreateNode("n");
  CloseCombatParams() { node->SetActive(false); }  // only the values are asked for
};

TEST_F(CloseCombatParams, TheCloseCombatDistancesAreTheParametersOnceTheyAreInitialisedAndTheFieldsBefore) {
  auto* brute = node->AddComponent<CloseCombatEnemyBehaviour>();
  auto* blade = node->AddComponent<CloseCombatWeaponControls>();
  brute->closeCombatDistance = 1.5f;
  blade->closeCombatWeaponDistance = 1.2f;
  EXPECT_EQ(brute->StoppingDistance(), 1.5f);
  EXPECT_EQ(blade->WeaponDistance(), 1.2f);

  auto* params = MakeAsset<GameParams>("GameParams");
  params->closeCombatDistance = 2.5f;
  params->closeCombatWeaponDistance = 0.8f;
  // From here the getters answer 2.5 and 0.8, although the components' own fields still hold 1.5
  // and 1.2 and neither component has been touched since.
  params->Init();
  EXPECT_EQ(brute->StoppingDistance(), 2.5f);
  EXPECT_EQ(blade->WeaponDistance(), 0.8f);
}

}  // namespace
