#pragma once
// Input routing. Hosts feed pointer, wheel, key and text events in; the routing finds the
// topmost raycast target under the pointer (an active Image or Text with raycastTarget, drawn
// last = topmost, inside any clipping scroll area) and delivers the events of PointerEvents.h
// to the nearest handlers above it:
//   press    -> PointerDownHandler (the press target; else the click handler takes the press)
//   move     -> once the pointer has moved kDragThreshold canvas units: BeginDragHandler, then
//               DragHandler each move; a drag that goes to another handler than the press
//               target cancels the press (PointerUp to it, no click) — a button inside a
//               scroll list scrolls the list instead of clicking
//   release  -> PointerUpHandler of the press target, PointerClickHandler when released over
//               the press target without a drag, EndDragHandler of the drag target
//   wheel    -> ScrollHandler
// Everything runs on the main thread. Headless callers (the script driver, tests) act on a
// node directly with pressNode / releaseNode / clickNode / dragNode.
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace qy {

class InputField;

enum class Key { Left, Right, Up, Down, A, D, W, S, Enter, Backspace, Escape };

class Input {
 public:
  static constexpr float kDragThreshold = 10.f;  // canvas units

  // --- pointer, in canvas coordinates (UIRoot space) ---
  static void pointerDown(Vec2 canvas);
  static void pointerMove(Vec2 canvas);
  static void pointerUp(Vec2 canvas);
  static void wheel(Vec2 canvas, float notches);
  static bool pointerHeld();
  static Vec2 pointerPosition();

  // The topmost raycast target at a canvas point of the UI (under "UIRoot"), or null.
  static Node* raycast(Vec2 canvas);
  // The same within the tree of `root` (tests that draw no UIRoot).
  static Node* raycastIn(Node* root, Vec2 canvas);

  // --- headless: act on a node directly, at the centre of its rectangle, whatever lies above
  // it. Each returns false (and does nothing) when the node is null, not active in the
  // hierarchy, or has no handler of that kind on it or above it.
  static bool pressNode(Node* node);
  // Releases the press begun by pressNode (or a pointer press); a click follows when the
  // pressed handler is the one at `node`. False when nothing is pressed.
  static bool releaseNode(Node* node);
  static bool clickNode(Node* node);
  // Press at the node's centre, move by `delta` in `steps` moves, release there.
  static bool dragNode(Node* node, Vec2 delta, int steps = 4);
  // A wheel turn over a node.
  static bool scrollNode(Node* node, float notches);

  // --- keyboard ---
  static void setKey(Key key, bool down);
  static bool getKey(Key key);
  // "Horizontal" (left/right, a/d) and "Vertical" (down/up, s/w): -1, 0 or 1. Unknown names
  // give 0 (logged once).
  static float getAxis(std::string_view name);

  // --- text input into the focused field (SDL text events, so input methods work) ---
  static void textInput(std::string_view utf8);
  // Inserts the clipboard's text (line breaks dropped) into the focused field.
  static void paste();
  static void textEditKey(Key key);  // Backspace removes a character, Enter ends the edit
  // What an input method is composing (shown in the field, not yet its text); empty ends it.
  static void textComposition(std::string_view utf8);
  static InputField* focusedField();
  static void setFocusedField(InputField* field);  // null ends the focus (and the edit)
  // Forgets the focus of a field that goes away, without ending its edit.
  static void dropFocus(InputField* field);
  // Called by the host to learn whether to start or stop the platform's text input.
  static bool wantsTextInput() { return focusedField() != nullptr; }

  // Forgets presses, keys and focus (tests; scene loads).
  static void reset();
};

}  // namespace qy
