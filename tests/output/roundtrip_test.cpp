// What the DIFDUP encoder writes, the decoder reads back: the same integers,
// as many as were written, at the same abscissas, through both reading
// passes, for tables of every shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "input/decode.h"
#include "output/encode.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::settable;
using testing::TestProgram;

// Ordinates are held as doubles once decoded, so the shapes stay within the
// integers a double holds exactly (|y| < 2^53), well beyond 32 bits.
constexpr std::int64_t kBig = std::int64_t{1} << 50;

std::vector<std::string> encodelines(const std::vector<std::int64_t>& ys) {
  codecstate st;
  difdupreset(st);
  std::string all;
  for (std::size_t i = 0; i < ys.size(); ++i) all += adddifdup(st, static_cast<double>(i), ys[i]);
  all += difdupfinish(st);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Encodes ys, then reads the lines back as the conversion does: the loading
// pass line by line and the held ordinate at the end of the table; and the
// scanning pass, whose count becomes NPOINTS.
void roundtrip(const std::vector<std::int64_t>& ys) {
  const std::vector<std::string> lines = encodelines(ys);
  TestProgram t;
  Program& pg = t.pg;
  Spectrum& sp = pg.sp;
  settable(sp, true);
  detectdataform(sp, lines.front());
  if (ys.empty()) {
    // Nothing written but the empty line of the finish.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "");
    return;
  }
  ASSERT_TRUE(sp.ycheck) << lines.front();
  ASSERT_EQ(sp.isxypairs, TableLayout::Ordinates);

  std::vector<xypoint> got;
  for (const auto& line : lines) {
    const int n = loaddataline(pg, line);
    got.insert(got.end(), sp.pts.begin() + 1, sp.pts.begin() + 1 + n);
  }
  if (loadheldpoint(pg)) got.push_back(sp.pts[1]);

  ASSERT_EQ(got.size(), ys.size());
  for (std::size_t i = 0; i < ys.size(); ++i) {
    if (got[i].y != static_cast<double>(ys[i]) || got[i].x != static_cast<double>(i)) {
      ADD_FAILURE() << "point " << i << ": wrote (" << i << ", " << ys[i] << "), read (" << got[i].x
                    << ", " << got[i].y << ")";
      return;
    }
  }

  settable(sp, true);
  for (const auto& line : lines) scandataline(pg, line);
  scanheldpoint(pg);
  EXPECT_EQ(sp.nkept, static_cast<std::int32_t>(ys.size()));
  EXPECT_EQ(sp.lastkeptx, static_cast<double>(ys.size() - 1));
  EXPECT_TRUE(t.svc.messages.empty());
}

// Appends a stretch of one shape to ys.
void appendshape(std::vector<std::int64_t>& ys, int shape, std::mt19937_64& rng) {
  auto uniform = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
  };
  const std::int64_t last = ys.empty() ? 0 : ys.back();
  const auto len = static_cast<std::size_t>(uniform(1, 200));
  switch (shape) {
    case 0:  // noise: small differences around the last value
      for (std::size_t i = 0; i < len; ++i)
        ys.push_back(ys.empty() ? 0 : ys.back() + uniform(-20, 20));
      break;
    case 1:  // large steps
      for (std::size_t i = 0; i < len; ++i) ys.push_back(uniform(-1000000000, 1000000000));
      break;
    case 2:  // negative values
      for (std::size_t i = 0; i < len; ++i) ys.push_back(uniform(-99999, -1));
      break;
    case 3: {  // a flat run of one of the lengths that split DUP counts
      static const std::size_t runs[] = {2, 8, 9, 10, 95, 99, 900, 999, 32767, 32768, 40000};
      const std::size_t run = runs[uniform(0, std::size(runs) - 1)];
      const std::int64_t v = uniform(0, 3) == 0 ? last : uniform(-500, 500);
      ys.insert(ys.end(), run, v);
      break;
    }
    case 4: {  // a ramp: runs of equal differences
      static const std::size_t runs[] = {9, 95, 900, 40000};
      const std::size_t run = uniform(0, 1) ? runs[uniform(0, 3)] : len;
      const std::int64_t step = uniform(-30, 30);
      for (std::size_t i = 0; i < run; ++i)
        ys.push_back(last + step * static_cast<std::int64_t>(i + 1));
      break;
    }
    case 5:  // values beyond 32 bits, up and down
      for (std::size_t i = 0; i < len; ++i) ys.push_back(uniform(-kBig, kBig));
      break;
    case 6:  // a value that alternates between two levels
      for (std::size_t i = 0; i < len; ++i) ys.push_back(i % 2 ? last : last + uniform(-9, 9));
      break;
    default:  // single digits and zero
      for (std::size_t i = 0; i < len; ++i) ys.push_back(uniform(-9, 9));
      break;
  }
}

TEST(DifDupRoundTrip, SmallAndEdgeTables) {
  const std::vector<std::vector<std::int64_t>> tables = {
      {},
      {0},
      {-7},
      {5, 5},
      {5, 6},
      {kBig, -kBig, kBig},
      std::vector<std::int64_t>(9, 3),
      std::vector<std::int64_t>(95, -3),
      std::vector<std::int64_t>(900, 0),
      std::vector<std::int64_t>(40000, 12345),
      std::vector<std::int64_t>(100, 4294967296),  // 2^32
  };
  for (const auto& ys : tables) {
    SCOPED_TRACE(ys.size());
    roundtrip(ys);
  }
}

TEST(DifDupRoundTrip, GeneratedTablesOfEveryShape) {
  std::mt19937_64 rng(20021003);
  for (int table = 0; table < 150; ++table) {
    std::vector<std::int64_t> ys;
    const int stretches = static_cast<int>(rng() % 12) + 1;
    for (int s = 0; s < stretches; ++s) appendshape(ys, static_cast<int>(rng() % 8), rng);
    SCOPED_TRACE("table " + std::to_string(table) + ", " + std::to_string(ys.size()) + " points");
    roundtrip(ys);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace tarnbeck
