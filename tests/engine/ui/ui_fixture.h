/*
 * Builds interface trees in code and drives them with injected touches, one engine step at a time.
 * UiFixture owns the engine and a scene; its Make helpers add nodes there, and Touch only queues
 * input, so a Frame must follow before a test can check its effect. PointerLog and ClickLog are
 * handler components that append to a string vector owned by the test, so several of them sharing
 * one vector record the order of events across nodes.
 */
#pragma once
// A screen, a scene and an overlay canvas, with helpers that build interface nodes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

class UiFixture : public testing::Test {
 protected:
  // The screen gets its size before a test can create a canvas, so layout starts from 1080 by
  // 1920.
  UiFixture() { GetScreen(engine).SetSize(1080, 1920); }

  Canvas* MakeCanvas(const char* name = "Canvas") {
    Node* n = scene->CreateNode(name);
    auto* c = n->AddComponent<Canvas>();
    n->AddComponent<RectTransform>();
    return c;
  }
  // The same point goes in for both anchors, so the rect hangs from one point of its parent
  // instead of stretching between two.
  RectTransform* MakeRect(Node* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  Image* MakeImage(Node* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return MakeRect(parent, name, anchor, pos, size)->GetNode()->AddComponent<Image>();
  }
  void Touch(int id, TouchPhase phase, Vec2 p) { GetInput(engine).InjectTouch(id, phase, p); }
  void Frame() { engine.Step(1.0f / 60.0f); }
  // Each phase gets its own step, so the press is processed before the release arrives. A tap
  // therefore advances the engine by two frames, 1/30 s.
  void Tap(Vec2 p, int id = 0) {
    Touch(id, TouchPhase::Began, p);
    Frame();
    Touch(id, TouchPhase::Ended, p);
    Frame();
  }

  Engine engine;
  // Must stay declared below engine, because its initializer uses it.
  Scene* scene = engine.Scenes().CreateScene("ui");
};

// Writes every pointer event it gets as "<name>:<event>", drags with their delta.
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  PointerLog(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerDown(PointerEventData&) override { Write("down"); }
  void OnPointerUp(PointerEventData&) override { Write("up"); }
  void OnPointerClick(PointerEventData&) override { Write("click"); }
  void OnBeginDrag(PointerEventData&) override { Write("begin"); }
  void OnDrag(PointerEventData& e) override {
    // The casts drop the fraction towards zero: a delta of (2.9, -0.5) is logged as "drag 2,0".
    Write("drag " + std::to_string(int(e.delta.x)) + "," + std::to_string(int(e.delta.y)));
  }
  void OnEndDrag(PointerEventData&) override { Write("end"); }

 private:
  void Write(const std::string& what) { log_->push_back(name_ + ":" + what); }
  // Not owned; the vector has to outlive the component.
  std::vector<std::string>* log_;
  std::string name_;
};

// Handles only clicks (like a button), so drags go to whatever handles them above.
class ClickLog : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  ClickLog(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerDown(PointerEventData&) override { log_->push_back(name_ + ":down"); }
  void OnPointerUp(PointerEventData&) override { log_->push_back(name_ + ":up"); }
  void OnPointerClick(PointerEventData&) override { log_->push_back(name_ + ":click"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace engine::test
