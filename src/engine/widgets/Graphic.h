#pragma once
// The base of everything the UI draws (Image, Text): a colour and whether the pointer can hit
// it. A button multiplies a state tint (pressed, disabled) on top of the colour, so game code
// that sets the colour and the button's look do not overwrite each other.
#include "engine/Color.h"
#include "engine/Component.h"

namespace qy {

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void setColor(Color c) { setColors(c, stateTint_); }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }
  const Color& stateTint() const { return stateTint_; }
  void setStateTint(Color c) { setColors(color_, c); }
  // The colour drawn: colour times state tint.
  Color drawColor() const;
  // Counts the changes of the drawn colour, so that what depends on it (a label's picture key)
  // can tell it changed.
  uint32_t colorVersion() const { return colorVersion_; }

  // Template keys: "color" ("#RRGGBBAA"), "raycastTarget".
  void load(const TemplateProps& props) override;

 protected:
  Graphic(ComponentKind kind, bool raycastByDefault) : Component(kind), raycastTarget_(raycastByDefault) {}

 private:
  void setColors(Color color, Color tint);
  Color color_{};
  Color stateTint_{};
  bool raycastTarget_;
  uint32_t colorVersion_ = 0;
};

// Reads a colour key of a template; `fallback` when missing or not a colour (logged).
Color readColor(const TemplateProps& props, std::string_view key, Color fallback);

}  // namespace qy
