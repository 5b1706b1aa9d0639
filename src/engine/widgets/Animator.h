#pragma once
// An animation controller: named states, named bool flags and triggers, and transitions
// between states on them. Game code sets flags and triggers; the controller moves between
// states and tells listeners when a state begins and ends. A state with a duration and a
// `next` state moves on by itself when its time is up (a one-shot "Open" that settles into
// "Idle").
//
//   { "type": "Animator", "default": "Idle",
//     "states": [ { "name": "Idle" }, { "name": "Attack", "duration": 0.3, "next": "Idle" } ],
//     "transitions": [ { "from": "Any", "to": "Attack", "trigger": "attack" },
//                      { "from": "Idle", "to": "Run", "bool": "run", "value": true } ] }
//
// Transitions are tried in order, once per frame; a transition on a trigger uses the trigger
// up; a trigger that no transition takes stays set until resetTrigger.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/widgets/Event.h"

namespace qy {

class Animator : public Component {
 public:
  struct State {
    std::string name;
    float duration = 0.f;  // 0: stays until a transition
    std::string next;
  };
  struct Transition {
    std::string from;  // "Any" for every state
    std::string to;
    std::string trigger;  // either a trigger ...
    std::string flag;     // ... or a bool flag that must equal `value`
    bool value = true;
  };

  Event<const std::string&> onStateEnter;
  Event<const std::string&> onStateExit;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  void addState(State state);
  void addTransition(Transition t);
  bool hasState(std::string_view name) const;
  // Enters a state at once (exit and enter events). Unknown names are logged and ignored.
  void play(std::string_view state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }
  // The duration of the current state (0 when it has none or there is no state).
  float stateDuration() const;
  // Runs the transitions once (called every frame).
  void evaluate();

  void onStart() override;
  void onUpdate(float delta) override;
  void load(const TemplateProps& props) override;

 private:
  void enter(const std::string& state);
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::string default_;
  std::string current_;
  float stateTime_ = 0.f;
};

}  // namespace qy
