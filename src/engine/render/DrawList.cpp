#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qy {

// ---------------------------------------------------------------- rectangles

IRect intersect(IRect a, IRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

IRect unite(IRect a, IRect b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(IRect outer, IRect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// ---------------------------------------------------------------- commands

namespace {
bool sameVertex(const DrawVertex& p, const DrawVertex& q) {
  return p.x == q.x && p.y == q.y && p.u == q.u && p.v == q.v && p.r == q.r && p.g == q.g && p.b == q.b &&
         p.a == q.a;
}
}  // namespace

bool sameCmd(const DrawList& a, size_t i, const DrawList& b, size_t j) {
  const DrawCmd &p = a.cmds[i], &q = b.cmds[j];
  if (p.kind != q.kind || p.texture != q.texture || !(p.src == q.src) || !(p.dst == q.dst) || p.angle != q.angle ||
      !(p.color == q.color) || !(p.clip == q.clip) || p.vertexCount != q.vertexCount)
    return false;
  for (int k = 0; k < p.vertexCount; ++k)
    if (!sameVertex(a.verts[p.firstVertex + k], b.verts[q.firstVertex + k])) return false;
  return true;
}

IRect cmdArea(const DrawList& list, size_t i, IRect output) {
  const DrawCmd& d = list.cmds[i];
  IRect r;
  if (d.kind != DrawCmd::Geometry && d.angle == 0.f) {
    r = {static_cast<int>(d.dst.x), static_cast<int>(d.dst.y), static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
    if (d.kind == DrawCmd::Fill) {
      r.w = std::max(r.w, 1);
      r.h = std::max(r.h, 1);
    }
  } else {
    float x0, y0, x1, y1;
    if (d.kind == DrawCmd::Geometry) {
      x0 = y0 = 1e9f;
      x1 = y1 = -1e9f;
      for (int k = 0; k < d.vertexCount; ++k) {
        const DrawVertex& p = list.verts[d.firstVertex + k];
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    } else {
      float rad = d.angle * 3.14159265f / 180.f;
      float hw = (std::abs(std::cos(rad)) * d.dst.w + std::abs(std::sin(rad)) * d.dst.h) * 0.5f;
      float hh = (std::abs(std::sin(rad)) * d.dst.w + std::abs(std::cos(rad)) * d.dst.h) * 0.5f;
      float cx = d.dst.x + d.dst.w * 0.5f, cy = d.dst.y + d.dst.h * 0.5f;
      x0 = cx - hw;
      x1 = cx + hw;
      y0 = cy - hh;
      y1 = cy + hh;
    }
    if (x1 < x0 || y1 < y0) return {};
    auto lo = [](float v) { return static_cast<int>(std::floor(std::max(v, -1e7f))) - 2; };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::min(v, 1e7f))) + 2; };
    r = {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
  }
  r = intersect(r, output);
  if (d.clip.w >= 0) r = intersect(r, d.clip);
  return r;
}

bool exactUnderClip(const DrawCmd& d) {
  if (d.kind == DrawCmd::Fill) return true;
  if (d.kind == DrawCmd::Geometry || d.angle != 0.f) return false;
  return std::lround(d.src.w) == static_cast<int>(d.dst.w) && std::lround(d.src.h) == static_cast<int>(d.dst.h);
}

bool stretchedCopy(const DrawCmd& d) {
  return d.kind == DrawCmd::Copy && d.angle == 0.f && !exactUnderClip(d) && d.dst.w >= 1.f && d.dst.h >= 1.f;
}

// ---------------------------------------------------------------- what changed

namespace {

long long areaOf(IRect r) { return empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }
bool meet(IRect a, IRect b) { return !empty(intersect(a, b)); }

// Pixels drawn in vain when two regions are drawn as their union.
long long waste(IRect a, IRect b) { return areaOf(unite(a, b)) - areaOf(a) - areaOf(b) + areaOf(intersect(a, b)); }

// Two regions this close are cheaper drawn as one than walked twice.
constexpr long long kMergeWaste = 64 * 64;

// Adds an area to the regions, merging it with those it overlaps or lies close to, and the two
// that waste least when there would be too many.
void addRegion(std::vector<IRect>& regions, IRect a) {
  if (empty(a)) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size(); ++i) {
      if (meet(regions[i], a) || waste(regions[i], a) <= kMergeWaste) {
        a = unite(a, regions[i]);
        regions.erase(regions.begin() + static_cast<long>(i));
        merged = true;
        break;
      }
    }
  }
  regions.push_back(a);
  if (regions.size() <= kMaxRegions) return;
  size_t bi = 0, bj = 1;
  long long best = -1;
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j)
      if (long long w = waste(regions[i], regions[j]); best < 0 || w < best) {
        best = w;
        bi = i;
        bj = j;
      }
  IRect u = unite(regions[bi], regions[bj]);
  regions.erase(regions.begin() + static_cast<long>(bj));
  regions.erase(regions.begin() + static_cast<long>(bi));
  addRegion(regions, u);
}

}  // namespace

