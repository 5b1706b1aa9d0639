#pragma once
// Scene nodes: a named object with a rectangle transform, an active flag, children and
// components. Nodes own their children and their components; a node is destroyed at the end
// of the frame in which destroy() was called, so pointers held during a frame stay valid.
//
// Moving a node to another parent or to the end of its siblings costs the same however many
// siblings it has (pooled battle objects do both all the time): a node knows its slot among
// its parent's children, and a child taken out leaves an empty slot that is closed up later,
// all at once (when the children are next listed, or when half the slots are empty).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace qy {

class Component;
class Engine;

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 inverse() const;
  static Affine2 translate(Vec2 t) { return {1.f, 0.f, 0.f, 1.f, t.x, t.y}; }
  static Affine2 rotateScale(float degrees, Vec2 scale);
};

struct Rect {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;  // x, y: the lower left corner (y grows up)
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The bounding box of a rectangle's four corners mapped by `m` (the rectangle itself when
// `m` neither turns nor shears).
Rect mappedBounds(const Affine2& m, const Rect& r);

// The rectangle transform of UI layout: the rectangle is placed relative to the parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of its own size), the
// pivot's offset from the anchor point and the size added to the anchor span.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100.f, 100.f};
  Vec2 scale{1.f, 1.f};
  float rotation = 0.f;  // degrees, counter-clockwise
};

// A path such as "ContentRoot/StartGameBtn", split once into its parts.
class NodePath {
 public:
  NodePath() = default;
  NodePath(std::string_view text);  // NOLINT: paths are written as plain strings
  NodePath(const char* text) : NodePath(std::string_view(text)) {}
  NodePath(const std::string& text) : NodePath(std::string_view(text)) {}
  const std::vector<std::string>& parts() const { return parts_; }
  const std::string& text() const { return text_; }
  bool empty() const { return parts_.empty(); }

 private:
  std::string text_;
  std::vector<std::string> parts_;
};

class Node {
 public:
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Writing access marks the node as changed for the renderer (see touch()).
  RectTransform& rect() {
    touch();
    return rect_;
  }
  const RectTransform& rect() const { return rect_; }
  // This node's rectangle in its own space: the pivot at the origin.
  Rect localRect() const;
  // The same, given the parent's local rectangle (a walk down the tree passes it along).
  Rect localRectIn(const Rect& parentRect) const;
  // From this node's space to its parent's.
  Affine2 localToParent() const;
  Affine2 localToParentIn(const Rect& parentRect) const;
  // From this node's space to the space of its root.
  Affine2 localToRoot() const;
  // The rectangle as placed in the root's space (rotation ignored, scale applied).
  Rect rootRect() const;

  // --- tree ---
  Node* parent() const { return parent_; }
  Node* root();
  const std::vector<std::unique_ptr<Node>>& children() const {
    if (holes_ > 0) closeHoles();
    return children_;
  }
  size_t childCount() const { return children_.size() - holes_; }
  Node* child(size_t i) const { return i < children().size() ? children_[i].get() : nullptr; }
  Node* addChild(std::unique_ptr<Node> child);
  Node* createChild(std::string name);
  // Moves this node under another parent (or to the top level of the engine when null).
  void setParent(Node* newParent);
  std::unique_ptr<Node> detachChild(Node* child);
  int siblingIndex() const;
  // To the last place costs the same whatever the number of siblings; elsewhere the siblings
  // in between move.
  void setSiblingIndex(int index);
  void setAsLastSibling();

  // Looks a descendant up by path: nullptr when any part is missing.
  Node* find(const NodePath& path) const;
  // The same, but a missing node is logged as an error naming this node and the path.
  Node* require(const NodePath& path) const;
  // Slash-separated names from the root down to this node.
  std::string pathFromRoot() const;

  // --- active flag ---
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // --- components ---
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> component);
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children())
      if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children()) ch->getComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Marks the node (and its subtree) for destruction at the end of the frame.
  void destroy();
  bool destroyed() const { return destroyed_; }

  // Template instantiation builds a whole tree with the creation hooks held back, then wakes
  // it (attaching a tree to an active parent wakes it too).
  static void holdCreationHooks(bool hold);
  void wake();

  // Game objects may tag a node with a small integer (the battle uses it for pools).
  int tag = 0;

  // --- changes, for the renderer ---
  // The renderer keeps, per node, where its subtree drew when it last walked it, and skips a
  // subtree that lies outside what is shown without walking it again, as long as nothing in
  // the subtree changed since. Every change that can move what a subtree draws marks the node
  // and its ancestors with the current change epoch: the rectangle written, the active flag,
  // children and components added, removed or reordered, and what a label shows.
  void touch() {
    for (Node* n = this; n && n->touchedAt_ != s_epoch; n = n->parent_) n->touchedAt_ = s_epoch;
  }
  // The epoch of the last change in this subtree.
  uint32_t touchedAt() const { return touchedAt_; }
  // Changes from now on are later than everything measured so far (called after a walk).
  static uint32_t nextChangeEpoch() { return ++s_epoch; }
  static uint32_t changeEpoch() { return s_epoch; }

  // Where this subtree drew, in output pixels relative to where the node's own origin was
  // drawn, under which linear part of the node's map to the output and which rectangle of
  // its own, measured in the epoch `measuredAt` (0: never). Written and read by the renderer.
  struct DrawnBounds {
    Rect area;
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    Rect local;
    uint32_t measuredAt = 0;
  };
  DrawnBounds drawnBounds;

 private:
  friend class Engine;
  friend class Component;
  void runCreateHooks();        // creation hooks of every component not yet created
  void onActivationChanged();   // propagate enable / disable through the subtree
  void destroyNow();            // destroy hooks, children first
  // Keeps the frame bookkeeping below current as components with a frame hook come and go.
  void addFrameCount(int delta);
  // Empties the child slot `slot`, handing out what was in it.
  std::unique_ptr<Node> takeSlot(size_t slot);
  void closeHoles() const;
  // The children whose subtree holds a frame component, in sibling order.
  const std::vector<Node*>& frameChildren();
  // Any change to what the engine's frame walk would find sets a flag; the engine takes it
  // before a frame and walks again only then.
  static void markFrameTreeChanged();
  static bool takeFrameTreeChanged();

  std::string name_;
  RectTransform rect_;
  Node* parent_ = nullptr;
  // May hold empty slots (holes_ of them) left by children taken out; children() closes them.
  mutable std::vector<std::unique_ptr<Node>> children_;
  mutable size_t holes_ = 0;
  size_t slot_ = 0;  // this node's place in its parent's children_
  uint32_t touchedAt_ = 0;
  static inline uint32_t s_epoch = 1;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
  bool wasActiveInHierarchy_ = false;
  // What the engine's frame walks instead of the whole tree: the number of live components
  // with a frame hook in this subtree, and the children whose subtree holds any (taken again
  // from the children when a child's count leaves or reaches zero, or the children change).
  // The walk visits only the nodes on the way to such components.
  int frameCount_ = 0;
  bool frameChildrenStale_ = false;
  std::vector<Node*> frameChildren_;
};

}  // namespace qy
