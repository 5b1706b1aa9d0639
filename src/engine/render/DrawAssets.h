#pragma once
// What the frame walk needs of the drawing backend: pictures of sprites and labels, named by
// the backend's textures, with their sizes and which of their pixels are opaque.
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

namespace qy {

class Text;

// Which pixels of a picture have full alpha, row by row, as runs: enough to tell whether a
// rectangle of it is opaque.
class OpaqueRows {
 public:
  // `alpha(x, y)` of a w x h picture.
  template <class Alpha>
  void measure(int w, int h, Alpha alpha) {
    rowStart_.assign(1, 0);
    runs_.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w;) {
        if (alpha(x, y) != 255) {
          ++x;
          continue;
        }
        int from = x;
        while (x < w && alpha(x, y) == 255) ++x;
        runs_.push_back({from, x});
      }
      rowStart_.push_back(static_cast<int>(runs_.size()));
    }
    whole_ = w > 0 && runs_.size() == static_cast<size_t>(h);
    for (size_t k = 0; whole_ && k < runs_.size(); ++k) whole_ = runs_[k].from == 0 && runs_[k].to == w;
    width_ = w;
  }
  // Whether the pixels x0..x1-1 of rows y0..y1-1 all have full alpha.
  bool covers(int x0, int y0, int x1, int y1) const;

 private:
  struct Run {
    int from, to;
  };
  std::vector<int> rowStart_;  // runs of row y: runs_[rowStart_[y] .. rowStart_[y + 1])
  std::vector<Run> runs_;
  bool whole_ = false;  // every pixel has full alpha (a backdrop, a solid panel): no rows to read
  int width_ = 0;
};

// A picture of the backend's and what the walk needs to know of it.
struct SpritePicture {
  DrawTexture* texture = nullptr;  // null: the sprite is missing (draw the placeholder)
  int w = 0, h = 0;
  // Whether every pixel of a source rectangle (whole pixels) has full alpha.
  const OpaqueRows* opaque = nullptr;
};
struct TextPicture {
  DrawTexture* texture = nullptr;  // null for text that draws nothing
  int w = 0, h = 0;
};

class DrawAssets {
 public:
  virtual ~DrawAssets() = default;
  // A sprite by resource path, mirrored left to right and/or top to bottom.
  virtual SpritePicture sprite(std::string_view path, bool mirrorX = false, bool mirrorY = false) = 0;
  // What a missing sprite draws (8 x 8 pixels).
  virtual DrawTexture* placeholder() = 0;
  // A label's picture at a pixel size, wrapped at a width (0: not wrapped).
  virtual TextPicture text(const Text& label, int pixelSize, int wrapWidth) = 0;
  // The size of that picture (0 x 0: nothing to draw), without making it; false when no
  // text can be drawn at all.
  virtual bool textSize(const Text& label, int pixelSize, int wrapWidth, int& w, int& h) = 0;
};

}  // namespace qy
