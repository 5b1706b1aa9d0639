/*
 * Opens and closes views by name, with uiList as the record of what is open. OpenUI turns a name
 * into its table entry; InnerOpenUI builds the template under the entry's layer, makes sure it
 * carries a view, calls onInit and lists it. Closing unlists the view at once, while its node
 * lives on to the end of the frame. Init has to run first, since GetLayer answers from the
 * pointers it fills and a null layer opens nothing.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <utility>

#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "ui/UIBaseView.h"

namespace qy {

namespace {

// The reference canvas of the UI: portrait 1080 x 1920, origin at the centre.
constexpr Vec2 kCanvasSize{1080.f, 1920.f};

void stretch(Node* n) {
  n->rect().anchorMin = {0.f, 0.f};
  n->rect().anchorMax = {1.f, 1.f};
  n->rect().anchoredPosition = {0.f, 0.f};
  n->rect().sizeDelta = {0.f, 0.f};
}

// A child that is already there is returned with its rect untouched; stretching applies to a newly
// created one.
Node* findOrCreateChild(Node* parent, const std::string& name, bool stretched) {
  if (Node* n = parent->find(name)) return n;
  Node* n = parent->createChild(name);
  if (stretched) stretch(n);
  return n;
}

}  // namespace

void UIManager::Init() {
  Engine& e = Engine::instance();
  uiRoot = e.findRoot("UIRoot");
  if (!uiRoot) {
    uiRoot = e.createRoot("UIRoot");
    uiRoot->rect().sizeDelta = kCanvasSize;
  }
  cameraGo = findOrCreateChild(uiRoot, "UICamera", false);
  eventSystem = e.findRoot("EventSystem");
  if (!eventSystem) eventSystem = e.createRoot("EventSystem");
  e.dontDestroyOnLoad(uiRoot);
  e.dontDestroyOnLoad(eventSystem);

  // The order must match kLayerNames and the slots in GetLayer, or a name would lead to another
  // layer's node.
  Node** slots[7] = {&sceneLayer, &backgroudLayer, &normalLayer, &battleLayer, &infoLayer, &tipLayer, &topLayer};
  for (int i = 0; i < 7; ++i) *slots[i] = findOrCreateChild(uiRoot, kLayerNames[i], true);
  uiList.clear();
  // Player rules below the UI open views through this slot.
  GameHooks::openView = [](const std::string& name) {
    if (UIManager::HasInstance()) UIManager::Instance().OpenUI(name);
  };
  GameHooks::openViewWith = [](const std::string& name, ParamInfo param) {
    // Stored before the call because OpenUI builds the view and runs its onInit before it returns.
    DataManager::Instance().viewCallBackParam = std::move(param);
    if (UIManager::HasInstance()) UIManager::Instance().OpenUI(name);
  };
}

// The pointer leads into uiList's own storage, so it must not be kept across an opening or a
// closing.
UIManager::OpenView* UIManager::findOpen(std::string_view uiName) {
  for (auto& v : uiList)
    if (v.name == uiName) return &v;
  return nullptr;
}

void UIManager::OpenUI(const std::string& uiName) {
  if (findOpen(uiName)) {
    Logger::Log("already open ui {0}", uiName);
    return;
  }
  const UIConfig* entry = MasterManager::Instance().GetUIConfig(uiName);
  if (!entry) {
    Logger::LogError("GetUIPrefabPath uiName nil {0}", uiName);
    return;
  }
  InnerOpenUI(*entry);
}

void UIManager::InnerOpenUI(const UIConfig& entry) {
  Node* layer = GetLayer(entry.layer);
  if (!layer) {
    Logger::LogError("InnerOpenUI uiName layer is nil {0} layer:{1}", entry.name, entry.layer);
    return;
  }
  if (!Template::exists(entry.prefab_path)) return;
  Node* instance = Template::instantiate(entry.prefab_path, layer);
  if (!instance) return;
  stretch(instance);
  instance->rect().scale = {1.f, 1.f};
  // Within a layer, the view opened last becomes the last child and so is drawn over the earlier
  // ones.
  instance->setAsLastSibling();

  // A template that already carries its view keeps that one rather than getting a second.
  if (!instance->getComponent<UIBaseView>()) {
    // An unknown class name gives null here, and a registered class that is no UIBaseView is
    // attached but not found by the next lookup, so the one check below covers both.
    if (auto view = ComponentRegistry::create(entry.view)) instance->attach(std::move(view));
  }
  UIBaseView* view = instance->getComponent<UIBaseView>();
  if (!view) {
    // Without its view class the node would be an orphan nobody can close.
    Logger::LogError("InnerOpenUI view class {0} of {1} is not a registered view", entry.view, entry.name);
    // Detaching takes the node out of the layer at once; destroy() alone would leave it there
    // until the end of the frame.
    instance->setParent(nullptr);
    instance->destroy();
    return;
  }
  // The view is not listed yet while onInit runs: getUIView() with this name still answers null,
  // and a view opened from inside onInit lands ahead of this one in uiList.
  view->onInit(entry.name);
  uiList.push_back(OpenView{entry.name, entry.layer, view});
}

void UIManager::CloseUI(const std::string& uiName) {
  if (findOpen(uiName)) {
    InnerCloseUI(uiName);
  } else {
    Logger::LogError("no  ui {0}", uiName);
  }
}

void UIManager::InnerCloseUI(const std::string& uiName) {
  auto it = std::find_if(uiList.begin(), uiList.end(), [&](const OpenView& v) { return v.name == uiName; });
  if (it == uiList.end()) {
    Logger::LogError("InnerCloseUI uiName nil {0}", uiName);
    return;
  }
  // Copied out first because erase() ends the entry. With the entry gone, the same name can be
  // opened again in this frame while the old node still waits to go.
  UIBaseView* view = it->view;
  uiList.erase(it);
  // The view's onDestroy hook runs once, when its node goes at the end of this frame.
  if (view->node()) view->node()->destroy();
}

UIBaseView* UIManager::getUIView(std::string_view uiName) const {
  for (auto& v : uiList)
    if (v.name == uiName) return v.view;
  return nullptr;
}

Node* UIManager::GetLayer(std::string_view layerName) const {
  Node* const slots[7] = {sceneLayer, backgroudLayer, normalLayer, battleLayer, infoLayer, tipLayer, topLayer};
  for (int i = 0; i < 7; ++i)
    if (layerName == kLayerNames[i]) return slots[i];
  return nullptr;
}

// Matches by pointer, not by name: if a name is reopened in the frame of its closing, the old
// view's destructor calls this after the new entry is listed and must leave that entry alone.
void UIManager::forgetView(const UIBaseView* view) {
  std::erase_if(uiList, [view](const OpenView& v) { return v.view == view; });
}

}  // namespace qy
