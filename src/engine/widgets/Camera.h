#pragma once
// The two views of the screen. The UI canvas: 1080 x 1920 units, origin at the centre, y up
// (the space of "UIRoot"), scaled to fit the window with bars on the long side. The world
// camera: orthographic, ten world units high over the same area, centred on `position`.
#include "engine/Node.h"

namespace qy {

constexpr float kCanvasWidth = 1080.f;
constexpr float kCanvasHeight = 1920.f;

class WorldCamera {
 public:
  static constexpr float kHeight = 10.f;  // world units from the bottom to the top of the canvas
  static constexpr float kUnitsToCanvas = kCanvasHeight / kHeight;

  static Vec2 position();
  static void setPosition(Vec2 p);
  // A world point as a canvas point, and back (the battle places damage numbers with it).
  static Vec2 worldToCanvas(Vec2 world);
  static Vec2 canvasToWorld(Vec2 canvas);
};

}  // namespace qy
