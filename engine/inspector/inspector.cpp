/*
 * Shows the running scene in a Dear ImGui window over the game and edits it in place. OnEvent
 * feeds SDL events to ImGui, and Draw then builds the whole window anew: a click in the tree sets
 * the selection, and the fields panel shows that node's components through the reflection
 * registry. The selection is kept between draws as a bare address, which each draw looks up in the
 * loaded scenes before using it as a node. The constructor sets up the ImGui context and its
 * backends, and nothing is drawn unless both backends started.
 */
#include "engine/inspector/inspector.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/profiler.h"
#include "engine/reflect/type.h"
#include "engine/reflect/type_listing.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// One registered field of a component, as a widget that writes straight into it.
void FieldWidget(const reflect::FieldInfo& f, void* slot) {
  const char* name = f.name.c_str();
  // The casts below are unchecked: slot must point at storage of the type that f.kind names.
  switch (f.kind) {
    case reflect::FieldKind::Bool: ImGui::Checkbox(name, static_cast<bool*>(slot)); return;
    case reflect::FieldKind::Int: ImGui::DragInt(name, static_cast<int32_t*>(slot)); return;
    case reflect::FieldKind::Float: ImGui::DragFloat(name, static_cast<float*>(slot), 0.01f); return;
    // Vector and color widgets take the address of the first component and treat the rest as a
    // float array.
    case reflect::FieldKind::Vec2: ImGui::DragFloat2(name, &static_cast<Vec2*>(slot)->x, 0.01f); return;
    case reflect::FieldKind::Vec3: ImGui::DragFloat3(name, &static_cast<Vec3*>(slot)->x, 0.01f); return;
    case reflect::FieldKind::Color: ImGui::ColorEdit4(name, &static_cast<Color*>(slot)->r); return;
    case reflect::FieldKind::String: ImGui::LabelText(name, "%s", static_cast<std::string*>(slot)->c_str()); return;
    case reflect::FieldKind::Enum: {
      // An enum without a registered type falls through to the plain text at the end.
      if (!f.type) break;
      const int64_t value = reflect::ReadEnum(slot, f.enumSize);
      const reflect::Enumerator* now = f.type->FindEnumerator(value);
      // A value that matches no enumerator shows as "?" and stays as it is until another is
      // picked.
      if (ImGui::BeginCombo(name, now ? now->name.c_str() : "?")) {
        for (const reflect::Enumerator& e : f.type->enumerators)
          if (ImGui::Selectable(e.name.c_str(), e.value == value)) reflect::WriteEnum(slot, f.enumSize, e.value);
        ImGui::EndCombo();
      }
      return;
    }
    case reflect::FieldKind::AssetRef:
    case reflect::FieldKind::NodeRef:
    case reflect::FieldKind::ComponentRef: {
      Object* o = f.refGet(slot);
      ImGui::LabelText(name, "%s", o ? (o->Name().empty() ? "(unnamed)" : o->Name().c_str()) : "none");
      return;
    }
    case reflect::FieldKind::List: ImGui::LabelText(name, "%zu item(s)", f.listSize(slot)); return;
    default: break;
  }
  ImGui::LabelText(name, "%s", reflect::FieldKindText(f).c_str());
}

// Draws one component under a folding header, with the fields of its base types first. A component
// without type information gets the header alone.
void ComponentFields(Component& c) {
  const auto& registry = reflect::Registry::Get();
  const reflect::TypeInfo* type = registry.TypeOf(c);
  const std::string title = type ? type->name : std::string("(unregistered component)");
  // Two components of one type share a title; the address as ID keeps their widgets and fold state
  // apart.
  ImGui::PushID(&c);
  if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && type && type->mostDerived) {
    bool enabled = c.Enabled();
    if (ImGui::Checkbox("enabled", &enabled)) c.SetEnabled(enabled);
    // From here the object is a void pointer, which the compiler can't adjust between base
    // classes. AddressAs does that for each type in the chain, and a null answer skips that type's
    // fields.
    void* self = type->mostDerived(&c);
    std::vector<const reflect::TypeInfo*> chain;
    // Collected from derived to base and walked backwards: for C derived from B derived from A,
    // the panel lists A, B, C.
    for (const reflect::TypeInfo* t = type; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      void* part = type->AddressAs(self, *it);
      if (!part) continue;
      for (const reflect::FieldInfo& f : (*it)->fields) {
        // A base and a derived type may both have a field of the same name, so the field's own
        // address serves as ID.
        ImGui::PushID(&f);
        FieldWidget(f, f.address(part));
        ImGui::PopID();
      }
    }
  }
  ImGui::PopID();
}

// Looks below n only, not at n itself. It compares addresses and never follows target, so a stale
// pointer does no harm here.
bool Holds(const Node& n, const void* target) {
  for (const auto& child : n.Children())
    if (child.get() == target || Holds(*child, target)) return true;
  return false;
}

// `reveal`: a node picked by name, whose ancestors open once so it shows.
void NodeTree(Node& n, const void*& selected, const void* reveal) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  // Must come before TreeNodeEx, as it applies to the next item. `reveal` is set only in the draw
  // that finds the name, so the user can fold the branch again afterwards.
  if (reveal && Holds(n, reveal)) ImGui::SetNextItemOpen(true);
  if (n.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected == &n) flags |= ImGuiTreeNodeFlags_Selected;
  if (!n.ActiveSelf()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
  const bool open = ImGui::TreeNodeEx(&n, flags, "%s", n.Name().empty() ? "(node)" : n.Name().c_str());
  // Popped before the children are drawn, so each child's color depends on its own flag.
  if (!n.ActiveSelf()) ImGui::PopStyleColor();
  // Asks about the last item drawn, so it has to stay ahead of the recursion into the children.
  if (ImGui::IsItemClicked()) selected = &n;
  if (open) {
    for (const auto& child : n.Children()) NodeTree(*child, selected, reveal);
    ImGui::TreePop();
  }
}

