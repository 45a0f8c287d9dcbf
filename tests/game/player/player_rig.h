#pragma once
// A player built in code as the main scene holds it: the player with its
// controller, velocity probe and collider, the four states on a child, the eye
// and look-at nodes, and the values it publishes.

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/player/fpv_controller.h"
#include "game/player/node_velocity.h"
#include "game/player/player.h"
#include "game/player/states/idle_state.h"
#include "game/player/states/jump_state.h"
#include "game/player/states/land_state.h"
#include "game/player/states/move_state.h"
#include "game/foundation/helpers/run_trace.h"
#include "tests/game/support/flow_rig.h"

namespace gametest {

class PlayerRig : public FlowRig {
 protected:
  static constexpr float kDt = 1.f / 65.f;

  // Builds the player at the origin facing +Z, in `scene` (the main scene by default).
  void BuildPlayer(engine::Scene* scene = nullptr) {
    position = MakeAsset<Data::Vector3ScriptableData>("playerPosition");
    eyes = MakeAsset<Data::FloatScriptableData>("playerEyesLevel");
    camera = MakeAsset<Data::NodeScriptableData>("playerTransform");
    lookAtValue = MakeAsset<Data::NodeScriptableData>("playerLookAtTransform");
    landing = MakeAsset<Data::ScriptableEvent<>>("onPlayerLanding");

    auto root = std::make_unique<engine::Node>("Player");
    node = root.get();
    player = node->AddComponent<Game::Player>();
    collider = node->AddComponent<engine::CapsuleCollider>();
    collider->radius = 0.4f;
    probe = node->AddComponent<Game::NodeVelocity>();
    controller = node->AddComponent<Game::FPVController>();
    controller->playerPosition = position;
    controller->playerEyesLevel = eyes;
    controller->playerTransform = camera;
    controller->playerLookAtTransform = lookAtValue;
    controller->nodeVelocity = probe;
    controller->capsuleCollider = collider;
    eyeNode = node->CreateChild("Eyes");
    eyeNode->SetLocalPosition({0, 1.65f, 0});
    controller->camPosition = eyeNode;
    lookAt = node->CreateChild("LookAt");
    controller->lookAtPosition = lookAt;
    engine::Node* states = node->CreateChild("States");
    idle = states->AddComponent<Game::FPVControllerStates::IdleState>();
    move = states->AddComponent<Game::FPVControllerStates::MoveState>();
    jump = states->AddComponent<Game::FPVControllerStates::JumpState>();
    land = states->AddComponent<Game::FPVControllerStates::LandState>();
    land->onPlayerLanding = landing;
    player->controller = controller;
    player->col = collider;
    (scene ? scene : mainScene)->AddRoot(std::move(root));
  }

  // A marker node: where a move or jump goes, with the rotation to take there.
  engine::Node* Point(const std::string& name, engine::Vec3 p, float yaw = 0) {
    engine::Node* n = points->CreateNode(name);
    n->SetPosition(p);
    n->SetEulerAngles({0, yaw, 0});
    return n;
  }

  // Starts a routine on the shared runner, as the level would wait for it.
  engine::RoutineHandle Run(engine::Routine r) { return engine->Routines().Start(std::move(r)); }
  // Steps until the routine ends; the game seconds it took (from now), or -1.
  float SecondsUntilDone(engine::RoutineHandle h, int maxFrames = 3000) {
    const float start = engine->GetTime().time;
    for (int i = 0; i < maxFrames && h.IsRunning(); ++i) Step();
    return h.IsRunning() ? -1.f : engine->GetTime().time - start;
  }
  void TraceRun() {
    Game::EnableRunTrace(*engine, [this](std::string_view line) { trace.emplace_back(line); });
  }
  // The traced lines without their time stamps.
  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const auto& line : trace) out.push_back(line.substr(line.find(' ', 6) + 1));
    return out;
  }

  engine::Scene* points = engine->Scenes().CreateScene("Points");
  Data::Vector3ScriptableData* position = nullptr;
  Data::FloatScriptableData* eyes = nullptr;
  Data::NodeScriptableData* camera = nullptr;
  Data::NodeScriptableData* lookAtValue = nullptr;
  Data::ScriptableEvent<>* landing = nullptr;
  engine::Node* node = nullptr;
  engine::Node* eyeNode = nullptr;
  engine::Node* lookAt = nullptr;
  Game::Player* player = nullptr;
  engine::CapsuleCollider* collider = nullptr;
  Game::NodeVelocity* probe = nullptr;
  Game::FPVController* controller = nullptr;
  Game::FPVControllerStates::IdleState* idle = nullptr;
  Game::FPVControllerStates::MoveState* move = nullptr;
  Game::FPVControllerStates::JumpState* jump = nullptr;
  Game::FPVControllerStates::LandState* land = nullptr;
  std::vector<std::string> trace;
};

}  // namespace gametest
