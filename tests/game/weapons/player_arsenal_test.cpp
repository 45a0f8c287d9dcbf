// The player's knife, grenade and sword on the real content, headless, driven only by a
// finger injected through the input layer: the game is started by a tap, the weapon is
// equipped through the current-weapon value (as the weapon buttons do) and the finger then
// rests on the enemy (throwables) or drags the floating stick (the blade).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/screen/screen.h"
#include "game/damage/damage_modifiers.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/virtual_joystick.h"
#include "game/weapons/close_combat_weapon.h"
#include "game/weapons/explosion_damage.h"
#include "game/weapons/projectile.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;

// Began, Moved and Ended must carry the same finger id to count as one touch, so every injection
// below goes through this one.
constexpr int kArsenalFinger = 4;

// The constructor boots the game, but a test has to call PlayToTheFirstBattle before anything
// else: Battling dereferences the current level, which is null until it has loaded, and Nearest
// gives null while no battle runs.
class PlayerArsenal : public testgame::ShippedGame<> {
 protected:
  PlayerArsenal() : ShippedGame("arsenal") { Boot(); }

  void Touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::GetInput(*engine).InjectTouch(kArsenalFinger, phase, at);
  }
  engine::Vec2 Screen() const { return engine::GetScreen(*engine).Size(); }

  // A tap on the menu starts the game; then the rails carry the player to the first battle.
  void PlayToTheFirstBattle() {
    ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
    engine->StepFrames(100, kDt);  // the curtain opens
    Touch(engine::TouchPhase::Began, Screen() * 0.5f);
    // The step between Began and Ended lets the game see the finger down before it is lifted;
    // together they make the tap.
    engine->Step(kDt);
    Touch(engine::TouchPhase::Ended, Screen() * 0.5f);
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Game; }, 10));
    ASSERT_TRUE(StepUntil([&] { return !Battling().empty(); }, 65 * 30)) << "no battle began";
  }
  // Walks the level's groups afresh on each call and keeps only living, active enemies of groups
  // in battle. An enemy that dies therefore drops out of the next call's result, which is how the
  // knife test counts its kills.
  std::vector<Enemy*> Battling() {
    std::vector<Enemy*> out;
    for (EnemyGroup* g : Level::Current()->GetNode()->GetComponentsInChildren<EnemyGroup>())
      if (g->IsBattling())
        for (const auto& e : g->Elements())
          if (e && e->IsActive() && !e->IsDead()) out.push_back(e.Get());
    return out;
  }
  // Linear scan by distance to the main camera. Gives null when nobody is battling, and on a tie
  // the enemy found first stays.
  Enemy* Nearest() {
    Enemy* best = nullptr;
    for (Enemy* e : Battling())
      if (!best || glm::distance(e->GetNode()->Position(), Eyes()) < glm::distance(best->GetNode()->Position(), Eyes()))
        best = e;
    return best;
  }
  // Finds the player by name among the root nodes of the Main scene. Without such a root it gives
  // -1, which no expected life matches, so the comparison in the test fails.
  int PlayerLife() {
    for (const auto& root : engine->Scenes().FindScene("Main")->Roots())
      if (root->Name() == "Player") return root->GetComponent<Damageable>()->Life();
    return -1;
  }
  engine::Vec3 Eyes() const { return engine::Camera::Main(*engine)->GetNode()->Position(); }
  // Replaces the enemy's weakness with the named weapon's type. Call it before the hit lands, so
  // that the outcome does not depend on the weakness the enemy came with.
  void MakeWeakTo(Enemy* e, const std::string& weapon) {
    e->GetNode()->GetComponentInChildren<DamageWeaknessModifier>(true)->weakness =
        db->Load<WeaponType>("data/weapons.json#" + weapon);
  }
  // Equipped as the weapon buttons do it, then the equip clip's lock is waited out.
  template <class W>
  W* Equip(const std::string& name) {
    auto* current = db->Load<WeaponScriptableData>("data/combat.json#currentWeapon");
    auto* switching = db->Load<Data::BoolScriptableData>("data/combat.json#isSwitchingWeapon");
    for (Weapon* w : WeaponManager::Instance()->Weapons())
      if (w->GetWeaponType() && w->GetWeaponType()->Name() == name) {
        current->SetWeapon(w);
        // Gives the switch time to raise its flag. Polled straight after SetWeapon, the flag could
        // still hold its old false and the wait below would end at once.
        engine->StepFrames(2, kDt);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function must return a pointer.
        EXPECT_TRUE(StepUntil([&] { return !switching->Value(); }, 130)) << name << ": the switch never ends";
        engine->StepFrames(2, kDt);
        EXPECT_TRUE(w->GetNode()->ActiveInHierarchy());
        // Null if the weapon of that name is not a W, the same result as for an unknown name, so
        // callers check the pointer before using it.
        return dynamic_cast<W*>(w);
      }
    return nullptr;
  }
  // The node's position is at the feet, so the point is raised by 1.1 to land on the body; the
  // conversion to Vec2 drops the depth.
  engine::Vec2 ChestOnScreen(Enemy* e) const {
    return engine::Vec2(
        engine::Camera::Main(*engine)->WorldToScreenPoint(e->GetNode()->Position() + engine::Vec3(0, 1.1f, 0)));
  }
};

