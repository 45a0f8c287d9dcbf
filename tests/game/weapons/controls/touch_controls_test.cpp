// The weapons' touch controls driven as a finger drives them: touches injected through the
// input layer reach the screen surface, its shared values reach the controls, the touch
// detector and the camera rig. The sniper zooms on touch, clamps its aim, fires once on
// release and leaves the zoom after its delay; the tap rifle fires at its rate while the
// finger rests on a damageable; the detector's held/released order; the zoom's durations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/damage/damageable_input_detector.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/foundation/pooling/pooling.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/controls/rifle_controls.h"
#include "game/weapons/controls/sniper_controls.h"
#include "game/weapons/controls/ui_screen_input.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

constexpr float kTouchDt = 1.f / 65.f;
constexpr int kFinger = 3;

class TouchControlsTest : public gametest::DamageRig {
 protected:
  TouchControlsTest() { engine::GetScreen(*engine).SetSize(1080, 1920); }

  // Shared values, as the content's data files hold them.
  Data::BoolScriptableData* touching = MakeAsset<Data::BoolScriptableData>("isTouchingScreen");
  Data::Vector2ScriptableData* touchPosition = MakeAsset<Data::Vector2ScriptableData>("touchedScreenPosition");
  Data::Vector2ScriptableData* dragDelta = MakeAsset<Data::Vector2ScriptableData>("screenDragDelta");
  Data::Vector2ScriptableEvent* onDrag = MakeAsset<Data::Vector2ScriptableEvent>("onScreenDrag");
  Data::BoolScriptableData* sniping = MakeAsset<Data::BoolScriptableData>("isSniping");
  Data::Vector2ScriptableData* reticle = MakeAsset<Data::Vector2ScriptableData>("reticleScreenPosition");
  Data::Vector3ScriptableData* aimTarget = MakeAsset<Data::Vector3ScriptableData>("aimTargetPosition");
  Data::NodeScriptableData* playerTransform = MakeAsset<Data::NodeScriptableData>("playerTransform");
  Data::NodeScriptableData* lookAt = MakeAsset<Data::NodeScriptableData>("playerLookAtTransform");
  Data::NodeScriptableData* sniperAimTransform = MakeAsset<Data::NodeScriptableData>("sniperAimTransform");
  Data::FloatScriptableData* eyes = MakeAsset<Data::FloatScriptableData>("playerEyesLevel");
  Data::RayCastHitScriptableData* hit = MakeAsset<Data::RayCastHitScriptableData>("damageableHit");
  DamageableScriptableEvent* held = MakeAsset<DamageableScriptableEvent>("onDamageableHeld");
  DamageableScriptableEvent* released = MakeAsset<DamageableScriptableEvent>("onDamageableReleased");
  WeaponType* sniperType = MakeAsset<WeaponType>("SniperRifle");
  WeaponType* rifleType = MakeAsset<WeaponType>("TapRifle");
  WeaponScriptableEvent* fired = MakeAsset<WeaponScriptableEvent>("onWeaponFire");
  CameraShakeDataScriptableEvent* shakes = MakeAsset<CameraShakeDataScriptableEvent>("onCameraShake");

  engine::Node* player = nullptr;  // the camera node of the player, at the origin looking down +z
  engine::Node* lookAtNode = nullptr;
  engine::Camera* camera = nullptr;
  engine::VirtualCamera* rig = nullptr;
  FPVCamera* fpv = nullptr;
  DamageableInputDetector* detector = nullptr;
  std::vector<std::string> detectorLog;

