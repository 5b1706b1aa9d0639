#pragma once
// A sprite of the battle world (under the node "Map"), drawn by the world camera beneath the
// UI. Its size is in world units (0 = the sprite's pixels / pixelsPerUnit), centred on the
// node; higher sorting orders draw over lower ones, equal orders in tree order.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace qy {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() : Component(ComponentKind::Sprite) {}
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string path) { sprite_ = std::move(path); }
  const Color& color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void setFlipX(bool on) { flipX_ = on; }
  void setFlipY(bool on) { flipY_ = on; }
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  float pixelsPerUnit() const { return ppu_; }
  void setPixelsPerUnit(float p) { ppu_ = p > 0.f ? p : 100.f; }

  // Template keys: "sprite", "color", "sortingOrder", "flipX", "flipY", "size" ([w, h]),
  // "pixelsPerUnit" (default 100).
  void load(const TemplateProps& props) override;

 private:
  std::string sprite_;
  Color color_{};
  int sortingOrder_ = 0;
  bool flipX_ = false, flipY_ = false;
  Vec2 size_{};
  float ppu_ = 100.f;
};

}  // namespace qy
