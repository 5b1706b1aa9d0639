/*
 * Keeps one camera position for the whole program; conversions subtract or add it around a scale
 * of 192 canvas units per world unit.
 */
#include "engine/widgets/Camera.h"

namespace qy {
namespace {
Vec2 g_position{};
}

Vec2 WorldCamera::position() { return g_position; }
void WorldCamera::setPosition(Vec2 p) { g_position = p; }

Vec2 WorldCamera::worldToCanvas(Vec2 world) { return (world - g_position) * kUnitsToCanvas; }
Vec2 WorldCamera::canvasToWorld(Vec2 canvas) { return canvas * (1.f / kUnitsToCanvas) + g_position; }

}  // namespace qy