namespace {

// A command's fingerprint: equal commands have equal ones, so most unequal pairs are told
// apart without comparing them field by field.
uint64_t fingerprint(const DrawList& list, size_t i) {
  const DrawCmd& d = list.cmds[i];
  uint64_t h = 1469598103934665603u;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211u; };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return static_cast<uint64_t>(u);
  };
  mix(d.kind);
  mix(reinterpret_cast<uintptr_t>(d.texture));
  for (float f : {d.src.x, d.src.y, d.src.w, d.src.h, d.dst.x, d.dst.y, d.dst.w, d.dst.h, d.angle}) mix(bits(f));
  mix((uint64_t{d.color.r} << 24) | (uint64_t{d.color.g} << 16) | (uint64_t{d.color.b} << 8) | d.color.a);
  for (int v : {d.clip.x, d.clip.y, d.clip.w, d.clip.h, d.vertexCount}) mix(static_cast<uint32_t>(v));
  if (d.vertexCount > 0) mix(bits(list.verts[d.firstVertex].x) << 32 | bits(list.verts[d.firstVertex].y));
  return h;
}

// How far ahead the matching looks for a command again after a difference: far enough for
// the commands a frame adds or drops in one place (monsters come and go) to be passed over.
constexpr size_t kLookAhead = 48;

}  // namespace

void changedRegions(const DrawList& now, const DrawList& last, IRect out, bool keptStretches,
                    std::vector<IRect>& regions, DiffScratch& scratch) {
  regions.clear();
  const size_t n = now.cmds.size(), m = last.cmds.size(), common = std::min(n, m);
  // The lists are matched up in order: a command of one list with an equal command of the
  // other, found within a short look ahead after a difference. Any matching that keeps the
  // order will do: a pixel outside every unmatched command is drawn by the matched ones alone,
  // in the same order in both frames. Equal heads and tails are matched first, one by one
  // (most frames change a few commands in one place, or none).
  size_t head = 0;
  while (head < common && sameCmd(now, head, last, head)) ++head;
  size_t tail = 0;
  while (tail < common - head && sameCmd(now, n - 1 - tail, last, m - 1 - tail)) ++tail;
  const size_t nEnd = n - tail, mEnd = m - tail;
  std::vector<uint64_t>& hn = scratch.nowPrints;
  std::vector<uint64_t>& hm = scratch.lastPrints;
  hn.resize(n);
  hm.resize(m);
  for (size_t i = head; i < nEnd; ++i) hn[i] = fingerprint(now, i);
  for (size_t j = head; j < mEnd; ++j) hm[j] = fingerprint(last, j);
  auto same = [&](size_t i, size_t j) { return hn[i] == hm[j] && sameCmd(now, i, last, j); };
  size_t i = head, j = head;
  while (i < nEnd && j < mEnd) {
    if (same(i, j)) {
      ++i;
      ++j;
      continue;
    }
    size_t skipLast = 0, skipNow = 0;  // how many to pass over in each list to meet again
    for (size_t k = 1; k <= kLookAhead && (skipLast == 0 || skipNow == 0); ++k) {
      if (skipLast == 0 && j + k < mEnd && same(i, j + k)) skipLast = k;
      if (skipNow == 0 && i + k < nEnd && same(i + k, j)) skipNow = k;
    }
    if (skipLast != 0 && (skipNow == 0 || skipLast <= skipNow)) {
      for (; skipLast > 0; --skipLast) addRegion(regions, cmdArea(last, j++, out));
    } else if (skipNow != 0) {
      for (; skipNow > 0; --skipNow) addRegion(regions, cmdArea(now, i++, out));
    } else {
      addRegion(regions, cmdArea(now, i++, out));
      addRegion(regions, cmdArea(last, j++, out));
    }
  }
  for (; i < nEnd; ++i) addRegion(regions, cmdArea(now, i, out));
  for (; j < mEnd; ++j) addRegion(regions, cmdArea(last, j, out));
  if (regions.empty()) return;
  std::vector<IRect>& inexact = scratch.inexact;
  inexact.clear();
  for (size_t i = 0; i < n; ++i)
    if (!exactUnderClip(now.cmds[i]) && !(keptStretches && stretchedCopy(now.cmds[i])))
      if (IRect a = cmdArea(now, i, out); !empty(a)) inexact.push_back(a);
  // Each region grows over what it cuts; grown regions that meet become one.
  for (bool grown = true; grown;) {
    grown = false;
    for (size_t r = 0; r < regions.size() && !grown; ++r) {
      for (const IRect& a : inexact) {
        if (meet(a, regions[r]) && !contains(regions[r], a)) {
          IRect g = unite(regions[r], a);
          regions.erase(regions.begin() + static_cast<long>(r));
          addRegion(regions, g);
          grown = true;
          break;
        }
      }
    }
  }
  // Several regions over most of the output: the whole of it at once. One region stays as it
  // is (a scrolling list redraws the list, not the screen around it).
  long long total = 0;
  for (const IRect& r : regions) total += areaOf(r);
  if (regions.size() > 1 && total * 2 >= areaOf(out)) regions.assign(1, out);
}

