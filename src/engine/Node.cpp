/*
 * Computes where nodes lie on a plane, keeps the node tree, and runs component hooks as subtrees
 * become active, inactive or destroyed. Geometry is worked out from the parent's rectangle on
 * request and not cached here. Tree edits go through addChild, detachChild and takeSlot, which
 * keep slots, empty places and frame counts in step, and activation changes end in runCreateHooks
 * or onActivationChanged. Each node remembers whether it was last seen active, so hooks run only
 * on a real change. Counts of live components with a frame hook are kept up to the root, and a
 * shared flag tells the engine when its frame walk is out of date.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace qy {

// ---------------------------------------------------------------- Affine2

Affine2 Affine2::operator*(const Affine2& o) const {
  // The right-hand map is applied first: (m * o).apply(p) equals m.apply(o.apply(p)), so a
  // parent's map goes on the left.
  return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
          b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::inverse() const {
  float det = a * d - b * c;
  // A map that flattens the plane, such as a scale of 0 on one axis, has no inverse; the identity
  // is returned and the caller gets no other sign.
  if (det == 0.f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::rotateScale(float degrees, Vec2 s) {
  float r = degrees * 3.14159265358979f / 180.f;
  float cs = std::cos(r), sn = std::sin(r);
  // Scales first, then turns. With 90 degrees and scale (2, 1), the point (1, 0) becomes (2, 0)
  // and then about (0, 2).
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0.f, 0.f};
}

Rect mappedBounds(const Affine2& m, const Rect& r) {
  // All four corners are needed because a turn can make any of them the extreme one: a 100 by 50
  // rectangle at the origin turned by 90 degrees gives about x -50, y 0, width 50, height 100.
  Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
               m.apply({r.x + r.w, r.y + r.h})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (Vec2 q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- NodePath

NodePath::NodePath(std::string_view text) : text_(text) {
  size_t start = 0;
  // Empty parts are dropped, so "/a//b/" gives a and b. An empty text gives no parts, and find()
  // then returns the node it was called on.
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    if (slash > start) parts_.emplace_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

// ---------------------------------------------------------------- Node

namespace {
// While a template is being instantiated the creation hooks wait until the whole tree exists.
int g_hooksHeld = 0;
// Starts true so that the first takeFrameTreeChanged() reports a change.
bool g_frameTreeChanged = true;
}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

// Runs no onDisable or onDestroy itself; destroyNow() does that and has to come first where those
// hooks matter.
Node::~Node() {
  // Children first, then components, mirroring creation.
  children_.clear();
  components_.clear();
}

Rect Node::localRect() const { return localRectIn(parent_ ? parent_->localRect() : Rect{}); }

// Anchors that span the parent stretch the node: anchors 0 to 1 in a parent 400 wide with
// sizeDelta -20 give width 380, and a pivot of 0.5 puts x at -190. A node without a parent has
// sizeDelta alone as its size.
Rect Node::localRectIn(const Rect& pr) const {
  Vec2 size = rect_.sizeDelta;
  if (parent_) {
    size.x += (rect_.anchorMax.x - rect_.anchorMin.x) * pr.w;
    size.y += (rect_.anchorMax.y - rect_.anchorMin.y) * pr.h;
  }
  return {-size.x * rect_.pivot.x, -size.y * rect_.pivot.y, size.x, size.y};
}

// localRect() climbs to the root on each call, so a walk down a tree should use the In forms and
// pass the parent's rectangle along.
Affine2 Node::localToParent() const { return localToParentIn(parent_ ? parent_->localRect() : Rect{}); }

Affine2 Node::localToParentIn(const Rect& pr) const {
  Vec2 pos = rect_.anchoredPosition;
  if (parent_) {
    Vec2 amin{pr.x + rect_.anchorMin.x * pr.w, pr.y + rect_.anchorMin.y * pr.h};
    Vec2 amax{pr.x + rect_.anchorMax.x * pr.w, pr.y + rect_.anchorMax.y * pr.h};
    // The pivot fraction also picks the reference point within the anchor span. With a parent from
    // x -200 to 200, anchors 0 to 1 and pivot 0.25, it is -100; an anchoredPosition of 10 then
    // gives -90.
    Vec2 ref{amin.x + (amax.x - amin.x) * rect_.pivot.x, amin.y + (amax.y - amin.y) * rect_.pivot.y};
    pos = ref + pos;
  }
  return Affine2::translate(pos) * Affine2::rotateScale(rect_.rotation, rect_.scale);
}

Affine2 Node::localToRoot() const {
  Affine2 m = localToParent();
  // Stops below the root, whose own placement is left out: the result is in the root's local
  // space. For a root itself it is just localToParent(), which is why rootRect() uses the identity
  // there.
  for (const Node* p = parent_; p && p->parent_; p = p->parent_) m = p->localToParent() * m;
  return m;
}

Rect Node::rootRect() const {
  Rect r = localRect();
  Affine2 m = parent_ ? localToRoot() : Affine2{};
  Vec2 a = m.apply({r.x, r.y}), b = m.apply({r.x + r.w, r.y + r.h});
  // A negative scale swaps the corners: x from -50 to 50 under scale -1 maps to 50 and -50, and
  // min and abs still give x -50 and width 100.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// The child must not be null and must already be out of its former parent, since only this side of
// the move is done here.
Node* Node::addChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  raw->slot_ = children_.size();
  children_.push_back(std::move(child));
  touch();
  // Components already live in the child are counted before its hooks run. onActivationChanged()
  // reports later changes up the same parent chain, so reading the count after it would add those
  // twice.
  if (int k = raw->frameCount_; k > 0) {
    frameChildrenStale_ = true;
    addFrameCount(k);
  }
  raw->onActivationChanged();
  return raw;
}

Node* Node::createChild(std::string name) { return addChild(std::make_unique<Node>(std::move(name))); }

// Only the slot, the hole count and the change mark are handled here; the child's parent_ and the
// frame counts are left to the caller. The last slot is never left empty: taking C from [A, empty,
// C] leaves [A] with no holes.
std::unique_ptr<Node> Node::takeSlot(size_t slot) {
  std::unique_ptr<Node> out = std::move(children_[slot]);
  if (slot + 1 == children_.size()) {
    children_.pop_back();
    // The last child stays in the last slot.
    for (; !children_.empty() && !children_.back(); --holes_) children_.pop_back();
  } else {
    ++holes_;
    // Closed up at once when half the slots are empty, so that a parent nobody lists does not
    // grow without end; each closing moves at most twice the children taken out since the last.
    if (holes_ * 2 > children_.size()) closeHoles();
  }
  touch();
  return out;
}

// Keeps sibling order and renumbers slot_, so a slot number read earlier may be out of date
// afterwards. Const because children() calls it when merely listing.
void Node::closeHoles() const {
  size_t kept = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]) continue;
    if (kept != i) children_[kept] = std::move(children_[i]);
    children_[kept]->slot_ = kept;
    ++kept;
  }
  children_.resize(kept);
  holes_ = 0;
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
  if (!child || child->parent_ != this || child->slot_ >= children_.size() || children_[child->slot_].get() != child)
    return nullptr;
  std::unique_ptr<Node> out = takeSlot(child->slot_);
  if (int k = out->frameCount_; k > 0) {
    frameChildrenStale_ = true;
    addFrameCount(-k);
  }
  // No hooks run on detaching. The node keeps its last seen active state, and addChild() compares
  // it with the new place, so a move between two active parents causes no disable and enable.
  out->parent_ = nullptr;
  return out;
}

void Node::setParent(Node* newParent) {
  if (newParent == parent_) return;
  for (Node* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under its own subtree
  // Holds the node between its two owners; without it the node would be freed on leaving the old
  // one.
  std::unique_ptr<Node> self;
  Engine& e = Engine::instance();
  if (parent_) {
    self = parent_->detachChild(this);
  } else {
    for (auto it = e.tops_.begin(); it != e.tops_.end(); ++it) {
      if (it->node.get() == this) {
        self = std::move(it->node);
        e.tops_.erase(it);
        break;
      }
    }
  }
  if (!self) return;  // a free-standing node owned by its creator cannot be moved
  if (newParent) {
    newParent->addChild(std::move(self));
  } else {
    e.addRoot(std::move(self));
  }
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  if (parent_->holes_ > 0) parent_->closeHoles();
  return static_cast<int>(slot_);
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  Node* p = parent_;
  const int last = static_cast<int>(p->childCount()) - 1;
  index = std::clamp(index, 0, last);
  if (index == last) {
    // To the end: out of its slot and onto the back, whatever the number of siblings.
    if (slot_ + 1 == p->children_.size()) return;
    std::unique_ptr<Node> self = p->takeSlot(slot_);
    // Read after takeSlot(), which may have closed the holes and shortened the vector.
    slot_ = p->children_.size();
    p->children_.push_back(std::move(self));
  } else {
    int cur = siblingIndex();  // closes the holes: slots are places again
    if (cur == index) return;
    auto& v = p->children_;
    std::unique_ptr<Node> self = std::move(v[cur]);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, std::move(self));
    // Only places between the old and new position shift: a move from 1 to 3 renumbers 1, 2 and 3.
    for (int i = std::min(cur, index); i <= std::max(cur, index); ++i) v[i]->slot_ = static_cast<size_t>(i);
    p->touch();
  }
  // A reorder changes no counts, but the frame walk follows sibling order, so the parent's list
  // must be taken again.
  if (frameCount_ > 0) {
    p->frameChildrenStale_ = true;
    markFrameTreeChanged();
  }
}

void Node::setAsLastSibling() {
  if (parent_) setSiblingIndex(static_cast<int>(parent_->childCount()) - 1);
}

// Takes the first child with each name and never goes back: with two children named A where only
// the second holds B, "A/B" finds nothing. Inactive nodes are found too.
Node* Node::find(const NodePath& path) const {
  const Node* n = this;
  for (const std::string& part : path.parts()) {
    const Node* next = nullptr;
    for (auto& c : n->children_) {
      if (c && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    n = next;
  }
  return const_cast<Node*>(n);
}

Node* Node::require(const NodePath& path) const {
  Node* n = find(path);
  if (!n) log::error("node " + pathFromRoot() + " has no child " + path.text());
  return n;
}

std::string Node::pathFromRoot() const {
  std::string out = name_;
  for (const Node* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
  return out;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  touch();
  // The engine's frame list changes only with components that have a frame hook, and those
  // keep it current themselves as they go live or stop (addFrameCount): a subtree without any,
  // as a pooled battle object, comes and goes without the list being taken again.
  if (frameCount_ > 0) markFrameTreeChanged();
  onActivationChanged();
}

Component* Node::attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  touch();
  if (g_hooksHeld == 0 && activeInHierarchy()) {
    if (!wasActiveInHierarchy_ && !destroyed_) {
      // The first component of a node built by hand: the node wakes now, so that moving it
      // under an inactive parent later disables what runs here.
      runCreateHooks();
      return raw;
    }
    // Set before the hook because setEnabled() runs no hooks until created_ is true. onCreate()
    // may thus switch the component on or off itself, and the checks below then avoid a second
    // onEnable().
    raw->created_ = true;
    raw->onCreate();
    if (raw->enabled_ && !raw->live_ && !destroyed_) {
      raw->setLive(true);
      raw->onEnable();
    }
  }
  return raw;
}

void Node::runCreateHooks() {
  // Called on a subtree that is active: parents' components before their children's.
  wasActiveInHierarchy_ = true;
  // Walked by index since a hook may add components and so move the vector's storage. One added
  // here is created at once by attach() and skipped when the loop reaches it.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->created_) {
      c->created_ = true;
      c->onCreate();
    }
  }
  // Counted up the tree once for the node rather than once for each component.
  int counted = 0;
  // A second pass, so every onCreate() of the node has run before this loop enables anything.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabled_ && !c->live_) {
      c->live_ = true;
      // live_ is set directly instead of through setLive(), which would climb the tree each time.
      // A component that disables itself in onEnable() takes its 1 off first, and the sum added
      // below brings the total back to the right value.
      if (c->frameHook_) ++counted;
      c->onEnable();
    }
  }
  if (counted > 0) addFrameCount(counted);
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] && children_[i]->active_) children_[i]->runCreateHooks();
}

void Node::onActivationChanged() {
  if (g_hooksHeld > 0) return;
  bool now = activeInHierarchy();
  // An unchanged state ends the walk here, so a child switched off by its own flag is left alone
  // when its parent goes on or off.
  if (now == wasActiveInHierarchy_) return;
  if (now) {
    runCreateHooks();
    return;
  }
  wasActiveInHierarchy_ = false;
  for (auto& c : components_) {
    if (c->live_) {
      c->setLive(false);
      c->onDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->onActivationChanged();
}

void Node::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  touch();
  if (frameCount_ > 0) markFrameTreeChanged();
  Engine::instance().scheduleDestroy(this);
}

// Runs the hooks but frees nothing. The parent links must still be intact, as setLive(false)
// lowers the counts of all ancestors.
void Node::destroyNow() {
  destroyed_ = true;
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->destroyNow();
  Engine::instance().stopRoutines(this);
  for (auto& c : components_) {
    if (c->live_) {
      c->setLive(false);
      c->onDisable();
    }
    if (c->created_) {
      // Cleared first so that a repeated call does not run onDestroy() again; a component never
      // created gets no onDestroy().
      c->created_ = false;
      c->onDestroy();
    }
  }
}

void Node::markFrameTreeChanged() { g_frameTreeChanged = true; }

// Reading clears the flag, so a second caller would miss the change.
bool Node::takeFrameTreeChanged() { return std::exchange(g_frameTreeChanged, false); }

void Node::addFrameCount(int delta) {
  markFrameTreeChanged();
  for (Node* n = this; n; n = n->parent_) {
    bool had = n->frameCount_ > 0;
    n->frameCount_ += delta;
    bool has = n->frameCount_ > 0;
    // The parent's list depends only on whether the count is above zero: 0 to 1 makes it stale, 2
    // to 3 does not.
    if (n->parent_ && had != has) n->parent_->frameChildrenStale_ = true;
  }
}

// The list holds plain pointers, so detachChild() marks it stale when a counted child leaves.
// Empty slots are skipped here without being closed.
const std::vector<Node*>& Node::frameChildren() {
  if (frameChildrenStale_) {
    frameChildrenStale_ = false;
    frameChildren_.clear();
    for (auto& ch : children_)
      if (ch && ch->frameCount_ > 0) frameChildren_.push_back(ch.get());
  }
  return frameChildren_;
}

// Holds nest, and each true needs its own false. Releasing the last one wakes nothing by itself;
// wake() or addChild() does.
void Node::holdCreationHooks(bool hold) { g_hooksHeld += hold ? 1 : -1; }

void Node::wake() {
  if (g_hooksHeld == 0 && activeInHierarchy() && !wasActiveInHierarchy_) runCreateHooks();
}

// ---------------------------------------------------------------- Component

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (node_) node_->touch();
  // Before creation only the flag is stored, and runCreateHooks() or attach() reads it later.
  if (!node_ || !created_) return;
  if (on && node_->activeInHierarchy() && !live_) {
    setLive(true);
    onEnable();
  } else if (!on && live_) {
    setLive(false);
    onDisable();
  }
}

void Component::setLive(bool live) {
  // Returning on an unchanged state keeps a component from being counted twice.
  if (live_ == live) return;
  live_ = live;
  if (frameHook_ && node_) node_->addFrameCount(live ? 1 : -1);
}

void Component::onUpdate(float) {
  // Only a class without an update hook of its own runs this: it needs no frame from now on.
  if (!frameHook_) return;
  // With the flag off, setLive() no longer touches the counts, so a live component's 1 has to be
  // taken off here.
  frameHook_ = false;
  if (live_ && node_) node_->addFrameCount(-1);
}

}  // namespace qy