  void SetUp() override {
    DamageRig::SetUp();
    eyes->SetValue(1.5f);
    player = level->CreateNode("PlayerEyes");
    lookAtNode = level->CreateNode("LookAt");
    lookAtNode->SetPosition({0, 1.5f, 10});
    playerTransform->SetValue(engine::Handle<engine::Node>(player));
    lookAt->SetValue(engine::Handle<engine::Node>(lookAtNode));

    engine::Node* camNode = level->CreateNode("Main Camera");
    camNode->SetActive(false);
    camNode->SetTag(engine::Camera::kMainCameraTag);
    camera = camNode->AddComponent<engine::Camera>();
    rig = camNode->AddComponent<engine::VirtualCamera>();
    rig->follow = engine::Handle<engine::Node>(player);
    rig->body.shoulderOffset = Vec3(0);
    rig->body.verticalArmLength = 0;
    rig->body.cameraDistance = 0;
    rig->lens.fieldOfView = 90;
    fpv = camNode->AddComponent<FPVCamera>();
    fpv->cam = engine::Handle<engine::VirtualCamera>(rig);
    fpv->eyesLevel = eyes;
    fpv->playerLookAtTransform = lookAt;
    fpv->onCameraShake = shakes;
    Listen<Data::BoolScriptableDataListener>(camNode, sniping, [this](bool s) { fpv->OnIsSnipingChanged(s); });
    camNode->SetActive(true);

    // The full-screen surface the finger lands on.
    engine::Node* canvasNode = level->CreateNode("Canvas");
    canvasNode->AddComponent<engine::Canvas>();
    canvasNode->AddComponent<engine::RectTransform>();
    engine::Node* surface = canvasNode->CreateChild("ScreenInput");
    surface->SetActive(false);
    auto* rt = surface->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    surface->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0);
    auto* input = surface->AddComponent<UI::UIScreenInput>();
    input->isTouchingScreen = touching;
    input->touchedScreenPosition = touchPosition;
    input->screenDragDelta = dragDelta;
    input->onScreenDrag = onDrag;
    detector = surface->AddComponent<DamageableInputDetector>();
    detector->onDamageableHeld = held;
    detector->onDamageableReleased = released;
    detector->damageableHit = hit;
    Listen<Data::Vector2ScriptableDataListener>(surface, touchPosition,
                                                [this](Vec2 p) { detector->OnTouchedScreenPositionChanged(p); });
    Listen<Data::BoolScriptableDataListener>(surface, touching, [this](bool t) { detector->OnScreenTouched(t); });
    surface->SetActive(true);
    held->AddOnInvoked(Data::Callback<Damageable* const&>::Function(
        [](void* c, Damageable* const& d) {
          static_cast<TouchControlsTest*>(c)->detectorLog.push_back("held " + (d ? d->GetNode()->Name() : "none"));
        },
        this));
    released->AddOnInvoked(Data::Callback<Damageable* const&>::Function(
        [](void* c, Damageable* const& d) {
          static_cast<TouchControlsTest*>(c)->detectorLog.push_back("released " + (d ? d->GetNode()->Name() : "none"));
        },
        this));
  }

  template <class L, class D, class F>
  void Listen(engine::Node* node, D* data, F fn) {
    auto* l = node->AddComponent<L>();
    l->m_data = data;
    l->OnChanged.AddListener(std::move(fn));
  }

  // A ranged weapon with one spawn node under the camera's view.
  template <class W>
  W* MakeWeapon(engine::Node* node, WeaponType* type, float fireRate, bool projectile) {
    auto* w = node->AddComponent<W>();
    w->weaponType = type;
    w->onWeaponFire = fired;
    w->data.power = 3;
    w->data.fireRate = fireRate;
    w->data.useProjectile = projectile;
    w->data.raycastRange = 100;
    engine::Node* spawn = node->CreateChild("Muzzle");
    spawn->SetLocalPosition({0.2f, 1.3f, 0.5f});
    w->bulletSpawns.emplace_back(spawn);
    return w;
  }

  // A damageable box of `life` standing `distance` ahead, its centre at eye height.
  Damageable* Enemy(const std::string& name, Vec3 at, int32_t life = 3) {
    Damageable* d = MakeDamageable(life, nullptr, false, name);
    d->GetNode()->SetPosition(at);
    d->GetNode()->AddComponent<engine::BoxCollider>()->size = {1, 2, 1};
    return d;
  }

  Vec2 OnScreen(Vec3 world) const { return Vec2(camera->WorldToScreenPoint(world)); }
  void Finger(TouchPhase phase, Vec2 at) { engine::GetInput(*engine).InjectTouch(kFinger, phase, at); }
  void Frames(int n = 1) { engine->StepFrames(n, kTouchDt); }
  Vec2 Centre() const { return Vec2(540, 960); }
};

