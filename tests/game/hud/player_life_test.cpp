// The player's life on screen: a heart a point, a hit flashes the screen red and fades in real
// time, raises the hurt shake, and a life given back (a retry) shows without a hit.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/damage/damageable.h"
#include "game/damage/health.h"
#include "game/hud/ui_player_life.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

class PlayerLifeTest : public gametest::DamageRig {
 protected:
  CameraShakeDataScriptableEvent* shakes = MakeAsset<CameraShakeDataScriptableEvent>("onCameraShake");
  Damageable* player = nullptr;
  engine::Text* hearts = nullptr;
  engine::Image* flash = nullptr;
  UI::UIPlayerLife* life = nullptr;
  int shaken = 0;

  void SetUp() override {
    DamageRig::SetUp();
    player = MakeDamageable(5, nullptr, false, "Player");
    engine::Node* n = level->CreateNode("PlayerLife");
    n->SetActive(false);
    hearts = n->CreateChild("Hearts")->AddComponent<engine::Text>();
    flash = n->CreateChild("Flash")->AddComponent<engine::Image>();
    life = n->AddComponent<UI::UIPlayerLife>();
    life->player = engine::Handle<Damageable>(player);
    life->hearts = engine::Handle<engine::Text>(hearts);
    life->flash = engine::Handle<engine::Image>(flash);
    life->onCameraShake = shakes;
    n->SetActive(true);
    shakes->AddOnInvoked(Data::Callback<const CameraShakeData&>::Function(
        [](void* c, const CameraShakeData&) { ++*static_cast<int*>(c); }, &shaken));
  }
  static int Hearts(const std::string& s) { return int(s.size() / 3); }  // three UTF-8 bytes a heart
};

TEST_F(PlayerLifeTest, AHitFlashesShakesAndTakesAHeartThenTheFlashFadesInRealTime) {
  engine->StepFrames(1, 1.f / 65);
  EXPECT_EQ(Hearts(hearts->text), 5);
  EXPECT_EQ(flash->color.a, 0.f);

  player->Damage(1, {}, Dealer(rifle));
  life->OnPlayerHurt();  // as the player's onDamaged calls it in content
  EXPECT_EQ(Hearts(hearts->text), 4);
  EXPECT_EQ(shaken, 1);
  engine->GetTime().timeScale = 0;  // frozen game time (an advert): the flash still fades
  engine->StepFrames(2, 1.f / 65);
  EXPECT_GT(flash->color.a, 0.1f);
  EXPECT_EQ(flash->color.r, life->flashColor.r);
  engine->StepFrames(int(life->flashSeconds * 65) + 2, 1.f / 65);
  EXPECT_EQ(flash->color.a, 0.f);

  player->SetLife(5);  // a retry gives the life back
  engine->StepFrames(1, 1.f / 65);
  EXPECT_EQ(Hearts(hearts->text), 5);
}

}  // namespace
