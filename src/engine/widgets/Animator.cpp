/*
 * Runs a state machine over named states. Each update adds to the time in the current state,
 * follows that state's own next once its duration is over, then tries the transitions, so both
 * moves can happen in one frame. Every change of state goes through enter, which resets the time
 * and fires the events.
 */
#include "engine/widgets/Animator.h"

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {

void Animator::setBool(std::string_view name, bool value) {
  // The map's transparent comparator finds a string_view directly; a string is built only for a
  // new name.
  auto it = bools_.find(name);
  if (it == bools_.end()) bools_.emplace(std::string(name), value);
  else it->second = value;
}

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) triggers_.emplace(std::string(name), true);
  else it->second = true;
}

void Animator::resetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) it->second = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

// A state with a known name replaces the old one in place, so names stay unique. The first state
// added becomes the default unless one is already set.
void Animator::addState(State state) {
  for (auto& s : states_) {
    if (s.name == state.name) {
      s = std::move(state);
      return;
    }
  }
  if (default_.empty()) default_ = state.name;
  states_.push_back(std::move(state));
}

float Animator::stateDuration() const {
  for (auto& s : states_)
    if (s.name == current_) return s.duration;
  return 0.f;
}

void Animator::addTransition(Transition t) { transitions_.push_back(std::move(t)); }

bool Animator::hasState(std::string_view name) const {
  for (auto& s : states_)
    if (s.name == name) return true;
  return false;
}

// Exit listeners still see the old state and its time; enter listeners see the new one at time 0.
// Entering the current state again is allowed, and fires both events and restarts the time.
void Animator::enter(const std::string& state) {
  std::string old = current_;
  if (!old.empty()) onStateExit.invoke(old);
  current_ = state;
  stateTime_ = 0.f;
  onStateEnter.invoke(current_);
}

void Animator::play(std::string_view state) {
  if (!hasState(state)) {
    log::error("Animator on " + (node() ? node()->pathFromRoot() : std::string("?")) + ": no state " +
               std::string(state));
    return;
  }
  enter(std::string(state));
}

void Animator::evaluate() {
  for (auto& t : transitions_) {
    if (t.from != "Any" && t.from != current_) continue;
    // A trigger is exempt, so firing "attack" during Attack starts it over.
    if (t.trigger.empty() && t.to == current_) continue;  // a held flag does not restart its state
    bool fire = false;
    // When a transition names both a trigger and a flag, the trigger alone decides.
    if (!t.trigger.empty()) {
      fire = isTriggerSet(t.trigger);
      if (fire) resetTrigger(t.trigger);
    } else if (!t.flag.empty()) {
      fire = getBool(t.flag) == t.value;
    }
    if (fire && hasState(t.to)) {
      enter(t.to);
      // One transition at most per call; triggers of later transitions stay set for the next one.
      return;
    }
  }
}

void Animator::onStart() {
  if (current_.empty() && !default_.empty()) enter(default_);
}

void Animator::onUpdate(float delta) {
  // Covers a default that was set only after onStart had run.
  if (current_.empty()) {
    if (default_.empty()) return;
    enter(default_);
  }
  stateTime_ += delta;
  for (auto& s : states_) {
    if (s.name == current_ && s.duration > 0.f && stateTime_ >= s.duration && !s.next.empty()) {
      // The excess time is dropped: a state of 0.3 left at 0.32 starts its successor at 0, not
      // 0.02.
      if (hasState(s.next)) enter(s.next);
      break;
    }
  }
  evaluate();
}

void Animator::load(const TemplateProps& props) {
  for (const TemplateProps& s : props.children("states")) {
    State st;
    st.name = s.getString("name");
    st.duration = s.getFloat("duration", 0.f);
    st.next = s.getString("next");
    if (st.name.empty()) {
      log::error("template: Animator: a state has no name");
      continue;
    }
    addState(std::move(st));
  }
  for (const TemplateProps& t : props.children("transitions")) {
    Transition tr;
    tr.from = t.getString("from", "Any");
    tr.to = t.getString("to");
    tr.trigger = t.getString("trigger");
    tr.flag = t.getString("bool");
    tr.value = t.getBool("value", true);
    if (tr.to.empty() || (tr.trigger.empty() && tr.flag.empty())) {
      log::error("template: Animator: a transition needs \"to\" and a \"trigger\" or \"bool\"");
      continue;
    }
    addTransition(std::move(tr));
  }
  // Read after the states, so without the key the default that addState chose stands.
  default_ = props.getString("default", default_);
}

}  // namespace qy
