// The battle's head-up display: the progress bar's tween towards kills over enemies (and 0
// with none), the resisted-hit texts each drifting on their own and all sent back when the
// indicator goes, and the weakness badge switched off for an enemy without a weakness.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/hud/ui_damage_indicator.h"
#include "game/hud/ui_damageable_weakness.h"
#include "game/hud/ui_level_progress_bar.h"
#include "game/weapons/weapon_type.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

// Builds its scenes on the damage rig's level and adds the real content database, so the badge and
// the texts are checked against the shipped weapon data and template.
class Hud : public gametest::DamageRig {
 protected:
  // The node stays inactive until every component is attached and wired, because activation runs
  // the creation code, which must already find health, weakness and icon set. A null weakness is
  // allowed. The badge parameter is an output, overwritten on each call.
  Enemy* MakeEnemy(DamageType* weakness, engine::Node*& badge) {
    engine::Node* n = level->CreateNode("Enemy");
    n->SetActive(false);
    auto* health = n->AddComponent<Health>();
    n->AddComponent<Damageable>()->health = health;
    auto* w = n->AddComponent<DamageWeaknessModifier>();
    w->weakness = weakness;
    n->AddComponent<Enemy>()->weakness = w;
    badge = n->CreateChild("Badge");
    auto* ui = badge->AddComponent<UI::UIDamageableWeakness>();
    ui->weaknessModifier = w;
    ui->icon = badge->AddComponent<engine::Image>();
    n->SetActive(true);
    return n->GetComponent<Enemy>();
  }
  engine::AssetDatabase db{engine::AssetDatabase::ContentRootFromEnvironment()};
};

TEST_F(Hud, TheBarTweensToKillsOverEnemiesRestartsOnANewKillAndShowsZeroWithoutEnemies) {
  auto* killed = MakeAsset<Data::IntScriptableData>("enemiesKilled");
  engine::Node* n = level->CreateNode("Bar");
  n->SetActive(false);
  auto* bar = n->AddComponent<UI::UILevelProgressBar>();
  bar->enemiesKilled = killed;
  auto* fill = n->AddComponent<engine::Image>();
  fill->fillAmount = 0;
  bar->fill = fill;
  n->SetActive(true);
  // With no enemy the ratio would be 2 / 0, so the bar has to treat this case apart and set 0
  // without a tween.
  killed->SetValue(2);
  EXPECT_EQ(fill->fillAmount, 0.f) << "no enemy: 0 at once";
  std::vector<Enemy*> enemies;
  engine::Node* badge = nullptr;
  // These enemies come after the bar, so it must take their number when the kill count changes,
  // not when it is created. The badge is not used here.
  for (int i = 0; i < 4; ++i) enemies.push_back(MakeEnemy(nullptr, badge));
  // The target is now 3 / 4 = 0.75, and after 16 frames the fill must lie strictly between 0 and
  // that.
  killed->SetValue(3);
  Step(16);  // a quarter of a second
  const float midway = fill->fillAmount;
  EXPECT_GT(midway, 0.f);
  EXPECT_LT(midway, 0.75f);
  // The target moves to 4 / 4 = 1 while the first tween may still be running; a restart from 0
  // would drop below midway.
  killed->SetValue(4);
  Step(2);
  EXPECT_GE(fill->fillAmount, midway) << "the new tween starts where the fill stands";
  Step(40);
  EXPECT_NEAR(fill->fillAmount, 1.f, 1e-4f);
  // A falling count tweens too, back from 1 to 3 / 4 = 0.75.
  killed->SetValue(3);
  Step(40);
  EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-4f);
}

TEST_F(Hud, AnEnemyWithoutAWeaknessShowsNoBadge) {
  engine::Node* withBadge = nullptr;
  engine::Node* without = nullptr;
  auto* type = db.Load<WeaponType>("data/weapons.json#Knife");
  // Activation inside MakeEnemy settles the badge, so the checks below need no frame in between.
  MakeEnemy(type, withBadge);
  MakeEnemy(nullptr, without);
  EXPECT_TRUE(withBadge->ActiveSelf());
  EXPECT_EQ(withBadge->GetComponent<engine::Image>()->sprite, type->Icon());
  EXPECT_FALSE(without->ActiveSelf());
}

TEST_F(Hud, ResistedHitsEachShowADriftingTextAndDisablingTheIndicatorSendsThemAllBack) {
  engine::Node* cam = level->CreateNode("Camera");
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->SetPosition({0, 1, -5});
  cam->AddComponent<engine::Camera>();
  engine::Node* canvas = level->CreateNode("Interface");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  engine::Node* n = canvas->CreateChild("Texts");
  n->SetActive(false);
  n->AddComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
  auto* indicator = n->AddComponent<UI::UIDamageIndicator>();
  // The indicator's own node is the parent for the texts, which is why the search below starts at
  // it and why disabling it reaches them all.
  indicator->resistDamageRoot = n;
  indicator->resistDamageTextTemplate = db.LoadTemplate("templates/ui/ResistedText.template.json");
  ASSERT_NE(indicator->resistDamageTextTemplate, nullptr);
  n->SetActive(true);
  Step();
  Damageable* d = MakeDamageable(50, sniper);
  std::vector<UI::UIDamageResistanceText*> texts;
  // Three hits on the same point, with no frame between them, must give three texts rather than
  // one reused. At 2 points each they cannot use up the 50 points of life.
  for (int i = 0; i < 3; ++i) {
    d->Damage(2, {0, 1, 0}, Dealer(rifle));
    indicator->OnDamageResistance(d);
  }
  for (UI::UIDamageResistanceText* t : n->GetComponentsInChildren<UI::UIDamageResistanceText>()) texts.push_back(t);
  ASSERT_EQ(texts.size(), 3u) << "one text per hit";
  // Taken before any frame runs, and from the first text only: all offsets share this origin, so
  // comparing them compares the final positions.
  const engine::Vec3 start = texts[0]->GetNode()->Position();
  Step(20);
  std::vector<engine::Vec3> moved;
  for (auto* t : texts) moved.push_back(t->GetNode()->Position() - start);
  EXPECT_GT(glm::length(moved[0]), 1.f) << "they drift";
  // Fails only if all three offsets are equal; two texts that happen to drift alike are accepted.
  EXPECT_TRUE(moved[0] != moved[1] || moved[1] != moved[2]) << "each its own way";
  n->SetActive(false);
  // No frame runs after the disabling, so the return has to happen during it. The pointers can
  // still be read because the texts go back to the pool instead of being destroyed.
  for (auto* t : texts) EXPECT_FALSE(t->IsSpawned()) << "all back in the pool at once";
}

}  // namespace