// ---------------------------------------------------------------- hidden commands

size_t dropHidden(DrawList& list, IRect output) {
  // The largest opaque areas met so far, walking from the last command to the first.
  constexpr size_t kCovers = 8;
  IRect covers[kCovers];
  size_t coverCount = 0;
  auto area = [](IRect r) { return static_cast<long long>(r.w) * r.h; };
  std::vector<DrawCmd>& cmds = list.cmds;
  size_t kept = cmds.size();  // cmds[kept..] are the commands kept, in order
  for (size_t i = cmds.size(); i-- > 0;) {
    IRect a = cmdArea(list, i, output);
    bool hidden = empty(a);
    for (size_t k = 0; k < coverCount && !hidden; ++k) hidden = contains(covers[k], a);
    if (hidden) continue;
    const DrawCmd& d = cmds[i];
    if (d.opaque && d.kind != DrawCmd::Geometry && d.angle == 0.f) {
      // What it surely paints: its rectangle one pixel in from each edge that lies inside the
      // output (a GPU places edges to the sub-pixel, and a scaled copy's edge pixels may blend
      // with what lies under them), within its clip, which cuts exactly.
      int x0 = d.dst.x <= output.x ? output.x : static_cast<int>(d.dst.x) + 1;
      int y0 = d.dst.y <= output.y ? output.y : static_cast<int>(d.dst.y) + 1;
      int x1 = d.dst.x + d.dst.w >= output.x + output.w ? output.x + output.w : static_cast<int>(d.dst.x + d.dst.w) - 1;
      int y1 = d.dst.y + d.dst.h >= output.y + output.h ? output.y + output.h : static_cast<int>(d.dst.y + d.dst.h) - 1;
      IRect solid{x0, y0, x1 - x0, y1 - y0};
      if (d.clip.w >= 0) solid = intersect(solid, d.clip);
      if (!empty(solid)) {
        if (coverCount < kCovers) {
          covers[coverCount++] = solid;
        } else {
          size_t smallest = 0;
          for (size_t k = 1; k < kCovers; ++k)
            if (area(covers[k]) < area(covers[smallest])) smallest = k;
          if (area(covers[smallest]) < area(solid)) covers[smallest] = solid;
        }
      }
    }
    cmds[--kept] = cmds[i];
  }
  size_t dropped = kept;
  cmds.erase(cmds.begin(), cmds.begin() + static_cast<long>(kept));
  return dropped;
}

}  // namespace qy
