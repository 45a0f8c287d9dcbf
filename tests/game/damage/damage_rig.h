#pragma once
// A level scene with damageables built in code, the global damage events, and
// weapon-like dealers of a chosen type.

#include "game/damage/damage_modifiers.h"
#include "game/damage/damage_system_events.h"
#include "game/damage/damage_type.h"
#include "game/damage/damageable.h"
#include "game/damage/damageable_event.h"
#include "game/damage/health.h"
#include "tests/game/support/game_test.h"

namespace gametest {

// Hits as a weapon of the given type (the weapons themselves live higher up).
class TestDealer : public engine::Component, public Game::IWeaponDamageSource {
 public:
  const Game::DamageType* type = nullptr;
  bool TryGetHitWeaponType(const Game::DamageType*& t) const override {
    t = type;
    return true;
  }
};

// Hits as nothing in particular (an explosion, say).
class TestBlast : public engine::Component {};

class DamageRig : public GameTest {
 protected:
  engine::Scene* level = engine->Scenes().CreateScene("Level");
  Game::DamageableScriptableEvent* inflicted = MakeAsset<Game::DamageableScriptableEvent>("onInflictedDamage");
  Game::DamageableScriptableEvent* resisted = MakeAsset<Game::DamageableScriptableEvent>("onDamageResistance");
  Game::DamageType* sniper = MakeAsset<Game::DamageType>("Sniper");
  Game::DamageType* rifle = MakeAsset<Game::DamageType>("Rifle");

  void SetUp() override {
    engine::Node* n = level->CreateNode("DamageSystemEvents");
    n->SetActive(false);
    auto* events = n->AddComponent<Game::DamageSystemEvents>();
    events->onInflictedDamage = inflicted;
    events->onDamageResistance = resisted;
    n->SetActive(true);
  }

  // A damageable with `life`, weak to `weakness` when given (no modifier when not).
  Game::Damageable* MakeDamageable(int32_t life, Game::DamageType* weakness = nullptr, bool withModifier = true,
                                   const std::string& name = "Target") {
    engine::Node* n = level->CreateNode(name);
    n->SetActive(false);
    auto* health = n->AddComponent<Game::Health>();
    health->amount = life;
    auto* d = n->AddComponent<Game::Damageable>();
    d->health = health;
    if (withModifier) n->AddComponent<Game::DamageWeaknessModifier>()->weakness = weakness;
    n->SetActive(true);
    return d;
  }
  TestDealer* Dealer(const Game::DamageType* type) {
    auto* d = level->CreateNode("Dealer")->AddComponent<TestDealer>();
    d->type = type;
    return d;
  }
};

}  // namespace gametest
