// The generated characters: every skin loads whole, its ragdoll is what FindBodies
// finds, it falls in one piece; clips call their events once per pass; bad skins,
// joints and clips are refused with the file and the field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/animation/animator.h"
#include "engine/animation/ik.h"
#include "engine/animation/register.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/type.h"
#include "engine/render/render_types.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/foundation/ragdoll/animation_events.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/game.h"

namespace {

using namespace engine;
using Game::Ragdoll;

// Loads the real character templates, instantiates them into a scene and steps animation and
// physics together to see how they behave. Spawn turns a template path into a live node and Steps
// moves time on; the tests then set animator triggers, switch the ragdoll on or off and read back
// bone positions or event counts. A second fixture builds on this one, writes small faulty
// templates to a temporary folder and checks the load errors they give. Game types must be
// registered and finalised before a template is loaded, which the suite set-up does.
class Skins : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The skins carry the enemies' behaviours and weapons, so every game type is known.
    auto& r = reflect::Registry::Get();
    Game::RegisterGameTypes(r);
    std::string error;
    ASSERT_TRUE(r.Finalize(&error)) << error;
  }
  // Each load error becomes a test failure, and a template that can't be loaded gives null, so
  // callers assert on the result before using it. The node is moved to its place only after it has
  // been instantiated.
  Node* Spawn(const std::string& path, Vec3 at = Vec3(0)) {
    std::vector<LoadError> errors;
    Template* t = db.LoadTemplate(path, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (!t) return nullptr;
    InstantiateDef def;
    def.scene = scene;
    Node* n = Instantiate(*t, def);
    if (n) n->SetPosition(at);
    return n;
  }
  // A frame is a fixed 0.02 s, so 50 steps make one second.
  void Steps(int n) { engine.StepFrames(n, 0.02f); }

  // The order of these members matters: the scene is made by the engine, so it comes after it, and
  // the database, declared first, is destroyed last and outlives the nodes made from its
  // templates.
  AssetDatabase db{AssetDatabase::ContentRootFromEnvironment()};
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("skins");
};

// Both lists are spliced into template paths, such as RifleSkin_Desert, so 3 kinds and 3 themes
// give 9 skins.
const char* kKinds[] = {"Rifle", "Thrower", "CloseCombat"};
const char* kThemes[] = {"Desert", "Snow", "Night"};

TEST_F(Skins, EverySkinHasElevenBonesAndTheRagdollFindBodiesFinds) {
  for (const char* kind : kKinds)
    for (const char* theme : kThemes) {
      std::string path = std::string("templates/skins/") + kind + "Skin_" + theme + ".template.json";
      SCOPED_TRACE(path);
      Node* skin = Spawn(path);
      ASSERT_NE(skin, nullptr);
      auto* ragdoll = skin->GetComponent<Ragdoll>();
      ASSERT_NE(ragdoll, nullptr);
      ASSERT_EQ(ragdoll->parts.size(), 11u);
      EXPECT_FALSE(ragdoll->IsEnabled()) << "animated as authored";
      // A copy, because FindBodies works on the ragdoll's own list. Comparing by index afterwards
      // demands the same bones in the same order as authored, not just the same set.
      std::vector<Game::RagdollPart> stored = ragdoll->parts;
      ragdoll->FindBodies();
      ASSERT_EQ(ragdoll->parts.size(), stored.size());
      for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(ragdoll->parts[i].body.Get(), stored[i].body.Get()) << i;
        EXPECT_EQ(ragdoll->parts[i].collider.Get(), stored[i].collider.Get()) << i;
      }
      EXPECT_EQ(ragdoll->parts[0].body->GetNode()->Name(), "pelvis");
      engine.Destroy(skin);
    }
}

