// Walking the data lines of a table that the reader's full pass has found,
// point by point, as the conversion decodes them: for the page's drawing and
// for reading a spectrum into numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/engine.h"
#include "core/inputfile.h"
#include "input/decode.h"
#include "input/records.h"

namespace tarnbeck {

// Whether a walk stops at the line announcing an integral ("$$ TARNBECK
// INTEGRAL FOLLOWS" in a table this program wrote).
enum class AtMarker { Stop, Continue };

// Where a point stands in its data line: first, with the abscissa written
// for it (every point of X,Y pairs), or after it, its abscissa stepped to.
enum class PointPlace { LineStart, InLine };

class TableWalker {
 public:
  // marker: the text of the line that announces an integral.
  TableWalker(Engine& en, InputFile& in, std::string_view marker)
      : en_(en), in_(in), marker_(marker) {}

  // Reads the data lines from position `from` to the end of the table that
  // the full pass found (en.sp.dataend), handing each decoded point to
  // take(const xypoint&) in raw units, or to take(const xypoint&, PointPlace)
  // where take wants to know the point's place in its line. With AtMarker::Stop the walk ends at
  // the line announcing an integral and returns the position after it;
  // otherwise (or when the table ends first) a last ordinate held back at
  // the table's end is taken as the full pass took it, and the result is 0.
  template <typename Take>
  std::int64_t walk(std::int64_t from, AtMarker atmarker, Take take) {
    Spectrum& sp = en_.sp;
    in_.seek(from);
    CommentRegions regions;
    std::string raw, label;
    while (!in_.eof()) {
      const std::int64_t p = in_.pos();
      if (p >= sp.dataend) break;
      raw = readjdxline(sp, &in_, label, false);
      // Labels and comments as the conversion takes them.
      std::string_view t = trimview(raw);
      if (atmarker == AtMarker::Stop && startsupper(t, marker_)) {
        // The marker ends the spectrum as the end of a table would: the
        // spectrum's last line has no check value, so an ordinate held back
        // as one is its last point (a reader that goes on to the pen's
        // lines would drop it).
        if (loadheldpoint(en_) == 1) give(take, sp.pts[1], PointPlace::InLine);
        return in_.pos();
      }
      if (std::size_t c = t.find("$$"); c != std::string_view::npos) t = trimview(t.substr(0, c));
      label = (t.size() >= 2 && t[0] == '#' && t[1] == '#') ? normlabel(t) : std::string();
      label = regions.apply(label, in_);
      if (!label.empty()) break;
      if (t.empty()) continue;
      const int n = loaddataline(en_, t);
      const bool pairs = sp.isxypairs == TableLayout::Pairs;
      for (int i = 1; i <= n; ++i)
        give(take, sp.pts[static_cast<std::size_t>(i)],
             i == 1 || pairs ? PointPlace::LineStart : PointPlace::InLine);
      en_.doevents();
    }
    if (sp.heldatend && loadheldpoint(en_) == 1) give(take, sp.pts[1], PointPlace::InLine);
    dropheldpoint(sp);
    return 0;
  }

 private:
  template <typename Take>
  static void give(Take& take, const xypoint& q, PointPlace place) {
    if constexpr (std::is_invocable_v<Take&, const xypoint&, PointPlace>)
      take(q, place);
    else
      take(q);
  }

  Engine& en_;
  InputFile& in_;
  std::string_view marker_;
};

}  // namespace tarnbeck