// --- sniper ---

class SniperControlsTest : public TouchControlsTest {
 protected:
  SniperWeapon* weapon = nullptr;
  SniperControls* controls = nullptr;
  engine::Node* aim = nullptr;

  void SetUp() override {
    TouchControlsTest::SetUp();
    engine::Node* w = level->CreateNode("Sniper");
    w->SetActive(false);
    weapon = MakeWeapon<SniperWeapon>(w, sniperType, 1.2f, false);
    aim = level->CreateNode("SniperAim");  // outside the camera: the view turns towards it
    engine::Node* c = w->CreateChild("Controls");
    controls = c->AddComponent<SniperControls>();
    controls->reticleScreenPosition = reticle;
    controls->screenDragDelta = dragDelta;
    controls->isTouchingScreen = touching;
    controls->isSniping = sniping;
    controls->playerTransform = playerTransform;
    controls->eyesLevel = eyes;
    controls->sniperAimTransform = sniperAimTransform;
    controls->playerLookAtTransform = lookAt;
    controls->weapon = engine::Handle<SniperWeapon>(weapon);
    controls->sniperAim = engine::Handle<engine::Node>(aim);
    Listen<Data::BoolScriptableDataListener>(c, touching, [this](bool t) { controls->OnIsTouchingScreenChanged(t); });
    w->SetActive(true);
    weapon->Initialize();
    Frames(2);
  }
};

TEST_F(SniperControlsTest, TouchZoomsReleaseFiresOnceThroughTheReticleAndTheZoomEndsAfterTheDelay) {
  Damageable* target = Enemy("Target", {0, 1.5f, 8});
  EXPECT_EQ(sniperAimTransform->Value().Get(), aim);
  EXPECT_FALSE(sniping->Value());
  // The aim point rests straight ahead of the eyes, its reticle in the middle of the screen.
  EXPECT_NEAR(aim->Position().z, 10.f, 1e-3f);
  EXPECT_NEAR(reticle->Value().x, 540.f, 1.f);

  Frames(80);  // past the fire rate
  Finger(TouchPhase::Began, {300, 700});
  Frames(1);
  EXPECT_TRUE(sniping->Value());
  EXPECT_EQ(lookAt->Value().Get(), aim);     // the view looks where the sniper aims
  EXPECT_DOUBLE_EQ(controls->_yAngle, 0.0);  // the first touch frame moved nothing
  Frames(3);
  EXPECT_LT(rig->lens.fieldOfView, 90.f);  // zooming in

  // A touch that begins and ends without movement fires along the camera ray through the reticle.
  Finger(TouchPhase::Ended, {300, 700});
  Frames(1);
  EXPECT_TRUE(target->IsDead());
  EXPECT_TRUE(sniping->Value());  // still zoomed just after the shot
  Frames(static_cast<int>(0.5f / kTouchDt) + 2);
  EXPECT_FALSE(sniping->Value());
  EXPECT_EQ(lookAt->Value().Get(), lookAtNode);  // the player's look-at point is back
}

