// Checks the program's icon library byte for byte in its header, and its picture against the
// text picture it is generated from (so a stale header or a wrong plane order shows up here).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screens/icon/icon_data.hpp"

namespace {

constexpr int kSize = 32;
constexpr std::size_t kPictureOffset = 46;

using Picture = std::vector<std::vector<int>>;

// Colour of pixel (x, y): four bytes per 8-pixel group, bit planes intensity, red, green, blue.
int decoded_colour(int x, int y) {
  const std::size_t group = kPictureOffset + static_cast<std::size_t>(y * 16 + (x / 8) * 4);
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const int set = (ks::IconLibrary[group + static_cast<std::size_t>(plane)] >> bit) & 1;
    colour |= set << (3 - plane);
  }
  return colour;
}

Picture decoded_picture() {
  Picture p(kSize, std::vector<int>(kSize));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) p[y][x] = decoded_colour(x, y);
  return p;
}

// Reads the source picture: "colour <char> <number> <name>" legend lines, '#' comments and
// 32 lines of 32 characters. Returns an empty picture and records a failure if it is malformed.
Picture source_picture() {
  std::ifstream in(KEYPADSPELL_ICON_SOURCE);
  EXPECT_TRUE(in) << "cannot open " << KEYPADSPELL_ICON_SOURCE;
  std::map<char, int> legend;
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("colour ", 0) == 0) {
      std::istringstream fields(line.substr(7));
      char c = 0;
      int colour = -1;
      fields >> c >> colour;
      legend[c] = colour;
    } else {
      rows.push_back(line);
    }
  }
  Picture p;
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kSize));
  for (const std::string& row : rows) {
    EXPECT_EQ(row.size(), static_cast<std::size_t>(kSize)) << row;
    std::vector<int> colours;
    for (char c : row) {
      EXPECT_TRUE(legend.contains(c)) << "'" << c << "' not in the legend";
      colours.push_back(legend.contains(c) ? legend[c] : -1);
    }
    p.push_back(colours);
  }
  return p;
}

struct Field {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;  // 16-bit values little-endian
  const char* what;
};

const Field kHeader[] = {
    {0, {'I', 'L'}, "signature"},
    {2, {0, 0}, "zero"},
    {4, {1, 0}, "number of icons"},
    {6, {0x28, 0x02}, "record length 552, from offset 6 to the end of the picture"},
    {8, {0, 0}, "zero"},
    {10, {'K', 'E', 'Y', 'P', 'A', 'D', 'S', 'P', 'E', 'L', 'L', ' ', ' ', ' ', ' ', ' '}, "name"},
    {26, {32, 0}, "width"},
    {28, {32, 0}, "height"},
    {30, {0x04, 0x01}, "0x0104"},
    {32, {0x80, 0x02}, "640"},
    {34, {0xE0, 0x01}, "480"},
    {36, {40, 0}, "picture offset from the record's start at 6"},
    {38, {0, 0, 0, 0, 0, 0, 0, 0}, "zero"},
};

TEST(Icon, HeaderFieldsByteForByte) {
  ASSERT_EQ(ks::IconLibrary.size(), kPictureOffset + 512);
  std::size_t next = 0;
  for (const Field& f : kHeader) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(f.offset, next) << "fields must cover the header without gaps";
    const std::vector<std::uint8_t> actual(ks::IconLibrary.begin() + f.offset,
                                           ks::IconLibrary.begin() + f.offset + f.bytes.size());
    EXPECT_EQ(actual, f.bytes);
    next = f.offset + f.bytes.size();
  }
  EXPECT_EQ(next, kPictureOffset);
}

TEST(Icon, PlanesDecodeToTheSourcePicture) {
  const Picture source = source_picture();
  ASSERT_EQ(source.size(), static_cast<std::size_t>(kSize));
  EXPECT_EQ(decoded_picture(), source);
}

TEST(Icon, UsesOnlyItsColoursAndAllOfThem) {
  const std::set<int> allowed = {0, 2, 6, 8, 9, 14, 15};
  std::set<int> used;
  for (const auto& row : decoded_picture()) used.insert(row.begin(), row.end());
  EXPECT_EQ(used, allowed);
}

TEST(Icon, YellowBorderAroundGreenGround) {
  const Picture p = decoded_picture();
  for (int i = 0; i < kSize; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[0][i], 14);
    EXPECT_EQ(p[kSize - 1][i], 14);
    EXPECT_EQ(p[i][0], 14);
    EXPECT_EQ(p[i][kSize - 1], 14);
  }
  // Just inside the border the corners show the ground.
  EXPECT_EQ(p[1][1], 2);
  EXPECT_EQ(p[1][kSize - 2], 2);
  EXPECT_EQ(p[kSize - 2][1], 2);
  EXPECT_EQ(p[kSize - 2][kSize - 2], 2);
}

TEST(Icon, TelephoneTopLeftPencilLowerRight) {
  const Picture p = decoded_picture();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
      if (p[y][x] == 9) {
        EXPECT_TRUE(x < kSize / 2 && y < kSize * 5 / 8);
      }
      if (p[y][x] == 6) {
        EXPECT_TRUE(x >= kSize / 2 && y >= kSize / 2);
      }
    }
  }
}

}  // namespace
