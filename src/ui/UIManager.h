#pragma once
// The view manager: opens views by name into the seven layers under "UIRoot", keeps the
// registry of open views and closes them. Which template, class and layer belong to a name
// comes from the view table "Config/GameUIConfig" (MasterManager::GetUIConfig). Views never
// hide: closing destroys the view's node, opening builds it again from its template.
//
// Failures are logged and leave the registry unchanged: a view already open, a name without
// a table entry, a layer that is not one of the seven, a view class that is not registered.
// A template that cannot be loaded opens nothing.
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"

namespace qy {

class UIBaseView;
struct UIConfig;

class UIManager : public MonoSingleton<UIManager> {
 public:
  // The layer nodes under "UIRoot", in drawing order (first drawn first).
  static constexpr const char* kLayerNames[7] = {"SceneLayer",  "BackgroudLayer", "NormalLayer", "BattleLayer",
                                                 "InfoLayer",   "TipLayer",       "TopLayer"};

  // One open view: the name it was opened under, its layer name and its component.
  struct OpenView {
    std::string name;
    std::string layer;
    UIBaseView* view = nullptr;
  };

  // Finds (or, when the scene has none, builds) "UIRoot" with its camera and seven layers and
  // the "EventSystem" node, and keeps both across scene loads. Installs GameHooks::openView and
  // openViewWith.
  void Init() override;

  void OpenUI(const std::string& uiName);
  void InnerOpenUI(const UIConfig& entry);
  void CloseUI(const std::string& uiName);
  void InnerCloseUI(const std::string& uiName);
  UIBaseView* getUIView(std::string_view uiName) const;
  Node* GetLayer(std::string_view layerName) const;
  // The open views in the order they were opened.
  const std::vector<OpenView>& openViews() const { return uiList; }

  // A view whose node went without CloseUI (a scene load, a test reset) leaves the registry.
  void forgetView(const UIBaseView* view);

  Node* uiRoot = nullptr;
  Node* cameraGo = nullptr;
  Node* eventSystem = nullptr;
  Node* sceneLayer = nullptr;
  Node* backgroudLayer = nullptr;
  Node* normalLayer = nullptr;
  Node* battleLayer = nullptr;
  Node* infoLayer = nullptr;
  Node* tipLayer = nullptr;
  Node* topLayer = nullptr;
  std::vector<OpenView> uiList;

 private:
  OpenView* findOpen(std::string_view uiName);
};

}  // namespace qy