TEST_F(SniperControlsTest, DragTurnsTheAimAndStopsAtTheClampsEitherWay) {
  struct Case {
    Vec2 drag;
    float yaw, pitch;
  };
  // 30 px of drag per frame at 30 degrees per pixel-second turn far past either limit.
  for (const Case& c :
       {Case{{300, 0}, 80, 0}, Case{{-300, 0}, -80, 0}, Case{{0, 300}, 0, -60}, Case{{0, -300}, 0, 60}}) {
    Finger(TouchPhase::Began, Centre());
    Frames(1);
    Vec2 at = Centre();
    for (int i = 0; i < 20; ++i) {
      at += c.drag / 20.f;
      Finger(TouchPhase::Moved, at);
      Frames(1);
      Finger(TouchPhase::Moved, at);
    }
    EXPECT_FLOAT_EQ(controls->_yAngle, c.yaw) << c.drag.x << "," << c.drag.y;
    EXPECT_FLOAT_EQ(controls->_xAngle, c.pitch) << c.drag.x << "," << c.drag.y;
    // The aim point stays on its circle around the eyes, turned by the clamped angles.
    const Vec3 offset = aim->Position() - Vec3(0, 1.5f, 0);
    EXPECT_NEAR(glm::length(offset), 10.f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::atan2(offset.x, offset.z)), c.yaw, 0.05f);
    Finger(TouchPhase::Ended, at);
    Frames(60);  // zoom out; the angles rest at zero again
    EXPECT_FALSE(sniping->Value());
    EXPECT_FLOAT_EQ(controls->_yAngle, 0.f);
  }
}

TEST_F(SniperControlsTest, ADragTurnsTheZoomedViewByItsShareOfTheWideOne) {
  // The same small drag, once as the zoom begins and once when it has arrived: the zoomed
  // turn is smaller by the ratio of the fields of view, so the enemy moves as far on screen.
  auto turnOf = [&](int framesBefore) {
    Finger(TouchPhase::Began, Centre());
    Frames(framesBefore);
    const float before = controls->_yAngle;
    const float fov = fpv->FieldOfView();
    Finger(TouchPhase::Moved, Centre() + Vec2(6, 0));
    Frames(1);
    const float turn = controls->_yAngle - before;
    Finger(TouchPhase::Ended, Centre() + Vec2(6, 0));
    Frames(60);
    return std::pair{turn, fov};
  };
  const auto [wide, wideFov] = turnOf(1);
  const auto [zoomed, zoomedFov] = turnOf(60);
  ASSERT_GT(wide, 0.f);
  ASSERT_LT(zoomedFov, wideFov);
  EXPECT_NEAR(zoomed / wide, zoomedFov / wideFov, 0.05f);
}

TEST_F(SniperControlsTest, ADragTurnsAsFarAtAnyFrameRate) {
  // The same 12-pixel drag, once at the game's 65 frames a second and once at a slow phone's 25.
  auto turnOf = [&](float dt) {
    Finger(TouchPhase::Began, Centre());
    engine->StepFrames(int(2.5f / dt), dt);  // the zoom has arrived
    const float before = controls->_yAngle;
    Finger(TouchPhase::Moved, Centre() + Vec2(12, 0));
    engine->StepFrames(1, dt);
    const float turn = controls->_yAngle - before;
    Finger(TouchPhase::Ended, Centre() + Vec2(12, 0));
    engine->StepFrames(int(2.f / dt), dt);
    return turn;
  };
  const float fast = turnOf(1.f / 65), slow = turnOf(1.f / 25);
  ASSERT_GT(fast, 0.f);
  EXPECT_NEAR(slow / fast, 1.f, 0.02f);
}

TEST_F(SniperControlsTest, AReleaseBeforeTheFireRateFiresNothingAndTheZoomStillEnds) {
  Damageable* target = Enemy("Target", {0, 1.5f, 8});
  Frames(80);
  Finger(TouchPhase::Began, Centre());
  Frames(2);
  Finger(TouchPhase::Ended, Centre());
  Frames(2);
  ASSERT_TRUE(target->IsDead());
  Damageable* second = Enemy("Second", {0, 1.5f, 8});
  Finger(TouchPhase::Began, Centre());  // again within the fire rate
  Frames(2);
  Finger(TouchPhase::Ended, Centre());
  Frames(2);
  EXPECT_FALSE(second->IsDead());
  EXPECT_EQ(second->health->Current(), 3);
  Frames(static_cast<int>(0.5f / kTouchDt) + 2);
  EXPECT_FALSE(sniping->Value());
}

