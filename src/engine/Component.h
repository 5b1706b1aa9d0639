#pragma once
// Behaviour attached to a node. The engine calls the hooks in this order:
//   onCreate   once, when the component is alive on an active node (at attach time if the node
//              is active, otherwise when it first becomes active);
//   onEnable   each time the component becomes active (after onCreate the first time);
//   onStart    once, before its first onUpdate;
//   onUpdate   every frame while the node is active in the hierarchy and the component enabled
//              (a class that does not override it leaves the engine's frame list after its
//              first frame, so an override must not call Component::onUpdate);
//   onDisable  each time it stops being active;
//   onDestroy  once, when its node is destroyed (only if onCreate ran).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace qy {

class TemplateProps;

// What the renderer and the pointer routing do with a component, told by a tag set when it is
// made rather than by a cast each frame. Every other component is Other.
enum class ComponentKind : uint8_t { Other, Image, Text, Sprite, Mask, Scroll, Grid };

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  ComponentKind kind() const { return kind_; }

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate(float delta);
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Reads the component's settings from its entry in a template.
  virtual void load(const TemplateProps& props) {}

 protected:
  explicit Component(ComponentKind kind) : kind_(kind) {}

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  // Changes of `live_` go through here, so that the node's frame bookkeeping follows (a node
  // waking its components counts them itself, at once).
  void setLive(bool live);
  bool live_ = false;  // onEnable has run and onDisable has not
  bool frameHook_ = true;  // false once the empty onUpdate above ran: nothing to call each frame
  ComponentKind kind_ = ComponentKind::Other;
};

// Component classes by name, so that templates and the view table can name them. Each
// subsystem that defines such classes has one registration function listing them (static
// registrars would be dropped by the linker from static libraries), called at start-up.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void add(std::string name, Factory factory);
  static std::unique_ptr<Component> create(std::string_view name);
  static bool has(std::string_view name);

  template <class T>
  static void add(std::string name) {
    add(std::move(name), [] { return std::make_unique<T>(); });
  }
};

}  // namespace qy