// Depth first, parent before children: when several nodes share the name, the first in that order
// wins.
Node* FindNamed(Node& n, const std::string& name) {
  if (n.Name() == name) return &n;
  for (const auto& child : n.Children())
    if (Node* found = FindNamed(*child, name)) return found;
  return nullptr;
}

// Turns the remembered address back into a live node, or null when no node in this subtree has it
// any more.
Node* FindSelected(Node& n, const void* selected) {
  if (&n == selected) return &n;
  for (const auto& child : n.Children())
    if (Node* found = FindSelected(*child, selected)) return found;
  return nullptr;
}

}  // namespace

Inspector::Inspector(SDL_Window* window, void* glContext, bool visible, std::string select)
    : visible_(visible), select_(std::move(select)) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
  ImGui::StyleColorsDark();
  // Readable on a phone-sized screen of any density: the portrait window is 540 units wide.
  int drawable = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &drawable, &height);
  // A drawable 1080 pixels wide gives a scale of 2; anything under 540 stays at 1.
  const float scale = std::max(1.0f, float(drawable) / 540.0f);
  ImGui::GetStyle().ScaleAllSizes(scale);
  ImGui::GetIO().FontGlobalScale = scale;
  // The OpenGL backend is started only if the SDL one succeeded. While ready_ is false, Draw
  // returns at once and OnEvent does no more than toggle visible_.
  ready_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext) && ImGui_ImplOpenGL3_Init("#version 330");
}

// The backends go first because they keep their state in the context destroyed last.
Inspector::~Inspector() {
  if (ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
}

bool Inspector::OnEvent(const SDL_Event& e) {
  // Tested before visibility, or a hidden inspector could not be opened again. Key repeat is
  // ignored so that holding F1 doesn't make it flicker.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
    visible_ = !visible_;
    return true;
  }
  if (!visible_ || !ready_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                       e.type == SDL_MOUSEWHEEL || e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP ||
                       e.type == SDL_FINGERMOTION;
  const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  // ImGui has seen the event either way; the result only tells the caller whether to keep it from
  // the game. The capture flags date from the latest ImGui frame.
  return (pointer && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void Inspector::Draw(Engine& engine) {
  if (!visible_ || !ready_) return;
  // Both backends go before ImGui::NewFrame, since they supply the display size, time and input it
  // reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* view = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + 8, view->WorkPos.y + 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(view->WorkSize.x * 0.9f, view->WorkSize.y * 0.6f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Inspector (F1)")) {
    if (ImGui::BeginTabBar("tabs")) {
      if (ImGui::BeginTabItem("Scene")) {
        ImGui::BeginChild("tree", ImVec2(ImGui::GetContentRegionAvail().x * 0.4f, 0), true);
        Node* selectedNode = nullptr;
        const std::vector<Scene*> scenes = engine.Scenes().LoadedScenes();
        const void* reveal = nullptr;
        // The name is kept until a node matches, so a node in a scene loaded later is still found
        // by a later draw. Clearing it after the first match also ends the search in the loops
        // still running.
        if (!select_.empty())
          for (Scene* s : scenes)
            for (const auto& root : s->Roots())
              if (Node* found = select_.empty() ? nullptr : FindNamed(*root, select_)) {
                selected_ = reveal = found;
                select_.clear();
              }
        for (Scene* s : scenes) {
          // The last scene loaded (the level) opens; the main scene's pools stay folded.
          const ImGuiTreeNodeFlags open = s == scenes.back() ? ImGuiTreeNodeFlags_DefaultOpen : 0;
          // The scene's own row has to open too, or the revealed node would stay hidden inside it.
          if (reveal)
            for (const auto& root : s->Roots())
              if (root.get() == reveal || Holds(*root, reveal)) ImGui::SetNextItemOpen(true);
          if (ImGui::TreeNodeEx(s, open, "scene %s", s->Name().c_str())) {
            for (const auto& root : s->Roots()) NodeTree(*root, selected_, reveal);
            ImGui::TreePop();
          }
          // Done after the tree, so a click shows its fields in the same draw; a folded scene is
          // searched as well.
          for (const auto& root : s->Roots())
            if (!selectedNode) selectedNode = FindSelected(*root, selected_);
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("fields", ImVec2(0, 0), true);
        ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);  // the rest for the field's name
        if (selectedNode) {
          bool active = selectedNode->ActiveSelf();
          ImGui::Text("%s", selectedNode->Name().c_str());
          if (ImGui::Checkbox("active", &active)) selectedNode->SetActive(active);
          // Edits a copy and hands it to the setter only when the widget reports a change; the
          // rotation below works the same way.
          Vec3 p = selectedNode->LocalPosition();
          if (ImGui::DragFloat3("position", &p.x, 0.01f)) selectedNode->SetLocalPosition(p);
          Vec3 r = selectedNode->LocalEulerAngles();
          if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) selectedNode->SetLocalEulerAngles(r);
          for (const auto& c : selectedNode->Components()) ComponentFields(*c);
        } else {
          ImGui::TextWrapped("Pick a node in the tree to see its components and fields.");
        }
        ImGui::PopItemWidth();
        ImGui::EndChild();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Profiler")) {
        const std::string text = profile::FormatBreakdown(profile::Breakdown(120), profile::FramesCounted());
        ImGui::TextUnformatted(text.c_str());
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
  }
  // End is due whatever Begin returned, unlike the tab calls, which are closed only when they
  // returned true.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