TEST_F(SniperControlsTest, ALockedControlDoesNotZoomAndLosingControlEndsTheZoomAtOnce) {
  controls->SetCanBeControlled(false);
  Finger(TouchPhase::Began, Centre());
  Frames(2);
  EXPECT_FALSE(sniping->Value());
  Finger(TouchPhase::Ended, Centre());
  Frames(2);

  controls->SetCanBeControlled(true);
  Finger(TouchPhase::Began, Centre());
  Frames(2);
  ASSERT_TRUE(sniping->Value());
  controls->SetCanBeControlled(false);
  EXPECT_FALSE(sniping->Value());
  Finger(TouchPhase::Ended, Centre());
  Frames(1);
}

TEST_F(SniperControlsTest, WithoutACameraAReleaseFiresNothingAndSaysWhy) {
  Damageable* target = Enemy("Target", {0, 1.5f, 8});
  Frames(80);
  Finger(TouchPhase::Began, Centre());
  Frames(2);
  camera->GetNode()->SetActive(false);  // no main camera any more
  controls->Cam = {};
  Finger(TouchPhase::Ended, Centre());
  Frames(2);
  EXPECT_FALSE(target->IsDead());
}

// --- tap rifle ---

// A rifle with controls of kind C wired to the rig's data, counting its shots. Derived
// fixtures wire the controls' own inputs between Build and Arm.
template <class C>
class RifleTest : public TouchControlsTest {
 protected:
  RangedWeapon* weapon = nullptr;
  C* controls = nullptr;
  int shots = 0;

  // The rifle's node, still inactive, and its controls' node.
  std::pair<engine::Node*, engine::Node*> Build(const char* name) {
    engine::Node* w = level->CreateNode(name);
    w->SetActive(false);
    weapon = MakeWeapon<RangedWeapon>(w, rifleType, 0.15f, false);
    engine::Node* c = w->CreateChild("Controls");
    controls = c->template AddComponent<C>();
    controls->reticleScreenPosition = reticle;
    controls->aimTargetPosition = aimTarget;
    controls->weapon = engine::Handle<RangedWeapon>(weapon);
    return {w, c};
  }
  void Arm(engine::Node* w, int frames) {
    w->SetActive(true);
    weapon->Initialize();
    weapon->onFire.AddListener([this] { ++shots; });
    Frames(frames);
  }
};

class TapRifleTest : public RifleTest<RifleControlsTap> {
 protected:
  void SetUp() override {
    TouchControlsTest::SetUp();
    auto [w, c] = Build("Rifle");
    controls->damageableHit = hit;
    Listen<Data::Vector2ScriptableDataListener>(c, touchPosition,
                                                [this](Vec2 p) { controls->OnTouchedScreenPositionChanged(p); });
    auto* h = c->AddComponent<DamageableScriptableEventListener>();
    h->m_event = held;
    h->onRaised.AddListener([this](Damageable* d) { controls->OnDamageableHeld(d); });
    auto* r = c->AddComponent<DamageableScriptableEventListener>();
    r->m_event = released;
    r->onRaised.AddListener([this](Damageable* d) { controls->OnDamageableReleased(d); });
    Arm(w, 2);
  }
};

TEST_F(TapRifleTest, AFingerRestingOnADamageableFiresOncePerFireRateAndLiftingRecentresTheReticle) {
  Damageable* target = Enemy("Target", {0, 1.5f, 8}, 1000);
  Frames(20);
  const Vec2 at = OnScreen(target->GetNode()->Position());
  Finger(TouchPhase::Began, at);
  Frames(1);
  EXPECT_EQ(controls->CurrentTarget(), target);
  EXPECT_EQ(hit->Value().collider.Get()->GetNode(), target->GetNode());
  EXPECT_EQ(shots, 1);  // the first shot as the finger lands
  // At 65 frames a second the 0.15 s interval is over on every 10th frame: a second of
  // holding fires 6 more, never two within one interval.
  Frames(65);
  EXPECT_EQ(shots, 7);
  EXPECT_EQ(target->health->Current(), 1000 - 3 * (shots));
  // The aim target sits at the target's distance under the reticle.
  EXPECT_NEAR(aimTarget->Value().z, 8.f, 0.5f);

  reticle->SetValue({10, 10});
  Finger(TouchPhase::Ended, at);
  Frames(1);
  EXPECT_EQ(controls->CurrentTarget(), nullptr);
  EXPECT_EQ(reticle->Value(), Centre());
  const int after = shots;
  Frames(30);
  EXPECT_EQ(shots, after);
}