TEST_F(Skins, AnAnimatedSkinKnockedIntoItsRagdollFallsInOnePieceAndKeepsItsPoseAtTheSwitch) {
  Node* floor = scene->CreateNode("floor");
  // The box is 1 high and centred at -0.5, which puts its top face at y = 0. The height checks
  // below rely on that.
  floor->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Node* skin = Spawn(std::string("templates/skins/") + kind + "Skin_Desert.template.json", {0, 1.5f, 0});
    ASSERT_NE(skin, nullptr);
    auto* ragdoll = skin->GetComponent<Ragdoll>();
    skin->GetComponent<Animator>()->SetFloat("ForwardSpeed", 1);
    Steps(37);  // walking, off the ground: it will drop 1.5 m
    // Where the animation has put each bone just before the switch. One frame after Enable each
    // must be within 2 cm of it; a body dropping from rest under normal gravity moves less than 1
    // cm in 0.02 s, so a larger gap means the bone jumped.
    std::vector<Vec3> pose;
    for (auto& p : ragdoll->parts) pose.push_back(p.body->GetNode()->Position());
    ragdoll->Enable();
    Steps(1);
    for (size_t i = 0; i < pose.size(); ++i)
      EXPECT_LT(glm::length(ragdoll->parts[i].body->GetNode()->Position() - pose[i]), 0.02f)
          << ragdoll->parts[i].body->GetNode()->Name() << " stays where the animation left it";
    ragdoll->AddImpulse(skin->Position() + Vec3(0, 1.2f, 0), {0, 2, -12});
    // 150 steps of 0.02 s are the 3 s named below. Checking at each step, not just at the end,
    // shows when a simulation that blows up first went wrong.
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      for (auto& p : ragdoll->parts) {
        Vec3 at = p.body->GetNode()->Position();
        // One test covers all three coordinates: a NaN or an infinity in any of them leaves the
        // sum not finite.
        ASSERT_TRUE(std::isfinite(at.x + at.y + at.z)) << "step " << i;
      }
    }
    // The largest gap over all joints decides. Parts whose node has no joint are skipped, and each
    // joint found must still be in the physics world, since a dropped one would let its limb come
    // loose.
    float widest = 0;
    for (auto& p : ragdoll->parts)
      if (auto* j = p.body->GetNode()->GetComponent<Joint>()) {
        EXPECT_TRUE(j->IsInWorld());
        widest = std::max(widest, j->AnchorGap());
      }
    EXPECT_LT(widest, 0.02f) << "no joint open wider than 2 cm after 3 s";
    EXPECT_LT(ragdoll->Root()->GetNode()->Position().y, 0.6f) << "it lies on the floor";
    engine.Destroy(skin);
    Steps(1);
  }
}

// Plain int members, so that a test case can name the one it expects to change through a pointer
// to member.
struct Counter {
  int hit = 0, fire = 0, throws = 0, over = 0, attack = 0;
};

TEST_F(Skins, ClipEventsArriveOncePerPassOnTheRealSkins) {
  struct Case {
    const char* kind;
    const char* trigger;
    int Counter::*count;
    int Counter::*second;  // a second event of the same clip, or null
  } cases[] = {{"Rifle", "Fire", &Counter::fire, nullptr},
               {"Thrower", "Throw", &Counter::throws, &Counter::over},
               {"CloseCombat", "Attack", &Counter::attack, nullptr},
               {"Rifle", "Hit", &Counter::hit, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.trigger);
    Node* skin = Spawn(std::string("templates/skins/") + c.kind + "Skin_Snow.template.json");
    ASSERT_NE(skin, nullptr);
    auto* events = skin->GetComponent<Game::EnemyAnimatorEvents>();
    auto* animator = skin->GetComponent<Animator>();
    // The listeners below write to this counter by reference, so the skin is destroyed, and a
    // frame stepped, before the counter goes out of scope at the end of the loop body.
    Counter n;
    events->Hit.AddListener([&] { ++n.hit; });
    events->Fire.AddListener([&] { ++n.fire; });
    events->Throw.AddListener([&] { ++n.throws; });
    events->ThrowOver.AddListener([&] { ++n.over; });
    events->AttackHit.AddListener([&] { ++n.attack; });
    for (int pass = 1; pass <= 3; ++pass) {
      // The attack is set off in two stages: the charge gets five frames to take hold before its
      // Attack trigger. In the other cases those frames just pass.
      if (std::string(c.trigger) == "Attack") animator->SetTrigger("ChargeAttack");
      Steps(5);
      animator->SetTrigger(c.trigger);
      Steps(60);  // the clip runs out and the skin is back where it started
      // The counter is not cleared between passes, so after pass 2 it must be exactly 2: a missed
      // event leaves it at 1, and one raised twice in a clip takes it past 2.
      EXPECT_EQ(n.*c.count, pass);
      if (c.second) { EXPECT_EQ(n.*c.second, pass); }
    }
    engine.Destroy(skin);
    Steps(1);
  }
}

