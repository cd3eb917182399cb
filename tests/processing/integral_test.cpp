/*
 * Feeds ordinates through both passes of integralstep: the first sums those above the cut-off, the
 * second turns the running sum into the height of the curve.
 */
#include "processing/integral.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnbeck {
namespace {

TEST(IntegralStep, SumsAboveCutoffAndDrawsTheCurve) {
  Spectrum sp;
  sp.integralcutoff = 1;
  sp.integralmaxy = 100;
  sp.intoffset = 0.3;
  sp.intfactor = 0.5;
  // Spectrum pass: the ordinate is returned unchanged; only values above the
  // cut-off count.
  std::vector<double> ys = {1, 3, -2, 0.5, 1.0000001, 6};
  // The value 1 equals the cut-off and does not count, so the sum is 3 + 1.0000001 + 6.
  for (double y : ys) EXPECT_EQ(integralstep(sp, y), y);
  EXPECT_DOUBLE_EQ(sp.integral, 10.0000001);

  // The height is 100 * (0.3 + 0.5 * f), where f is the share of the total so far: 5 of 10 gives
  // 55. Increasing abscissas use 1 - f.
  struct Row {
    const char* why;
    double deltax, total;
    std::vector<double> curve;  // for ordinates 5, 0, 5
  } rows[] = {
      {"decreasing abscissas: rises from 30 to 80", -1, 10, {55, 55, 80}},
      {"increasing abscissas: falls from 80 to 30", 1, 10, {55, 55, 30}},
      {"nothing above the cut-off: f stays 0", 1, 0, {80, 80, 80}},
      {"nothing above the cut-off, decreasing abscissas", -1, 0, {30, 30, 30}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    sp.integralpass = 1;
    sp.integral = 0;
    sp.integraltotal = row.total;
    sp.deltax = row.deltax;
    std::vector<double> got;
    for (double y : {5.0, 0.0, 5.0}) got.push_back(integralstep(sp, y));
    ASSERT_EQ(got.size(), row.curve.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], row.curve[i]);
  }
}

}  // namespace
}  // namespace tarnbeck
