// Fuzzes the ordinate decoder: data lines through the form decision, the
// counting, scanning and loading passes, with random decoder states. The
// scanning and loading passes walk a line the same way, so they must agree
// on every point; the loading pass keeps all points and the output step thins
// them, so the scan's kept count is the loaded count thinned the same way.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "input/decode.h"
#include "support/recordingservices.h"
#include "ui/program.h"

using namespace tarnbeck;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool sameval(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

struct Bytes {
  const std::uint8_t* p;
  std::size_t n;
  template <typename T>
  T take() {
    T v{};
    if (n >= sizeof v) {
      std::memcpy(&v, p, sizeof v);
      p += sizeof v;
      n -= sizeof v;
    } else {
      n = 0;
    }
    return v;
  }
};

void setup(Spectrum& sp, std::int16_t ikeep, std::int32_t ipoint) {
  sp.rangelo = -std::numeric_limits<double>::infinity();
  sp.rangehi = std::numeric_limits<double>::infinity();
  sp.deltax = 1;
  sp.xfactor = 1;
  sp.xoffsetraw = 0;
  sp.ikeep = ikeep;
  sp.ipoint = ipoint;
  sp.nkept = 0;
  sp.nkeptline = 0;
  sp.miny = 1e9;
  sp.maxy = -1e9;
  sp.firstkeptx = kUnset;
  sp.firstkepty = kUnset;
  sp.lastkeptx = kUnset;
  dropheldpoint(sp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  const auto mode = in.take<std::uint8_t>();
  const auto ikeep = in.take<std::int16_t>();
  // Below 2^30 so the pass counters never saturate within one input.
  const std::int32_t ipoint = static_cast<std::int32_t>(in.take<std::uint32_t>() & 0x3fffffffu);
  const double firstx = in.take<double>();
  const double xfactor = in.take<double>();
  const std::string_view text(reinterpret_cast<const char*>(in.p), in.n);

  // The programs live across runs and get a fresh record each time: copying
  // one into the record's own buffers costs far less than making a program.
  static const Spectrum fresh;
  static RecordingServices svca, svcb, svcc;
  static Program a(svca), b(svcb), c(svcc);
  for (Program* p : {&a, &b, &c}) {
    p->sp = fresh;
    p->form.lblStatus.caption.clear();
  }
  for (RecordingServices* s : {&svca, &svcb, &svcc}) s->messages.clear();
  setup(a.sp, ikeep, ipoint);
  setup(b.sp, ikeep, ipoint);
  setup(c.sp, ikeep, ipoint);

  std::string_view first = text.substr(0, text.find('\n'));
  for (Program* p : {&a, &b, &c}) {
    if (mode & 1) {
      detectdataform(p->sp, first);
    } else {
      p->sp.ycheck = asflag(mode & 2);
      p->sp.isxypairs = (mode & 4) ? TableLayout::Pairs : TableLayout::Ordinates;
    }
  }
  const bool pairs = a.sp.isxypairs == TableLayout::Pairs;
  const std::int64_t keep = ikeep > 0 ? ikeep : 1;
  std::int64_t ip = ipoint;
  double firstkeptx = kUnset, firstkepty = kUnset, miny = 1e9, maxy = -1e9;

  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

    const int counted = countordinates(c, line);
    const std::int32_t keptbefore = a.sp.nkept;
    const int kept = scandataline(a, line);
    const int loaded = loaddataline(b, line);

    check(kept == a.sp.nkeptline);
    check(a.sp.nkept - keptbefore == kept);
    check(a.sp.hasheld == b.sp.hasheld);
    if (a.sp.hasheld) {
      check(sameval(a.sp.held.x, b.sp.held.x));
      check(sameval(a.sp.held.y, b.sp.held.y));
    }
    check(loaded >= 0 && static_cast<std::size_t>(loaded) < b.sp.pts.size());

    // Thin the loaded points as the output step does.
    std::int64_t expect = 0;
    double lastx = 0;
    for (int i = 1; i <= loaded; ++i, ++ip)
      if (ip % keep == 0) {
        const xypoint& pt = b.sp.pts[static_cast<std::size_t>(i)];
        ++expect;
        lastx = pt.x;
        if (firstkeptx == kUnset) firstkeptx = pt.x;
        if (firstkepty == kUnset) firstkepty = pt.y;
        if (pt.y < miny) miny = pt.y;
        if (pt.y > maxy) maxy = pt.y;
      }
    check(kept == expect);
    check(a.sp.ipoint == ip);
    if (kept > 0) check(sameval(a.sp.lastkeptx, lastx));
    check(sameval(a.sp.firstkeptx, firstkeptx) && sameval(a.sp.firstkepty, firstkepty));
    check(sameval(a.sp.miny, miny) && sameval(a.sp.maxy, maxy));

    // Every ordinate counted is a point or the held check value (the range
    // takes every abscissa but NaN).
    const bool heldhere = a.sp.hasheld && line.find_first_not_of(" \t") != std::string_view::npos;
    if (!pairs) check(counted == loaded + (heldhere ? 1 : 0));
  }

  const bool held = a.sp.hasheld;
  const bool heldin = held && !std::isnan(a.sp.held.x);
  const int keptheld = scanheldpoint(a);
  const int loadedheld = loadheldpoint(b);
  check(loadedheld == (heldin ? 1 : 0));
  check(keptheld == ((heldin && ip % keep == 0) ? 1 : 0));
  check(!a.sp.hasheld && !b.sp.hasheld);

  // The remaining entry points, for crashes only.
  c.sp.firstx = firstx;
  c.sp.xfactor = xfactor;
  std::string_view t = first;
  while (!t.empty()) {
    const std::size_t before = t.size();
    EXTRACTJDXINT(c, t);
    if (t.size() == before) t.remove_prefix(1);
  }
  t = first;
  readabscissa(c.sp, t);
  for (int i = 0; i < 100000 && ordinatesleft(c.sp, t); ++i) nextordinate(c, t);
  c.sp.codec.dupcount = 0;
  checkfirstx(c, first);
  return 0;
}
