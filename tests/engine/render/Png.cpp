/*
 * Encodes an image, given as a function of pixel coordinates, into a PNG file without a
 * compression library. The rows are gathered as raw bytes, wrapped in a zlib stream of stored
 * blocks that ends in an Adler-32 checksum, and framed as chunks with a length and a CRC each. The
 * whole file is built in memory and written in one go.
 */
#include "engine/render/Png.h"

#include <array>
#include <fstream>
#include <vector>

namespace qy::test {
namespace {

// The value is inverted on entry and on exit, so an earlier result can be passed as crc to
// continue over more data. The table is built once, on the first call.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// type must have at least four characters. The length counts the data alone, while the CRC covers
// type and data; empty data is fine.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  be32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  be32(out, crc32(body.data(), body.size()));
}

}  // namespace

bool writePng(const std::string& file, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixel(x, y);
      raw.push_back(static_cast<uint8_t>(p >> 24));
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block's length has 16 bits, hence the cap: 70000 bytes become blocks of 65535 and
  // 4465, and only the second is marked last. The test for i == 0 lets empty input still produce
  // its one final block.
  for (size_t i = 0; i < raw.size() || i == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - i);
    bool last = i + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The format repeats the length as its complement, low byte first like the length itself.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + i, raw.begin() + i + n);
    i += n;
    if (last) break;
  }
  // Adler-32 runs over the uncompressed bytes, filter bytes included. Reducing at every step keeps
  // both sums below 65521, so they fit 16 bits each.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  be32(ihdr, static_cast<uint32_t>(width));
  be32(ihdr, static_cast<uint32_t>(height));
  // 8 bits per channel, colour type 6 (RGBA), standard compression and filtering, no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  // The stream does not create folders, so the target folder must exist; otherwise the result is
  // false.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

bool writeSolidPng(const std::string& file, int width, int height, uint32_t rgba) {
  return writePng(file, width, height, [rgba](int, int) { return rgba; });
}

}  // namespace qy::test
