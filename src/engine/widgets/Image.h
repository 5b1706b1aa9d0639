#pragma once
// An image of the UI: a sprite by resource path ("Images/ball/quality_1", a PNG under the
// assets folder), tinted by the colour. No sprite draws a plain rectangle of the colour.
//   Simple  the sprite stretched over the rectangle (or fitted, with preserveAspect)
//   Sliced  nine-slice: the border (sprite pixels: left, bottom, right, top) keeps its size,
//           the middle stretches
//   Filled  only a part is drawn: fillAmount (0..1) of the rectangle, from the fill origin,
//           horizontally, vertically or as a radial sweep (progress bars, cool-down rings)
#include <string>

#include "engine/widgets/Graphic.h"

namespace qy {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Nine-slice border in sprite pixels.
struct SliceBorder {
  float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;
  friend bool operator==(const SliceBorder&, const SliceBorder&) = default;
};

class Image : public Graphic {
 public:
  Image() : Graphic(ComponentKind::Image, true) {}

  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string path) { sprite_ = std::move(path); }

  ImageType type() const { return type_; }
  void setType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);  // clamped to 0..1
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  // 2 top, 3 left (where the sweep starts).
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool on) { fillClockwise_ = on; }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }
  const SliceBorder& border() const { return border_; }
  void setBorder(SliceBorder b) { border_ = b; }
  // Canvas units per sprite pixel of the border (2 draws the border twice as wide).
  float borderScale() const { return borderScale_; }
  void setBorderScale(float s) { borderScale_ = s; }

  // Template keys: "sprite", "color", "imageType" ("Simple", "Sliced", "Filled"), "fillMethod"
  // ("Horizontal", "Vertical", "Radial360"), "fillAmount", "fillOrigin", "fillClockwise",
  // "preserveAspect", "border" ([left, bottom, right, top]), "borderScale", "raycastTarget".
  void load(const TemplateProps& props) override;

 private:
  std::string sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  SliceBorder border_;
  float borderScale_ = 1.f;
};

}  // namespace qy
