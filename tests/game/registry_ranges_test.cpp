// Every number the content can set declares the values it may take, so a level
// author's typo is refused by the loader instead of playing wrong; and the type
// listing tools build on gives those ranges with each field's default.
#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/describe.h"
#include "engine/reflect/type.h"
#include "game/game.h"

namespace {

using engine::reflect::Registry;

// The tests here get the registry through this function, so none depends on another having run
// first. It registers and finalizes on each call, and returns the one shared registry.
const Registry& GameRegistry() {
  Registry& r = Registry::Get();
  Game::RegisterGameTypes(r);
  r.Finalize();
  return r;
}

// Offenders are gathered into one string, so a single run names them all, with kind and default.
TEST(RegistryRanges, EveryNumberDeclaresItsRange) {
  std::string missing;
  for (const auto& t : engine::reflect::Describe(GameRegistry()))
    for (const auto& f : t.fields)
      if (f.isNumber && !f.ranged)
        missing += "\n  " + t.name + "." + f.name + " (" + f.kind + ", default " + f.defaultValue + ")";
  EXPECT_TRUE(missing.empty()) << "numbers without a declared range (.Range or .AnyFinite):" << missing;
}

TEST(RegistryRanges, EveryDefaultIsInsideItsOwnRange) {
  std::string wrong;
  for (const auto& t : engine::reflect::Describe(GameRegistry()))
    for (const auto& f : t.fields) {
      // A list's default is text such as '[]' and an empty default has no digits; std::stod would
      // throw on either.
      if (!f.isNumber || f.kind == "list" || f.defaultValue.empty()) continue;
      double v = std::stod(f.defaultValue);
      // Both ends belong to the range, so a default equal to its minimum or maximum passes.
      if (v < f.min || v > f.max)
        wrong += "\n  " + t.name + "." + f.name + " = " + f.defaultValue + ", outside " + std::to_string(f.min) + ".." +
                 std::to_string(f.max);
    }
  EXPECT_TRUE(wrong.empty()) << wrong;
}

TEST(RegistryRanges, TheListingGivesKindsDefaultsRangesAndReferences) {
  const auto types = engine::reflect::Describe(GameRegistry());
  // The pointer returned points into `types`, which must outlive it; null means no such type or
  // field.
  auto field = [&](const std::string& type, const std::string& name) -> const engine::reflect::FieldDescription* {
    for (const auto& t : types)
      if (t.name == type)
        for (const auto& f : t.fields)
          if (f.name == name) return &f;
    return nullptr;
  };
  const auto* power = field("WeaponData", "power");
  ASSERT_TRUE(power);
  EXPECT_EQ(power->kind, "int");
  EXPECT_TRUE(power->ranged);
  EXPECT_GE(power->min, 0);
  const auto* projectile = field("WeaponWithProjectileData", "projectileTemplate");
  ASSERT_TRUE(projectile);
  EXPECT_EQ(projectile->holds, "Projectile");
  EXPECT_EQ(projectile->defaultValue, "null");
  const auto* weapons = field("GameParams", "playerWeapons");
  ASSERT_TRUE(weapons);
  // The default is an empty list but the minimum is one, so the default alone does not meet the
  // minimum.
  EXPECT_EQ(weapons->minCount, 1u);
  EXPECT_EQ(weapons->defaultValue, "[]");
}

}  // namespace