TEST_F(PlayerArsenal, AKnifeThrownAtTheTouchedEnemyKillsIt) {
  PlayToTheFirstBattle();
  auto* knife = Equip<ThrowableWeapon>("Knife");
  ASSERT_NE(knife, nullptr);
  ASSERT_NE(knife->CurrentProjectile(), nullptr) << "a knife in the hand";
  Enemy* e = Nearest();
  ASSERT_NE(e, nullptr);
  MakeWeakTo(e, "Knife");
  const size_t before = Battling().size();

  Touch(engine::TouchPhase::Began, ChestOnScreen(e));
  ASSERT_TRUE(StepUntil(
      [&] {
        // The predicate also moves the finger: the enemy's place on screen can change between
        // polls, so the touch is put back on its chest each time.
        Touch(engine::TouchPhase::Moved, ChestOnScreen(e));
        return e->IsDead();
      },
      65 * 3))
      << "the knife never killed the touched enemy";
  Touch(engine::TouchPhase::Ended, ChestOnScreen(e));
  const DamageData& hit = e->GetDamageable()->LastDamageData();
  EXPECT_NE(dynamic_cast<Knife*>(hit.DamageSource()), nullptr) << "killed by a thrown knife";
  EXPECT_EQ(hit.Amount(), 3);
  EXPECT_FALSE(hit.IsResisted());
  EXPECT_EQ(Battling().size(), before - 1) << "only the touched enemy";
  EXPECT_EQ(PlayerLife(), 5) << "the throw does not hurt the thrower";
  EXPECT_TRUE(StepUntil([&] { return knife->CurrentProjectile() != nullptr; }, 65))
      << "the next knife is put in the hand";
}

TEST_F(PlayerArsenal, AGrenadeThrownAtAnEnemyExplodesAndKillsWhatStandsInItsRadius) {
  PlayToTheFirstBattle();
  auto* grenadeWeapon = Equip<ThrowableWeapon>("Grenade");
  ASSERT_NE(grenadeWeapon, nullptr);
  // Every enemy of the level stands in the world from the start; the battle's is the target.
  std::vector<Enemy*> enemies;
  // Searches the whole level, not just the battle, so the neighbour may come from a group that is
  // not fighting yet.
  for (Enemy* e : Level::Current()->GetNode()->GetComponentsInChildren<Enemy>())
    if (e->IsActive() && !e->IsDead()) enemies.push_back(e);
  ASSERT_GE(enemies.size(), 2u);
  // Everyone gets the weakness, those far away too, so that their survival below shows distance
  // and not resistance.
  for (Enemy* e : enemies) MakeWeakTo(e, "Grenade");
  Enemy* target = Nearest();
  // A second enemy stands a metre from the target: inside the blast.
  Enemy* neighbour = enemies.front() == target ? enemies[1] : enemies.front();
  neighbour->GetNode()->SetPosition(target->GetNode()->Position() + engine::Vec3(1.f, 0, 0));
  engine->StepFrames(2, kDt);

  engine::Handle<Projectile> grenade = grenadeWeapon->CurrentProjectile();
  ASSERT_TRUE(grenade);
  Touch(engine::TouchPhase::Began, ChestOnScreen(target));
  ASSERT_TRUE(StepUntil(
      [&] {
        Touch(engine::TouchPhase::Moved, ChestOnScreen(target));
        // Any change counts, also to null: the hand may be empty for a while before the next
        // grenade appears.
        return grenadeWeapon->CurrentProjectile() != grenade.Get();
      },
      65 * 2))
      << "no grenade left the hand";
  Touch(engine::TouchPhase::Ended, ChestOnScreen(target));

  // It flies, then explodes where it lands; the blast is where it was last seen.
  engine::Vec3 blast(0);
  ASSERT_TRUE(StepUntil(
      [&] {
        Projectile* g = grenade.Get();
        // An empty handle or a projectile no longer initialized means it has gone off. This is
        // tested before the position is read, so blast keeps the place from the last poll in
        // flight.
        if (!g || !g->Initialized()) return true;
        blast = g->GetNode()->Position();
        return false;
      },
      65 * 4))
      << "the grenade never exploded";
  engine->Step(kDt);
  const float radius = dynamic_cast<Grenade*>(grenade.Get())->explosionDamage->Radius();
  EXPECT_LT(glm::distance(blast, target->GetNode()->Position() + engine::Vec3(0, 1, 0)), radius)
      << "it landed on the target";
  for (Enemy* e : {target, neighbour}) {
    EXPECT_TRUE(e->IsDead()) << e->GetNode()->Name() << " stood in the blast";
    EXPECT_NE(dynamic_cast<ExplosionDamage*>(e->GetDamageable()->LastDamageData().DamageSource()), nullptr);
  }
  // Enemies just outside the radius are left unjudged, since a body reaches beyond its node's
  // position. With a radius of 3, one at 4 is skipped and one at 5 must be alive.
  for (Enemy* e : enemies)
    if (glm::distance(e->GetNode()->Position(), blast) > radius + 1.5f) {
      EXPECT_FALSE(e->IsDead()) << e->GetNode()->Name() << " stood far from the blast";
    }

  // One going off in the hand spares the one who holds it.
  ASSERT_TRUE(StepUntil([&] { return grenadeWeapon->CurrentProjectile() != nullptr; }, 65 * 2)) << "no next grenade";
  auto* inHand = dynamic_cast<Grenade*>(grenadeWeapon->CurrentProjectile());
  ASSERT_NE(inHand, nullptr);
  inHand->explosionDamage->Explode();
  EXPECT_EQ(PlayerLife(), 5) << "the player's own blast hurt the player";
}

