#pragma once
// Writes small RGBA PNG files for sprite fixtures (uncompressed deflate: tiny and exact).
#include <cstdint>
#include <functional>
#include <string>

namespace qy::test {

// `pixel(x, y)` gives 0xRRGGBBAA; y = 0 is the top row.
bool writePng(const std::string& file, int width, int height, const std::function<uint32_t(int x, int y)>& pixel);
// One colour all over.
bool writeSolidPng(const std::string& file, int width, int height, uint32_t rgba);

}  // namespace qy::test
