// The window-free half of the renderer on lists made by hand: which region of the output two
// frames' lists differ in, and which commands a later opaque one hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace qy {
namespace {

const IRect kOut{0, 0, 540, 960};

DrawCmd fill(FRect dst, uint8_t alpha = 255) {
  DrawCmd d;
  d.kind = DrawCmd::Fill;
  d.dst = dst;
  d.color = {10, 20, 30, alpha};
  d.opaque = alpha == 255;
  return d;
}

DrawList listOf(std::vector<DrawCmd> cmds) {
  DrawList l;
  l.cmds = std::move(cmds);
  return l;
}

TEST(DrawListTest, TheChangedRegionsCoverWhatDiffersOldAndNewInAFewRectangles) {
  DrawCmd bg = fill({0, 0, 540, 960});
  DrawCmd a = fill({10, 10, 20, 20});
  DrawCmd moved = fill({100.5f, 10, 20, 20});
  DrawCmd far = fill({500, 900, 20, 20});
  DrawCmd farMoved = fill({505, 905, 20, 20});
  DrawCmd turned = fill({200, 200, 40, 40});
  turned.kind = DrawCmd::Copy;
  turned.texture = reinterpret_cast<DrawTexture*>(&turned);
  turned.src = {0, 0, 40, 40};
  turned.angle = 45.f;
  struct Case {
    const char* what;
    std::vector<DrawCmd> last, now;
    std::vector<IRect> want;
  } cases[] = {
      {"nothing changed", {bg, a}, {bg, a}, {}},
      {"a command moved: old and new, close together, drawn as one", {bg, a}, {bg, moved}, {{10, 10, 110, 20}}},
      {"one added at the end", {bg}, {bg, a}, {{10, 10, 20, 20}}},
      {"one gone from the middle", {bg, a, turned}, {bg, turned}, {{10, 10, 20, 20}}},
      {"two changes far apart are drawn apart", {bg, a, far}, {bg, moved, farMoved},
       {{10, 10, 110, 20}, {500, 900, 25, 25}}},
      // What follows a command one frame adds is matched with what it was: the list between
      // the two changes is not drawn again.
      {"one added near the start, one changed at the end", {bg, a, far}, {bg, fill({300, 400, 10, 10}), a, farMoved},
       {{300, 400, 10, 10}, {500, 900, 25, 25}}},
      // A turned copy that a region touches is drawn whole: the region grows over it.
      {"a region reaches a turned copy",
       {bg, turned, fill({190, 190, 5, 5})},
       {bg, turned, fill({190, 190, 6, 5})},
       {{189, 189, 62, 62}}},
      {"far from the turned copy", {bg, turned, a}, {bg, turned, moved}, {{10, 10, 110, 20}}},
      {"regions over most of the output: all of it",
       {bg, fill({0, 0, 540, 300}), fill({0, 640, 540, 300})},
       {bg, fill({0, 0, 540, 301}), fill({0, 639, 540, 300})},
       {kOut}},
      {"one region over most of the output stays itself", {bg, fill({0, 0, 540, 500})}, {bg, fill({0, 0, 540, 501})},
       {{0, 0, 540, 501}}},
  };
  std::vector<IRect> regions;
  DiffScratch scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList last = listOf(c.last), now = listOf(c.now);
    changedRegions(now, last, kOut, true, regions, scratch);
    std::sort(regions.begin(), regions.end(), [](IRect p, IRect q) { return p.x < q.x; });
    EXPECT_EQ(regions, c.want);
  }
  // However many things change, a frame draws at most a few regions, together covering them all.
  std::vector<DrawCmd> before{bg}, after{bg};
  for (int i = 0; i < 40; ++i) {
    before.push_back(fill({static_cast<float>(i % 8) * 67, static_cast<float>(i / 8) * 190, 10, 10}));
    after.push_back(fill({static_cast<float>(i % 8) * 67 + 2, static_cast<float>(i / 8) * 190, 10, 10}));
  }
  changedRegions(listOf(after), listOf(before), kOut, true, regions, scratch);
  EXPECT_LE(regions.size(), kMaxRegions);
  for (size_t i = 1; i < after.size(); ++i) {
    bool inside = false;
    for (IRect r : regions) inside = inside || contains(r, cmdArea(listOf(after), i, kOut));
    EXPECT_TRUE(inside) << i;
  }
}

TEST(DrawListTest, ACommandGoesOnlyWhenALaterOpaqueOneCoversAllItCanTouch) {
  DrawCmd under = fill({100, 100, 50, 50}, 128);
  DrawCmd clipped = fill({0, 0, 540, 960});
  clipped.clip = {90, 90, 70, 70};
  DrawCmd copy = fill({95, 95, 60, 60});
  copy.kind = DrawCmd::Copy;
  copy.texture = reinterpret_cast<DrawTexture*>(&copy);
  copy.src = {0, 0, 12, 12};
  DrawCmd turned = copy;
  turned.angle = 10.f;
  struct Case {
    const char* what;
    DrawCmd over;
    bool hides;
  } cases[] = {
      {"an opaque fill around it", fill({99, 99, 52, 52}), true},
      // Its edge pixels may blend: a cover must reach a pixel beyond.
      {"an opaque fill just its size", fill({100, 100, 50, 50}), false},
      {"a see-through fill", fill({0, 0, 540, 960}, 254), false},
      {"an opaque fill over half of it", fill({0, 0, 125, 960}), false},
      {"the whole output, clipped around it", clipped, true},
      {"an opaque copy around it", copy, true},
      {"a turned opaque copy", turned, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList l = listOf({fill({0, 0, 540, 960}), under, c.over});
    EXPECT_EQ(dropHidden(l, kOut), c.hides ? 1u : 0u);
    ASSERT_EQ(l.cmds.size(), c.hides ? 2u : 3u);
    EXPECT_EQ(l.cmds.back().dst, c.over.dst);  // the cover itself stays, last
  }
  // A full-output cover hides what touches the output's edges too; order is kept.
  DrawList l = listOf({fill({0, 0, 10, 10}), fill({530, 950, 10, 10}), fill({0, 0, 540, 960}), fill({5, 5, 5, 5}, 9)});
  EXPECT_EQ(dropHidden(l, kOut), 2u);
  ASSERT_EQ(l.cmds.size(), 2u);
  EXPECT_EQ(l.cmds[1].color.a, 9);
}

}  // namespace
}  // namespace qy
