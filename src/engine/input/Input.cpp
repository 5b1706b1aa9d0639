/*
 * Turns pointer, key and text events into calls on component handlers, keeping one press, the key
 * states and the focused field in a shared static. A pointer event is first raycast to a node,
 * then beginPress, movePress and endPress carry the press along, looking up handlers from that
 * node through its parents. The headless calls pass their node to the same three functions in
 * place of a raycast hit, so both routes obey the same click and drag rules. Handlers can destroy
 * nodes or change the input state, so remembered targets are checked again before use.
 */
#include "engine/input/Input.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "engine/Clipboard.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/PointerEvents.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/RectMask2D.h"

namespace qy {

Vec2 canvasToLocal(const Node* node, Vec2 canvas) { return nodeToCanvas(node).inverse().apply(canvas); }

// The local origin is the pivot, not the centre: a rectangle 100 wide with its pivot on the left
// edge has its centre at x = 50.
Vec2 nodeCentreOnCanvas(const Node* node) {
  Rect r = node->localRect();
  return nodeToCanvas(node).apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

namespace {

struct PointerState {
  bool down = false;
  Vec2 position;
  Vec2 pressPosition;
  Node* pressTarget = nullptr;  // took the press (a down or click handler)
  Node* dragTarget = nullptr;   // would take a drag
  bool dragging = false;
  bool eligibleForClick = false;
};

struct InputState {
  PointerState pointer;
  // One slot per Key, indexed by the enum's value; a new Key needs a larger array.
  std::array<bool, 11> keys{};
  InputField* focused = nullptr;
  std::set<std::string, std::less<>> unknownAxes;
};

InputState& st() {
  static InputState s;
  return s;
}

// Nodes live until the end of the frame in which they are destroyed, but a press can last
// longer: check that a remembered node is still in the engine's tree before using it.
bool inTree(const Node* target, const Node* n) {
  if (n == target) return true;
  for (auto& c : n->children())
    if (inTree(target, c.get())) return true;
  return false;
}
// Searches down from the roots by comparing addresses, so n is not dereferenced until it has been
// found. A node in a tree outside the engine's roots counts as gone.
bool alive(const Node* n) {
  if (!n) return false;
  for (Node* r : Engine::instance().roots())
    if (inTree(n, r)) return !n->destroyed();
  return false;
}

// The nearest node, starting with `from` itself, that has an active component taking H. Null when
// there is none or `from` is null.
template <class H>
Node* handlerNode(Node* from) {
  for (Node* n = from; n; n = n->parent())
    for (auto& c : n->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return n;
  return nullptr;
}

// Calls the handlers of this one node, without going on to its parents. Whether a component is
// active is asked just before its call, so one handler can switch off the next.
template <class H, class F>
void send(Node* n, F&& call) {
  if (!n) return;
  // A handler may add components or destroy the node; walk a copy of the list.
  std::vector<Component*> comps;
  for (auto& c : n->components()) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c)) call(*h);
}

PointerEvent makeEvent(Vec2 pos, Vec2 delta, Node* hit) {
  PointerEvent e;
  e.position = pos;
  e.delta = delta;
  e.pressPosition = st().pointer.pressPosition;
  e.hitNode = hit;
  return e;
}

// The last hit in drawing order is the topmost. Outside a clipping node nothing of its
// subtree can be hit.
void raycastVisit(Node* n, Vec2 p, Node*& hit) {
  if (!n->activeSelf() || n->destroyed()) return;
  if (clipsChildren(n) && !canvasBounds(n).contains(p)) return;
  for (auto& c : n->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
    if (n->localRect().contains(canvasToLocal(n, p))) {
      hit = n;
      break;
    }
  }
  // Children come after their parent's own graphics and later siblings after earlier ones, so a
  // later match overwrites `hit`.
  for (auto& c : n->children()) raycastVisit(c.get(), p, hit);
}

void cancelPress() {
  PointerState& ps = st().pointer;
  ps = PointerState{};
}

// The press, as both the host's pointer and the headless calls make it.
bool beginPress(Node* hit, Vec2 pos) {
  PointerState& ps = st().pointer;
  if (ps.down) Input::pointerUp(ps.position);  // a second press ends the first
  InputField* focused = st().focused;
  // A press anywhere but on the focused field ends its edit, which also submits it.
  if (focused && (!hit || handlerNode<PointerClickHandler>(hit) != focused->node())) Input::setFocusedField(nullptr);
  ps = PointerState{};
  ps.down = true;
  ps.position = ps.pressPosition = pos;
  if (!hit) return false;
  Node* downNode = handlerNode<PointerDownHandler>(hit);
  // A down handler takes precedence, even when a click handler sits on a nearer node.
  ps.pressTarget = downNode ? downNode : handlerNode<PointerClickHandler>(hit);
  // A node that wants the start of a drag is preferred over a nearer one that takes just the
  // moves.
  ps.dragTarget = handlerNode<BeginDragHandler>(hit);
  if (!ps.dragTarget) ps.dragTarget = handlerNode<DragHandler>(hit);
  ps.eligibleForClick = true;
  PointerEvent e = makeEvent(pos, {}, hit);
  send<PointerDownHandler>(downNode, [&](PointerDownHandler& h) { h.onPointerDown(e); });
  return ps.pressTarget || ps.dragTarget;
}

void movePress(Vec2 pos, Node* hit) {
  PointerState& ps = st().pointer;
  Vec2 delta = pos - ps.position;
  ps.position = pos;
  if (!ps.down) return;
  if (ps.dragTarget && !alive(ps.dragTarget)) ps.dragTarget = nullptr;
  if (ps.pressTarget && !alive(ps.pressTarget)) ps.pressTarget = nullptr;
  if (!ps.dragTarget) return;
  PointerEvent e = makeEvent(pos, delta, hit);
  if (!ps.dragging) {
    Vec2 d = pos - ps.pressPosition;
    // Pressed at (0,0), a move to (6,0) is below the threshold of 10 and sends nothing. A further
    // move to (6,8) makes the distance exactly 10 and starts the drag with delta (6,8), not (0,8).
    if (std::sqrt(d.x * d.x + d.y * d.y) < Input::kDragThreshold) return;
    ps.dragging = true;
    e.delta = pos - ps.pressPosition;  // the movement so far belongs to the drag
    send<BeginDragHandler>(ps.dragTarget, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    // When one node takes both the press and the drag it keeps the press: it still gets its
    // pointer-up on release, but no click.
    if (ps.pressTarget && ps.pressTarget != ps.dragTarget) {
      // The drag takes the press over: the pressed button lets go without a click.
      send<PointerUpHandler>(ps.pressTarget, [&](PointerUpHandler& h) { h.onPointerUp(e); });
      ps.pressTarget = nullptr;
    }
    ps.eligibleForClick = false;
  }
  // Checked again because onBeginDrag may have destroyed the node or reset the input.
  if (ps.dragTarget && alive(ps.dragTarget))
    send<DragHandler>(ps.dragTarget, [&](DragHandler& h) { h.onDrag(e); });
}

void endPress(Vec2 pos, Node* hit) {
  PointerState& ps = st().pointer;
  if (!ps.down) return;
  // The press is cleared before any handler runs, so a handler sees the pointer as released and
  // can begin a new press. The rest works from this copy.
  PointerState was = ps;
  Vec2 delta = pos - ps.position;
  cancelPress();
  // cancelPress also wiped the position, which pointerPosition() still has to report.
  st().pointer.position = pos;
  PointerEvent e = makeEvent(pos, delta, hit);
  e.pressPosition = was.pressPosition;
  if (was.pressTarget && alive(was.pressTarget)) {
    send<PointerUpHandler>(was.pressTarget, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    Node* clickNode = hit ? handlerNode<PointerClickHandler>(hit) : nullptr;
    // The click handler found from the release point must be the node that took the press. If a
    // child took the press with a down handler, a click handler on its parent gets no click.
    if (was.eligibleForClick && clickNode == was.pressTarget && alive(was.pressTarget))
      send<PointerClickHandler>(was.pressTarget, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  }
  if (was.dragging && was.dragTarget && alive(was.dragTarget))
    send<EndDragHandler>(was.dragTarget, [&](EndDragHandler& h) { h.onEndDrag(e); });
}

bool usable(Node* n) { return n && !n->destroyed() && n->activeInHierarchy(); }

}  // namespace

// ---------------------------------------------------------------- pointer

Node* Input::raycastIn(Node* root, Vec2 canvas) {
  Node* hit = nullptr;
  if (root) raycastVisit(root, canvas, hit);
  return hit;
}

Node* Input::raycast(Vec2 canvas) { return raycastIn(Engine::instance().findRoot("UIRoot"), canvas); }

void Input::pointerDown(Vec2 canvas) { beginPress(raycast(canvas), canvas); }
// Without a press the hit is not used, so the tree walk is skipped.
void Input::pointerMove(Vec2 canvas) { movePress(canvas, st().pointer.down ? raycast(canvas) : nullptr); }
void Input::pointerUp(Vec2 canvas) { endPress(canvas, raycast(canvas)); }

void Input::wheel(Vec2 canvas, float notches) {
  Node* target = handlerNode<ScrollHandler>(raycast(canvas));
  PointerEvent e = makeEvent(canvas, {}, target);
  e.scrollDelta = notches;
  send<ScrollHandler>(target, [&](ScrollHandler& h) { h.onScroll(e); });
}

bool Input::pointerHeld() { return st().pointer.down; }
Vec2 Input::pointerPosition() { return st().pointer.position; }

// ---------------------------------------------------------------- headless

bool Input::pressNode(Node* node) {
  if (!usable(node)) return false;
  // A node with drag handlers alone cannot be pressed this way; dragNode covers it.
  if (!handlerNode<PointerDownHandler>(node) && !handlerNode<PointerClickHandler>(node)) return false;
  return beginPress(node, nodeCentreOnCanvas(node));
}

bool Input::releaseNode(Node* node) {
  if (!st().pointer.down) return false;
  // If the node has been destroyed or hidden since the press, the press still ends, at the last
  // position and without a click.
  Vec2 pos = usable(node) ? nodeCentreOnCanvas(node) : st().pointer.position;
  endPress(pos, usable(node) ? node : nullptr);
  return true;
}

bool Input::clickNode(Node* node) { return pressNode(node) && releaseNode(node); }

bool Input::dragNode(Node* node, Vec2 delta, int steps) {
  if (!usable(node)) return false;
  if (!handlerNode<DragHandler>(node) && !handlerNode<BeginDragHandler>(node)) return false;
  Vec2 start = nodeCentreOnCanvas(node);
  beginPress(node, start);
  steps = std::max(1, steps);
  // Evenly spaced moves: a delta of (0,100) in 4 steps visits 25, 50, 75 and 100. A total shorter
  // than kDragThreshold never becomes a drag and ends as a plain press and release, which may
  // click.
  for (int i = 1; i <= steps; ++i) movePress(start + delta * (static_cast<float>(i) / steps), node);
  endPress(start + delta, node);
  return true;
}

bool Input::scrollNode(Node* node, float notches) {
  if (!usable(node)) return false;
  Node* target = handlerNode<ScrollHandler>(node);
  if (!target) return false;
  PointerEvent e = makeEvent(nodeCentreOnCanvas(node), {}, node);
  e.scrollDelta = notches;
  send<ScrollHandler>(target, [&](ScrollHandler& h) { h.onScroll(e); });
  return true;
}

// ---------------------------------------------------------------- keyboard

void Input::setKey(Key key, bool down) { st().keys[static_cast<size_t>(key)] = down; }
bool Input::getKey(Key key) { return st().keys[static_cast<size_t>(key)]; }

float Input::getAxis(std::string_view name) {
  auto k = [](Key key) { return getKey(key) ? 1.f : 0.f; };
  // max() keeps two keys of one direction at 1, and opposite directions cancel: Right with D gives
  // 1, Right with A gives 0.
  if (name == "Horizontal") return std::max(k(Key::Right), k(Key::D)) - std::max(k(Key::Left), k(Key::A));
  if (name == "Vertical") return std::max(k(Key::Up), k(Key::W)) - std::max(k(Key::Down), k(Key::S));
  if (st().unknownAxes.emplace(name).second) log::error("input: no axis named " + std::string(name));
  return 0.f;
}

// ---------------------------------------------------------------- text

void Input::textInput(std::string_view utf8) {
  if (st().focused) st().focused->insert(utf8);
}

void Input::paste() {
  if (st().focused) st().focused->insert(Clipboard::text());
}

void Input::textComposition(std::string_view utf8) {
  if (st().focused) st().focused->setComposition(std::string(utf8));
}

void Input::textEditKey(Key key) {
  InputField* f = st().focused;
  if (!f) return;
  if (key == Key::Backspace) f->backspace();
  else if (key == Key::Enter) setFocusedField(nullptr);
  else if (key == Key::Escape) setFocusedField(nullptr);
}

InputField* Input::focusedField() { return st().focused; }

void Input::setFocusedField(InputField* field) {
  InputField* old = st().focused;
  if (old == field) return;
  // The focus moves before the old field submits, so code run by submit() already sees the new
  // focus, and clearing an already empty focus from there returns early.
  st().focused = field;
  // Losing the focus ends the edit, as Enter does.
  if (old) {
    old->setComposition({});
    old->submit();
  }
}

void Input::dropFocus(InputField* field) {
  // A field that does not hold the focus leaves it untouched.
  if (st().focused == field) st().focused = nullptr;
}

// Sends no pointer-up and submits no edit. The unknown axis names stay, so they are not logged
// again.
void Input::reset() {
  InputState& s = st();
  s.pointer = PointerState{};
  s.keys.fill(false);
  s.focused = nullptr;
}

}  // namespace qy