TEST_F(Skins, TheHandsRelayTheSwitchAndTheThrowOncePerPass) {
  Node* hands = Spawn("templates/hands/Hands.template.json");
  ASSERT_NE(hands, nullptr);
  auto* events = hands->GetComponent<Game::PlayerAnimationEvents>();
  auto* animator = hands->GetComponent<Animator>();
  std::vector<bool> switching;
  int thrown = 0, over = 0;
  events->onSwitchingWeapon.AddListener([&](const bool& on) { switching.push_back(on); });
  events->onThrow.AddListener([&] { ++thrown; });
  events->onThrowOver.AddListener([&] { ++over; });
  animator->SetTrigger("EquipKnife");
  Steps(40);
  EXPECT_EQ(switching, (std::vector<bool>{true, false})) << "begin, then finish";
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("HoldKnife"));
  // Two throws in a row show that the hands come back to a state from which the same trigger works
  // again, with one throw and one end of throw for each pass.
  for (int pass = 1; pass <= 2; ++pass) {
    animator->SetTrigger("ThrowKnife");
    Steps(40);
    EXPECT_EQ(thrown, pass);
    EXPECT_EQ(over, pass);
  }
  animator->SetTrigger("EquipSniper");
  Steps(40);
  // The second switch adds its own begin and finish to the first two entries. The throws in
  // between must add none.
  EXPECT_EQ(switching.size(), 4u);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("HoldSniperRifle"));
}

TEST_F(Skins, TheRiflemanAimsItsRifleAtItsTargetAndItsRagdollPausesTheSolvers) {
  Node* skin = Spawn("templates/skins/RifleSkin_Desert.template.json");
  ASSERT_NE(skin, nullptr);
  Node* target = scene->CreateNode("target");
  target->SetPosition({-6, 2.5f, 5});  // off to the left and up
  auto* aim = skin->GetComponent<AimIK>();
  aim->target = target;
  // Full weight, so the aim is not blended with the animated pose and can be held to a tight
  // limit.
  aim->positionWeight = 1;
  Steps(20);
  Node* muzzle = skin->Find("Muzzle");
  ASSERT_NE(muzzle, nullptr);
  // Both vectors have unit length, so their dot product is the cosine of the angle between them;
  // above 0.99 means the muzzle is less than about 8 degrees off.
  Vec3 want = glm::normalize(target->Position() - muzzle->Position());
  EXPECT_GT(glm::dot(muzzle->Forward(), want), 0.99f) << "the muzzle points at the target";
  auto* limb = skin->GetComponent<LimbIK>();
  Node* grip = skin->Find("ForeGrip");
  EXPECT_LT(glm::length(skin->Find("handL")->Position() - grip->Position()), 0.03f) << "the left hand on the rifle";
  auto* ragdoll = skin->GetComponent<Ragdoll>();
  // Enabling the ragdoll must switch both solvers off, or they would go on posing bones that
  // physics now moves. Disabling it has to bring them back.
  ragdoll->Enable();
  EXPECT_FALSE(aim->Enabled());
  EXPECT_FALSE(limb->Enabled());
  ragdoll->Disable();
  EXPECT_TRUE(aim->Enabled());
  EXPECT_TRUE(limb->Enabled());
}

// Bad content written to a folder of its own, loaded as the game would.
class BadSkins : public Skins {
 protected:
  // Leftovers of an earlier run go first. Both subfolders are made here because opening a file for
  // writing creates no folders.
  BadSkins() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "animation");
  }
  ~BadSkins() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Uses a new database for each call, so a file rewritten under the same name is not answered
  // from an earlier load. It also expects that a refused template gives null, and returns the
  // errors as text.
  std::vector<std::string> Load(const std::string& rel) {
    AssetDatabase bad(dir);
    std::vector<LoadError> errors;
    Template* t = bad.LoadTemplate(rel, &errors);
    EXPECT_EQ(t, nullptr) << "nothing half-built";
    std::vector<std::string> out;
    for (auto& e : errors) out.push_back(e.ToString());
    return out;
  }
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_bad_skins_" + std::to_string(::getpid()));
};

// A printf format with four slots: the root's components, extras after the pelvis collider, the
// spine's collider and the spine's joint. The last three follow an existing list entry, so their
// text must start with a comma; the first must not.
const char* kTwoBones = R"({"nodes": [{"id": "skin", "components": [%s], "children": [
  {"id": "pelvis", "name": "pelvis", "components": [
     {"type": "Rigidbody", "id": "pb"}, {"type": "SphereCollider", "id": "pc"}%s],
   "children": [{"id": "spine", "name": "spine", "components": [
     {"type": "Rigidbody", "id": "sb"}%s%s]}]}]}]})";