TEST_F(PlayerArsenal, TheSwordSteeredByTheJoystickKillsOnContact) {
  PlayToTheFirstBattle();
  auto* sword = Equip<SwordWeapon>("Sword");
  ASSERT_NE(sword, nullptr);
  auto* useJoystick = db->Load<Data::BoolScriptableData>("data/controls.json#useJoystick");
  EXPECT_TRUE(useJoystick->Value()) << "the blade takes the stick";
  Enemy* e = Nearest();
  ASSERT_NE(e, nullptr);
  MakeWeakTo(e, "Sword");
  // The enemy stands close, off to the right of the blade's resting place.
  engine::Node* cam = engine::Camera::Main(*engine)->GetNode();
  // Dropping y before normalizing gives directions along the ground, so the camera's pitch does
  // not shorten the offsets below. It needs a camera that is not looking straight up or down.
  engine::Vec3 flatForward = glm::normalize(engine::Vec3(cam->Forward().x, 0, cam->Forward().z));
  engine::Vec3 flatRight = glm::normalize(engine::Vec3(cam->Right().x, 0, cam->Right().z));
  // 1.8 ahead and 0.75 to the right is 1.95 from the camera along the ground. The height is then
  // replaced by the enemy's own, which keeps it standing where it stood.
  engine::Vec3 feet = cam->Position() + flatForward * 1.8f + flatRight * 0.75f;
  feet.y = e->GetNode()->Position().y;
  e->GetNode()->SetPosition(feet);
  // Half the proof: the enemy survives these frames beside the resting blade, so its later death
  // comes from the steering.
  engine->StepFrames(30, kDt);
  ASSERT_FALSE(e->IsDead()) << "the resting blade does not reach it";

  // A finger low on the screen becomes the stick's centre; dragged right, the blade follows.
  const engine::Vec2 centre{Screen().x * 0.5f, Screen().y * 0.2f};
  Touch(engine::TouchPhase::Began, centre);
  // The touch has to be processed here first, or the stick would have no centre to measure the
  // drag from.
  engine->Step(kDt);
  auto* joystick = db->Load<Kit::JoystickData>("data/controls.json#joystick");
  Touch(engine::TouchPhase::Moved, centre + engine::Vec2(200, 0));
  engine->Step(kDt);
  EXPECT_TRUE(joystick->IsActive());
  EXPECT_FLOAT_EQ(joystick->Joystick().x, 1.f);
  // Measured relative to the camera and along its right, so that movement of the camera itself
  // does not pass for movement of the blade.
  const float startX = glm::dot(sword->GetNode()->Position() - cam->Position(), flatRight);
  ASSERT_TRUE(StepUntil([&] { return e->IsDead(); }, 65 * 3)) << "the blade never reached the enemy";
  EXPECT_GT(glm::dot(sword->GetNode()->Position() - cam->Position(), flatRight), startX + 0.1f) << "moved right";
  // Compares with the equipped instance, not just the type: the cast gives null for any other kind
  // of source, which also fails.
  EXPECT_EQ(dynamic_cast<SwordWeapon*>(e->GetDamageable()->LastDamageData().DamageSource()), sword);
  Touch(engine::TouchPhase::Ended, centre + engine::Vec2(200, 0));
  engine->Step(kDt);
  EXPECT_FALSE(joystick->IsActive());
  EXPECT_EQ(joystick->Joystick(), engine::Vec2(0)) << "released: no deflection";
}

}  // namespace
