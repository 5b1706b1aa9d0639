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
  void setColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }
  const Color& stateTint() const { return stateTint_; }
  void setStateTint(Color c) { stateTint_ = c; }
  // The colour drawn: colour times state tint.
  Color drawColor() const;

  // Template keys: "color" ("#RRGGBBAA"), "raycastTarget".
  void load(const TemplateProps& props) override;

 protected:
  explicit Graphic(bool raycastByDefault) : raycastTarget_(raycastByDefault) {}

 private:
  Color color_{};
  Color stateTint_{};
  bool raycastTarget_;
};

// Reads a colour key of a template; `fallback` when missing or not a colour (logged).
Color readColor(const TemplateProps& props, std::string_view key, Color fallback);

}  // namespace qy
