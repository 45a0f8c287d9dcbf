// The bot's decisions without a running game: which weapon it picks for an enemy, how far
// the sniper's finger drags towards its aim, how far the blade's stick deflects.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/asset_database.h"
#include "game/bot/balance.h"
#include "game/bot/fight.h"
#include "game/bot/weapon_choice.h"
#include "game/game.h"
#include "engine/reflect/type.h"
#include "game/weapons/ranged_weapon.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;

// Sets up a player who carries three weapons. The types are assets compared by pointer, so a pick
// is matched through the same WeaponType objects the weapons were given.
class BotWeaponPick : public gametest::GameTest {
 protected:
  engine::Scene* main = engine->Scenes().CreateScene("Main");
  WeaponType* knife = MakeAsset<WeaponType>("Knife");
  WeaponType* rifle = MakeAsset<WeaponType>("TapRifle");
  WeaponType* sniper = MakeAsset<WeaponType>("SniperRifle");
  // Filled by SetUp in the order sniper, rifle, knife. The pointers are not owned here; the
  // weapons are components of the scene's nodes.
  std::vector<Weapon*> offered;

  void SetUp() override {
    engine::Node* player = main->CreateNode("Player");
    for (WeaponType* type : {sniper, rifle, knife}) {
      auto* w = player->CreateChild(type->Name())->AddComponent<RangedWeapon>();
      w->weaponType = type;
      offered.push_back(w);
    }
  }
  // Finds the weapon instance for a type, or null if the player does not carry it.
  Weapon* Offered(const WeaponType* type) const {
    for (Weapon* w : offered)
      if (w->GetWeaponType() == type) return w;
    return nullptr;
  }
};

TEST_F(BotWeaponPick, TakesTheWeaponTheEnemyIsWeakToOrTheOneAskedForAndNothingElse) {
  struct Case {
    const char* what;
    const DamageType* weakness;
    const char* only;
    const WeaponType* expected;  // null: keep the current weapon
  };
  // The last row shows that a requested weapon is binding: the enemy is weak to the offered rifle,
  // yet asking for the absent Grenade gives null and not the rifle.
  const Case cases[] = {
      {"the weakness among the offered", rifle, "", rifle},
      {"another weakness", knife, "", knife},
      {"no weakness: keep the current", nullptr, "", nullptr},
      {"a weakness the level does not offer", MakeAsset<WeaponType>("Sword"), "", nullptr},
      {"a named weapon wins over the weakness", rifle, "SniperRifle", sniper},
      {"a named weapon the level does not offer", rifle, "Grenade", nullptr},
  };
  for (const Case& c : cases) {
    Weapon* pick = Bot::PickWeapon(offered, c.weakness, c.only);
    // Null has to be passed on as null here, since it is the answer that leaves the current weapon
    // in hand.
    EXPECT_EQ(pick, c.expected ? Offered(c.expected) : nullptr) << c.what;
  }
  EXPECT_EQ(Bot::PickWeapon({}, rifle, ""), nullptr) << "nothing offered";
}

TEST(BotAim, TheSnipersDragIsAShareOfTheErrorThatNeverOvershootsAndIsCappedPerFrame) {
  // A small error, a large one along a single axis and a large diagonal one. The last two exceed
  // the limit of 60, which holds for each axis separately, so a diagonal drag may be longer than
  // 60 overall.
  for (const engine::Vec2 error : {engine::Vec2(10, -4), engine::Vec2(300, 0), engine::Vec2(-900, 900)}) {
    const engine::Vec2 drag = Bot::SniperDrag(error);
    EXPECT_LT(glm::length(drag), glm::length(error)) << "it never swings past the enemy";
    EXPECT_GT(glm::dot(drag, error), 0.f) << "it moves towards the enemy";
    EXPECT_LE(std::abs(drag.x), 60.f);
    EXPECT_LE(std::abs(drag.y), 60.f);
  }
  // Checked apart from the loop, whose strict comparisons cannot hold for a zero error.
  EXPECT_EQ(Bot::SniperDrag(engine::Vec2(0)), engine::Vec2(0));
}

TEST(BotAim, TheStickDeflectsTowardsTheAimWithinItsReach) {
  const engine::Vec2 dest(500, 800);
  // Deflection depends on the offset from the second argument: 20 to the right gives a positive x
  // and no y.
  const engine::Vec2 nearAim = dest + engine::Vec2(20, 0);
  EXPECT_GT(Bot::StickDeflection(nearAim, dest).x, 0.f);
  EXPECT_FLOAT_EQ(Bot::StickDeflection(nearAim, dest).y, 0.f);
  // The offset is about 2828 long and must be cut to 160 in length, not per axis, while both signs
  // survive.
  const engine::Vec2 far = Bot::StickDeflection(dest + engine::Vec2(-2000, 2000), dest);
  EXPECT_NEAR(glm::length(far), 160.f, 1e-3f) << "the stick's full deflection, no further";
  EXPECT_LT(far.x, 0.f);
  EXPECT_GT(far.y, 0.f);
}

}  // namespace

namespace {

TEST(BotSkill, NamesItsSkillsAndItsDiceAreTheSameForASeed) {
  Game::Bot::Skill s;
  // ByName reports through its result whether the name is known and fills the second argument,
  // which the next line reads.
  EXPECT_TRUE(Game::Bot::Skill::ByName("novice", s));
  EXPECT_GT(s.reactionSeconds, Game::Bot::Skill::Average().reactionSeconds);
  EXPECT_FALSE(Game::Bot::Skill::ByName("godlike", s));
  Game::Bot::Dice a(7), b(7);
  // Each draw advances the dice, so equal seeds give equal results only while both sides make the
  // same calls in the same order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.InDisc(10), b.InDisc(10));
  Game::Bot::Dice c(3);
  // The argument is a radius: the offset's length is limited, not each coordinate.
  for (int i = 0; i < 50; ++i) EXPECT_LE(glm::length(c.InDisc(10)), 10.f);
  EXPECT_EQ(c.InDisc(0), engine::Vec2(0)) << "no error: nothing drawn";
  EXPECT_FALSE(c.Chance(0));
}

TEST(BotBalance, AnExpertRunOfTheFirstLevelIsWonAndCountedAndTheTableSaysSo) {
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  // Types have to be registered before Finalize, and both come before the level's content is
  // loaded.
  engine::reflect::Registry::Get().Finalize();
  const auto content = engine::AssetDatabase::ContentRootFromEnvironment();
  // Stops before the long run if the content folder does not hold the levels.
  ASSERT_GE(Game::Bot::CountLevels(content), 3);
  // Plays the whole level at once and returns its totals. Levels count from 0 here, but the tables
  // below print this one as 1.
  const Game::Bot::LevelRun run = Game::Bot::PlayLevel(content, 0, Game::Bot::Skill::Expert(), 1);
  EXPECT_TRUE(run.won) << Game::Bot::FormatRun(run);
  EXPECT_EQ(run.level, "Level1");
  EXPECT_EQ(run.kills, 5);
  // A lower bound only, because shots may miss: five kills need at least five.
  EXPECT_GE(run.shots, 5);
  EXPECT_GT(run.money, 0);
  EXPECT_GT(run.seconds, 5.f);
  const std::string table = Game::Bot::BalanceMarkdown({run});
  // The second column is wins out of runs, so the single won run reads 1/1.
  EXPECT_NE(table.find("| 1 Level1 | 1/1 |"), std::string::npos) << table;
  EXPECT_NE(Game::Bot::BalanceCsv({run}).find("1,Level1,expert,1,1,"), std::string::npos);
}

}  // namespace
