#pragma once
// The walk that turns the node tree into a frame's draw commands, window-free: the UI under
// "UIRoot" (Images and Texts, in child order; scroll areas and RectMask2D clip their
// children), and under it the battle world (SpriteRenderers under "Map", by sorting order,
// seen by the world camera), unless an opaque UI command covers the whole output. Pictures
// come from a DrawAssets the backend gives.
//
// A subtree whose drawing lies wholly outside what is shown (the clip of a list, or the
// output) is skipped without being walked: the walk keeps on each node where its subtree drew
// (Node::drawnBounds) and trusts it while nothing in the subtree changed (Node::touch) and the
// node's size and its map to the output, translation aside, are the same. A long list costs
// what its visible rows cost, in time and in text pictures.
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/render/DrawAssets.h"
#include "engine/render/DrawList.h"

namespace qy {

class Image;
class SpriteRenderer;
class Text;

struct GatherStats {
  int culledSubtrees = 0;  // subtrees skipped for lying outside what is shown
  bool worldShown = false;  // the world was gathered (there was one and nothing covered it)
  size_t hiddenCommands = 0;  // commands dropped under opaque ones
};

class FrameGather {
 public:
  // The frame's commands into `out` (cleared first).
  void gather(Node* ui, Node* world, const CanvasViewport& vp, IRect output, DrawAssets& assets, DrawList& out);
  // Off: every subtree is walked (tests compare the two).
  void setCulling(bool on) { culling_ = on; }
  const GatherStats& stats() const { return stats_; }

 private:
  // A node's map to the canvas and its own rectangle, as the walk passes them down.
  struct Place {
    Affine2 canvas;
    Rect local;
  };
  Vec2 toOutput(Vec2 canvas) const;
  // A node's rectangle on the output and its turn; true when it is not turned.
  bool outputRect(const Place& place, FRect& out, float& angle) const;
  // Whether an area (output pixels) lies wholly outside what the current clip shows.
  bool misses(const FRect& area) const;
  void gatherWorld(Node* map);
  void collectSprites(Node* n, const Affine2& toRoot, const Rect& local);
  void gatherSprite(const SpriteRenderer& sr, const Affine2& toRoot);
  // Walks a UI subtree; `drawn` gets where it drew (output pixels, w < 0: nothing). False
  // when a part of it was not walked, so its drawing is not known whole.
  bool gatherUi(Node* n, const Place& place, FRect& drawn);
  void gatherImage(const Image& img, const Place& place, FRect& drawn);
  void gatherText(const Text& label, const Place& place, FRect& drawn);
  void gatherSliced(const Image& img, const SpritePicture& pic, FRect dst, Color color);
  void gatherFilled(const Image& img, const SpritePicture& pic, FRect dst, Color color);
  void gatherRadial(const Image& img, const SpritePicture& pic, FRect dst, Color color, float f);
  void addFill(FRect dst, Color c);
  void addCopy(DrawTexture* tex, const SpritePicture* pic, FRect src, FRect dst, Color c, float angle = 0.f);
  void addFan(DrawTexture* tex, const std::vector<DrawVertex>& fan);
  // Whether a copy or fill just added paints the whole output (then nothing under it shows).
  void noteCover();

  DrawAssets* assets_ = nullptr;
  DrawList* out_ = nullptr;
  CanvasViewport vp_;
  IRect output_;
  IRect clip_;
  bool culling_ = true;
  size_t coverAt_ = 0;  // the last UI command that paints the whole output, plus one (0: none)
  GatherStats stats_;
  uint32_t epoch_ = 0;
  std::vector<const SpriteRenderer*> sprites_;  // the world's, with their maps (scratch)
  std::vector<Affine2> spriteMaps_;
  std::vector<size_t> spriteOrder_;
  std::vector<DrawVertex> fan_;
  DrawList world_;  // the world's commands, before the UI's are appended
};

}  // namespace qy
