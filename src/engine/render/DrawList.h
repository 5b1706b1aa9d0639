#pragma once
// The window-free half of the renderer: a frame as a list of draw commands, and what can be
// told of two lists without drawing either. The drawing backend (SdlDraw) executes a list.
//
// Sections: rectangles; commands and lists; what a command covers; the region that changed
// between two frames; commands hidden under opaque ones.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Color.h"

namespace qy {

// A texture of the drawing backend; this half only names it by its address.
struct DrawTexture;

// ---------------------------------------------------------------- rectangles

// Output pixels, y down, in floats as the commands place them.
struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const FRect&, const FRect&) = default;
};

// Whole output pixels. As a clip, w < 0 means none.
struct IRect {
  int x = 0, y = 0, w = -1, h = -1;
  friend bool operator==(const IRect&, const IRect&) = default;
};

IRect intersect(IRect a, IRect b);
inline bool empty(IRect r) { return r.w <= 0 || r.h <= 0; }
IRect unite(IRect a, IRect b);
bool contains(IRect outer, IRect inner);

// Where the 1080 x 1920 canvas lies in the output, in output pixels.
struct CanvasViewport {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  float scale = 1.f;  // output pixels per canvas unit
};

// ---------------------------------------------------------------- commands and lists

// A vertex as the backend takes it: output position, colour, texture coordinate (0..1).
struct DrawVertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

// One drawing step. Two frames whose lists are equal look the same, so the second is not
// drawn: everything that decides a pixel is in here (textures are never freed while a list
// that names them may be compared).
struct DrawCmd {
  enum Kind : uint8_t { Fill, Copy, Geometry } kind = Fill;
  // A fill, or a copy of texture pixels that all have full alpha, with full alpha: every
  // pixel it covers shows it alone, whatever was under it.
  bool opaque = false;
  DrawTexture* texture = nullptr;
  FRect src;          // texture pixels (Copy)
  FRect dst;          // output pixels
  float angle = 0.f;  // degrees clockwise on the screen
  Color color;
  IRect clip;
  int firstVertex = 0, vertexCount = 0;  // Geometry
};

// A frame's commands with the vertices their geometry points into.
struct DrawList {
  std::vector<DrawCmd> cmds;
  std::vector<DrawVertex> verts;
  void clear() {
    cmds.clear();
    verts.clear();
  }
};

// Whether two commands draw the same pixels; geometry is compared by its vertices, wherever
// they lie in their lists.
bool sameCmd(const DrawList& a, size_t i, const DrawList& b, size_t j);

// ---------------------------------------------------------------- what a command covers

// The output pixels a command can touch, within its clip and the output. A fill or a copy
// that is not turned covers exactly its rectangle cut to whole pixels, as SDL cuts it
// (position and size each truncated; a fill at least one pixel wide and high); for the
// others, the bounds of the rectangle turned about its centre or of the vertices, two pixels
// wider for rounding.
IRect cmdArea(const DrawList& list, size_t i, IRect output);

// Whether a command draws its pixels the same when a clip rectangle cuts through it. Fills
// and copies at their own size are drawn pixel by pixel; a scaled copy is stretched from a
// source rectangle SDL shrinks to the clip in whole pixels, which moves where it samples, and
// turned copies and geometry are left out as well.
bool exactUnderClip(const DrawCmd& d);

// A scaled copy that is not turned. SDL's software renderer draws one by stretching the whole
// source rectangle into a picture of the destination's size and blending that in at its own
// size, so a copy of that stretched picture, kept, draws the same pixels and may be cut by a
// clip.
bool stretchedCopy(const DrawCmd& d);

// ---------------------------------------------------------------- what changed

// The regions of `now` that differ from the picture `last` drew, into `regions` (none when
// nothing changed): the areas of the commands that differ, old and new, gathered into a few
// rectangles, so that two changes far apart (monsters at both sides of a dialog) are drawn
// apart rather than with everything between them. The lists are matched up in order, a
// command with an equal one of the other list (passing over what one frame added or dropped),
// so a pixel outside every unmatched command is drawn by the same commands in the same order
// in both frames. A command drawn differently under a clip is drawn whole or not at all, so a
// region grows over every such command it touches; `keptStretches`: the backend draws
// stretched copies from kept pictures, which a clip may cut. When the regions would cover
// most of the output, the one region is the whole output (a single region stays itself).
struct DiffScratch {  // working storage, kept from frame to frame
  std::vector<uint64_t> nowPrints, lastPrints;
  std::vector<IRect> inexact;
};
void changedRegions(const DrawList& now, const DrawList& last, IRect output, bool keptStretches,
                    std::vector<IRect>& regions, DiffScratch& scratch);
inline constexpr size_t kMaxRegions = 8;

// ---------------------------------------------------------------- hidden commands

// Removes the commands that a later opaque command covers whole: they cannot change a pixel
// (a battle under an opaque panel). Answers how many went. Only the larger opaque areas are
// looked at, so the cost stays linear in the list.
size_t dropHidden(DrawList& list, IRect output);

}  // namespace qy