std::string Skin(const char* root, const char* pelvis, const char* spineCollider, const char* spineJoint) {
  // snprintf cuts off whatever doesn't fit, so a filled-in skin must stay under 2048 characters or
  // the JSON ends early and fails for the wrong reason.
  char buf[2048];
  std::snprintf(buf, sizeof buf, kTwoBones, root, pelvis, spineCollider, spineJoint);
  return buf;
}

TEST_F(BadSkins, AreRefusedWithTheFileAndTheField) {
  // The expected paths index into the JSON: /nodes/0/children/0/children/0 is the skin, then the
  // pelvis, then the spine. Its joint is components/1, right after the Rigidbody, because these
  // cases leave the spine's collider slot empty.
  struct Case {
    const char* what;
    std::string file;
    const char* expected;
  } cases[] = {
      {"joint without its connected body", Skin("", "", "", R"(, {"type": "Joint", "connectedBody": null})"),
       "templates/t.template.json: /nodes/0/children/0/children/0/components/1/connectedBody: the connected body is "
       "missing"},
      {"joint on its connected body's node", Skin("", "", "", R"(, {"type": "Joint", "connectedBody": "@sb"})"),
       "templates/t.template.json: /nodes/0/children/0/children/0/components/1/connectedBody: the connected body is on "
       "the joint's own node"},
      {"joint with no body of its own", Skin(R"({"type": "Joint", "connectedBody": "@sb"})", "", "", ""),
       "templates/t.template.json: /nodes/0/components/0: a joint needs a Rigidbody on its own node"},
      {"ragdoll naming a bone without a collider",
       Skin(R"({"type": "Ragdoll", "parts": [{"body": "@pb", "collider": "@pc"}, {"body": "@sb", "collider": null}]})",
            "", "", ""),
       "templates/t.template.json: /nodes/0/components/0/parts/1/collider: the part has no collider"},
      {"ragdoll naming a bone the skin lacks",
       Skin(
           R"({"type": "Ragdoll", "parts": [{"body": "@pb", "collider": "@pc"}, {"body": "@arm", "collider": "@pc"}]})",
           "", "", ""),
       "templates/t.template.json: /nodes/0/components/0/parts/1/body: no node or component with id 'arm'"},
      {"clip naming a bone the skin lacks",
       Skin(R"({"type": "Animator", "controller": "animation/c.json"}, {"type": "EnemyAnimatorEvents"})", "", "", ""),
       "templates/t.template.json: /nodes/0/components/0/controller: 'animation/bone.json' tracks/1/path: no bone "
       "'pelvis/tail' below"},
      {"clip naming an event no component has",
       Skin(R"({"type": "Animator", "controller": "animation/c.json"}, {"type": "EnemyAnimatorEvents"})", "", "", ""),
       "templates/t.template.json: /nodes/0/components/0/controller: 'animation/event.json' events/0/method: no "
       "component on"},
  };
  // The first track names a bone that the two-bone skin has, the second one it lacks, so the error
  // must point to tracks/1.
  Write("animation/bone.json", R"({"type": "AnimationClip", "tracks": [
      {"path": "pelvis/spine", "rotation": [{"time": 0, "value": [0, 0, 0]}]},
      {"path": "pelvis/tail", "rotation": [{"time": 0, "value": [0, 0, 0]}]}]})");
  Write("animation/event.json", R"({"type": "AnimationClip", "length": 1,
      "events": [{"time": 0.5, "method": "OnFier"}, {"time": 0.6, "method": "OnFire"}]})");
  // The controller uses both faulty clips, so the two Animator cases load the same skin and each
  // looks for its own message.
  Write("animation/c.json", R"({"type": "AnimatorController", "layers": [{"states": [
      {"name": "A", "clip": "animation/bone.json"}, {"name": "B", "clip": "animation/event.json"}]}]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("templates/t.template.json", c.file);
    std::vector<std::string> errors = Load("templates/t.template.json");
    bool found = false;
    // One matching error is enough, and it is matched as part of the text, since a skin can give
    // several and an expected text may stop before the message ends.
    for (auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected: " << c.expected << "\n got: " << testing::PrintToString(errors);
  }
}

}  // namespace