TEST_F(TapRifleTest, NoTargetOrNoControlFiresNothing) {
  Damageable* target = Enemy("Target", {0, 1.5f, 8}, 1000);
  Frames(20);
  Finger(TouchPhase::Began, {100, 1800});  // sky
  Frames(20);
  EXPECT_EQ(shots, 0);
  Finger(TouchPhase::Ended, {100, 1800});
  Frames(1);
  controls->SetCanBeControlled(false);
  Finger(TouchPhase::Began, OnScreen(target->GetNode()->Position()));
  Frames(20);
  EXPECT_EQ(shots, 0);
}

// --- the damageable under the finger ---

TEST_F(TouchControlsTest, TheDetectorReleasesTheOldBeforeHoldingTheNewAndReleasesOnceOnLift) {
  Damageable* a = Enemy("A", {-1.5f, 1.5f, 6});
  Damageable* b = Enemy("B", {1.5f, 1.5f, 6});
  Frames(2);
  const Vec2 onA = OnScreen(a->GetNode()->Position()), onB = OnScreen(b->GetNode()->Position());
  Finger(TouchPhase::Began, onA);
  Frames(1);
  EXPECT_EQ(detector->Current(), a);
  Finger(TouchPhase::Moved, onB);
  Frames(1);
  EXPECT_EQ(detector->Current(), b);
  Finger(TouchPhase::Ended, onB);
  Frames(3);
  EXPECT_EQ(detector->Current(), nullptr);
  EXPECT_EQ(detectorLog, (std::vector<std::string>{"released none", "held A", "released A", "held B", "released B"}));
}

TEST_F(TouchControlsTest, TheDetectorHoldsNothingBeyondItsRayLength) {
  Damageable* far = Enemy("Far", {0, 1.5f, 14});  // farther than the default 10 units
  Frames(2);
  Finger(TouchPhase::Began, OnScreen(far->GetNode()->Position()));
  Frames(2);
  EXPECT_EQ(detector->Current(), nullptr);
  EXPECT_TRUE(detectorLog.empty());
}

// --- the camera rig ---

TEST_F(TouchControlsTest, AShakeTremblesTheViewForItsDurationAndLeavesItWhereItWas) {
  Frames(2);
  const engine::Quat rest = camera->GetNode()->Rotation();
  shakes->Invoke(CameraShakeData{0.3f, 2.f, 1.f});
  float most = 0;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    most = std::max(most, glm::degrees(glm::angle(camera->GetNode()->Rotation() * glm::inverse(rest))));
  }
  EXPECT_GT(most, 0.2f) << "the view trembled";
  EXPECT_LT(most, 2.f * fpv->shakeDegreesPerAmplitude * 1.3f) << "no more than the shake's amplitude";
  Frames(int(0.3f / kTouchDt) + 2);
  EXPECT_LT(glm::degrees(glm::angle(camera->GetNode()->Rotation() * glm::inverse(rest))), 1e-3f) << "back where it was";
}

