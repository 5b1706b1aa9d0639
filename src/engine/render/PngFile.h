#pragma once
// Writes an RGBA picture as a PNG file (sprite fixtures of tests and benchmarks, tools that
// make art). `pixel(x, y)` gives 0xRRGGBBAA; y = 0 is the top row. False (logged) on failure.
#include <cstdint>
#include <functional>
#include <string>

namespace qy {

bool writePng(const std::string& file, int width, int height, const std::function<uint32_t(int x, int y)>& pixel);
// One colour all over.
bool writeSolidPng(const std::string& file, int width, int height, uint32_t rgba);

}  // namespace qy