TEST_F(TouchControlsTest, TheZoomLastsItsDistanceOverItsSpeedAndAReversalStartsWhereItStands) {
  ASSERT_FLOAT_EQ(rig->lens.fieldOfView, 90.f);
  fpv->SetFieldOfView(90);  // the current value: a zero-length zoom
  Frames(1);
  EXPECT_FLOAT_EQ(rig->lens.fieldOfView, 90.f);
  EXPECT_FALSE(fpv->_fovTween.IsActive());

  sniping->SetValue(true);
  EXPECT_NEAR(fpv->_fovTween.Duration(), 1.8f, 1e-4f);  // 45 degrees at 25 per second
  Frames(39);                                           // 0.6 s in
  const float between = rig->lens.fieldOfView;
  ASSERT_GT(between, 45.f);
  ASSERT_LT(between, 90.f);
  sniping->SetValue(false);
  EXPECT_NEAR(fpv->_fovTween.Duration(), (90.f - between) / 25.f, 1e-3f);
  EXPECT_NEAR(rig->lens.fieldOfView, between, 1e-4f);  // no jump to either end
  Frames(static_cast<int>(std::ceil((90.f - between) / 25.f / kTouchDt)) + 2);
  EXPECT_FLOAT_EQ(rig->lens.fieldOfView, 90.f);
  EXPECT_FALSE(fpv->_fovTween.IsActive());
}

// Stands for a blade: a weapon with no framing of its own.
class TestBlade : public Weapon {
 public:
  WeaponKind Kind() const override { return WeaponKind::CloseCombat; }
};

TEST_F(TouchControlsTest, TheRigTakesTheEyeHeightAtOnceAndKeepsTheLastRangedFramingForABlade) {
  eyes->SetValue(1.8f);
  EXPECT_FLOAT_EQ(rig->body.shoulderOffset.y, 1.8f);

  engine::Node* w = level->CreateNode("Sniper");
  auto* sniper = MakeWeapon<SniperWeapon>(w, sniperType, 1, false);
  sniper->data.camDistance = -0.3f;
  sniper->data.verticalArmLength = 0.2f;
  fpv->OnCurrentWeaponChanged(sniper);
  Frames(1);
  EXPECT_FLOAT_EQ(rig->body.cameraDistance, -0.3f);
  EXPECT_FLOAT_EQ(rig->body.verticalArmLength, 0.2f);
  auto* blade = level->CreateNode("Blade")->AddComponent<TestBlade>();
  fpv->OnCurrentWeaponChanged(blade);
  EXPECT_EQ(fpv->GetWeaponData(), nullptr);
  Frames(1);
  EXPECT_FLOAT_EQ(rig->body.cameraDistance, -0.3f);
  EXPECT_FLOAT_EQ(rig->body.verticalArmLength, 0.2f);
}

}  // namespace

namespace {

using namespace Game;

// The aim rifle: the drag moves the reticle (scaled, not kept on the screen) while the
// controls may act, and the rifle fires at its rate while a finger is down.
class AimRifleTest : public RifleTest<RifleControlsAim> {
 protected:
  void SetUp() override {
    TouchControlsTest::SetUp();
    auto [w, c] = Build("AimRifle");
    controls->isTouchingScreen = touching;
    controls->aimSensitivity = 2;
    auto* l = c->AddComponent<Data::Vector2ScriptableEventListener>();
    l->m_event = onDrag;
    l->OnInvoked.AddListener([this](engine::Vec2 d) { controls->OnScreenDrag(d); });
    Arm(w, 20);
  }
};

TEST_F(AimRifleTest, TheDragMovesTheReticleAndTouchingFires) {
  EXPECT_EQ(reticle->Value(), Centre());
  EXPECT_NEAR(aimTarget->Value().z, 10.f, 0.01f);  // straight ahead at the aim distance
  controls->OnScreenDrag({-400, 0});
  EXPECT_EQ(reticle->Value(), Vec2(-260, 960));  // off the screen: it is not kept on it
  controls->SetCanBeControlled(false);
  controls->OnScreenDrag({100, 100});
  EXPECT_EQ(reticle->Value(), Vec2(-260, 960));
  Finger(TouchPhase::Began, Centre());
  Frames(11);
  EXPECT_EQ(shots, 0);  // locked
  controls->SetCanBeControlled(true);
  Frames(11);
  EXPECT_EQ(shots, 2);
}

}  // namespace
