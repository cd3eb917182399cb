// The drawing of a spectrum for the HTML page: column reduction, ticks,
// escaping, and drawings of converted and original files read with the
// program's own reader.
#include "conversion/svgplot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "core/numtext.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

// --- reading the drawing back ---

struct Vertex {
  // Positions in the drawing's own units, where y grows downwards as in SVG: a higher ordinate has
  // a smaller y.
  double x, y;
};

// One curve as the drawing wrote it. The vertices keep their order in the points attribute, so the
// tests can match a vertex's index to a data point.
struct Polyline {
  std::string cls, stroke;
  std::vector<Vertex> vertices;
};

// Finds the curves by pattern rather than with an XML parser, in the order of the document. A
// polyline with its attributes in another order is passed over without a word, so the callers
// check the number of curves before they index the result.
std::vector<Polyline> polylines(const std::string& svg) {
  // The class must be followed directly by fill and stroke, and points must be the last attribute
  // before the closing "/>". Attributes between stroke and points are skipped by [^>]*. The
  // pattern is static because building a regex is costly and the function runs many times.
  static const std::regex re(
      "<polyline class=\"([a-z]+)\" fill=\"none\" stroke=\"(#[0-9a-f]+)\"[^>]*points=\"([^\"]*)\"/"
      ">");
  std::vector<Polyline> out;
  for (std::sregex_iterator it(svg.begin(), svg.end(), re), end; it != end; ++it) {
    Polyline p{(*it)[1], (*it)[2], {}};
    const std::string pts = (*it)[3];
    std::size_t pos = 0;
    while (pos < pts.size()) {
      // Pairs are written "x,y" with one blank between them. In "10.5,20 11.5,30" the first pass
      // finds the comma at 4 and the blank at 7. The last pair has no blank after it, so the end
      // of the string takes its place.
      std::size_t comma = pts.find(',', pos), blank = pts.find(' ', pos);
      if (blank == std::string::npos) blank = pts.size();
      // The second substr takes one character more than the number, here "20 " with its blank, and
      // stod stops at the blank. For the last pair the count runs past the end, which substr cuts
      // off.
      p.vertices.push_back({std::stod(pts.substr(pos, comma - pos)),
                            std::stod(pts.substr(comma + 1, blank - comma))});
      // After the last pair this is size + 1, which ends the loop.
      pos = blank + 1;
    }
    out.push_back(p);
  }
  return out;
}

// The contents of the drawing's text elements, with their x positions.
struct Text {
  double x;
  std::string content;
};

// The content comes back as written, with its escapes: a unit A&B is found as "A&amp;B". The x
// attribute must come first, and an element with a raw '<' in its content does not match at all.
std::vector<Text> texts(const std::string& svg) {
  static const std::regex re("<text x=\"([-0-9.]+)\"[^>]*>([^<]*)</text>");
  std::vector<Text> out;
  for (std::sregex_iterator it(svg.begin(), svg.end(), re), end; it != end; ++it)
    out.push_back({std::stod((*it)[1]), (*it)[2]});
  return out;
}

// Compares the whole content, so "0" does not find "10". The result points into the caller's
// vector and must not outlive it; with a temporary vector it may be used only within the same
// expression, as in a comparison with nullptr.
const Text* findtext(const std::vector<Text>& all, const std::string& content) {
  for (const Text& t : all)
    if (t.content == content) return &t;
  return nullptr;
}

// The search goes on one character after the last hit, so overlapping occurrences would count too.
std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Puts a CR before every LF. The text must have bare LFs: a line already ending in CR LF would get
// a second CR.
std::string crlfs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// --- column reduction ---

TEST(ColumnReducer, KeepsTheLowestAndHighestPointOfAColumnInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // All rows use ten columns. From 10 down to 0 a column is one unit wide, so 9.5 falls in column
  // 0, 8.5 in column 1 and 0.5 in column 9.
  struct Row {
    const char* what;
    double xleft, xright;
    std::vector<PlotPoint> in;
    std::vector<PlotPoint> want;  // x: the column
  } rows[] = {
      {"one point a column", 10, 0, {{9.5, 1}, {8.5, 2}}, {{0, 1}, {1, 2}}},
      {"lowest came first", 10, 0, {{9.9, 5}, {9.8, 1}, {9.7, 7}, {9.6, 3}}, {{0, 1}, {0, 7}}},
      {"highest came first", 10, 0, {{9.9, 5}, {9.8, 9}, {9.7, 0}, {9.6, 3}}, {{0, 9}, {0, 0}}},
      {"equal ordinates are one point", 10, 0, {{9.9, 2}, {9.8, 2}}, {{0, 2}}},
      {"beyond the ends: the end columns", 10, 0, {{12, 1}, {-3, 2}}, {{0, 1}, {9, 2}}},
      {"columns in the curve's own direction",
       10,
       0,
       {{0.5, 1}, {1.5, 2}, {2.5, 3}},
       {{9, 1}, {8, 2}, {7, 3}}},
      {"points not finite are left out", 10, 0, {{nan, 1}, {5.5, inf}, {5.5, 2}}, {{4, 2}}},
      {"one abscissa: the middle column", 5, 5, {{5, 1}, {5, 3}}, {{5, 1}, {5, 3}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ColumnReducer c(r.xleft, r.xright, 10);
    for (const PlotPoint& p : r.in) c.add(p.x, p.y);
    // The count covers the points that were left out as well: the row with nan and inf adds three
    // points and gets one back, yet counts 3.
    EXPECT_EQ(c.count(), static_cast<std::int64_t>(r.in.size()));
    const std::vector<PlotPoint> got = c.points();
    // Must stop the row here on a mismatch, as the loop below indexes want by the positions of
    // got.
    ASSERT_EQ(got.size(), r.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Exact comparison is right: x is a small whole column number, and y is an ordinate handed
      // through without arithmetic.
      EXPECT_EQ(got[i].x, r.want[i].x) << i;
      EXPECT_EQ(got[i].y, r.want[i].y) << i;
    }
  }
}

TEST(ColumnReducer, ALongCurveKeepsAtMostTwoPointsAColumnAndItsExtremes) {
  ColumnReducer c(10, 0, kPlotColumns);
  const int n = 500000;
  // The abscissa runs from exactly 10 to exactly 0. Since 7919 and 1000 share no factor, any 1000
  // successive points take every ordinate from 0 to 999 once, which gives the extremes expected
  // below. The LL is needed because 499999 * 7919 is about 3.96e9, too large for a 32-bit int.
  for (int i = 0; i < n; ++i)
    c.add(10.0 * (n - 1 - i) / (n - 1), static_cast<double>(i * 7919LL % 1000));
  const std::vector<PlotPoint> pts = c.points();
  EXPECT_LE(pts.size(), 2u * kPlotColumns);
  std::vector<int> percolumn(kPlotColumns);
  // Uses x as an index, so it relies on points() giving columns from 0 to kPlotColumns - 1.
  for (const PlotPoint& p : pts) ++percolumn[static_cast<std::size_t>(p.x)];
  for (int k : percolumn) EXPECT_LE(k, 2);
  double lo = 0, hi = 0;
  ASSERT_TRUE(c.yrange(lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 999);
}

// --- ticks and text ---

TEST(Ticks, MultiplesOfOneTwoOrFiveTimesAPowerOfTen) {
  // The wanted step is the first of 1, 2 or 5 times a power of ten that is not below the span
  // divided by target. From -0.79 to 12 that is 12.79 / 8, about 1.6, so the step is 2, and the
  // ticks start at 0 because -2 lies outside. The ticks ascend even when the limits are given high
  // to low.
  struct Row {
    double lo, hi;
    int target;
    std::vector<std::string> want;  // as the labels write them
  } rows[] = {
      {0, 10, 5, {"0", "2", "4", "6", "8", "10"}},
      {-0.79, 12, 8, {"0", "2", "4", "6", "8", "10", "12"}},  // ppm of the bundled example
      {12, -0.79, 8, {"0", "2", "4", "6", "8", "10", "12"}},  // either order
      {400, 4000, 8, {"500", "1000", "1500", "2000", "2500", "3000", "3500", "4000"}},
      {0.1, 0.7, 6, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},  // no 0.30000000000000004
      {-0.001, 0.001, 4, {"-0.001", "-0.0005", "0", "0.0005", "0.001"}},
      {5, 5, 5, {}},  // no span
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(numtext(r.lo) + " " + numtext(r.hi));
    std::vector<std::string> got;
    // Compared as label text, so a rounding error that would show up on the axis fails the test.
    for (double t : ticks(r.lo, r.hi, r.target)) got.push_back(numtext(t));
    EXPECT_EQ(got, r.want);
  }
}

TEST(MarkupText, EscapesMarkupAndWritesPlainAscii) {
  // Control characters turn into one blank each, so the CR LF at the end of the last row gives
  // two. Bytes that form no valid UTF-8 are taken one by one as Latin-1, which is why both
  // spellings of the accented word give the same result.
  struct Row {
    const char* in;
    const char* want;
  } rows[] = {
      {"plain text 1/CM", "plain text 1/CM"},
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
      {"</svg><script>x</script>", "&lt;/svg&gt;&lt;script&gt;x&lt;/script&gt;"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "&#xe9;t&#xe9; &#x20ac;"},  // UTF-8
      {"\xe9t\xe9", "&#xe9;t&#xe9;"},                                // Latin-1
      {"\xc0\x80", "&#xc0; "},  // an overlong form is no UTF-8; 0x80 a control
      {"tab\there\r\n", "tab here  "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(markuptext(r.in), r.want);
  }
}

// --- drawings of files ---

// A proton spectrum of eleven points from 10 ppm down to 0 ppm at 100 MHz,
// with two peaks.
const char* const kNmr =
    "##TITLE= small proton spectrum\n"
    "##JCAMP-DX= 4.24\n"
    "##DATA TYPE= NMR SPECTRUM\n"
    "##.OBSERVE FREQUENCY= 100\n"
    "##.OBSERVE NUCLEUS= ^1H\n"
    "##XUNITS= HZ\n"
    "##YUNITS= ARBITRARY UNITS\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 1\n"
    "##FIRSTX= 1000\n"
    "##LASTX= 0\n"
    "##DELTAX= -100\n"
    "##NPOINTS= 11\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1000 10 20 30 400 50 60\n"
    "400 70 800 90 100 110\n"
    "##END=\n";

// Every test gets a fresh fixture, so the folder, the settings and the messages start anew. t must
// stay declared before sp, since members are initialised in that order and sp refers into t.
struct Drawing : ::testing::Test {
  TestProgram t;
  Spectrum& sp = t.pg.sp;

  // Returns the path of the temporary file, which the drawing then reads, not that of sp.outfile.
  // One test calls this for nine forms on the same sp, so every setting that varies is assigned
  // again on each call. difdup takes precedence over xyy; with both false the form is X,Y.
  std::string convert(const std::string& text, bool difdup, bool xyy, bool compound, bool fixed) {
    sp.infile = t.dir.write("in.jdx", crlfs(text));
    sp.outfile = t.dir.file("new/in.jdx");
    // Keeps every point; the eleven vertices expected of each curve depend on it.
    sp.ikeep = 1;
    sp.dointegral = kTrue;
    sp.fixintegral = asflag(fixed);
    sp.savecompound = asflag(compound);
    sp.form = difdup ? OutputForm::DifDup : xyy ? OutputForm::XYY : OutputForm::XY;
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(convertfile(t.pg, false, 0, 10));
    return sp.tempfile;
  }

  // svgplot is given the services and the request but not sp, so what it draws comes from the file
  // and not from settings left by a conversion. The fields not set here keep their defaults.
  std::string draw(const std::string& file, PlotSource source = PlotSource::Converted) {
    PlotRequest r;
    r.file = file;
    r.source = source;
    r.caption = "caption";
    return svgplot(t.svc, r);
  }
};

TEST_F(Drawing, ConvertedSpectrumAndItsIntegralInEveryOutputForm) {
  struct Row {
    const char* what;
    bool difdup, xyy, compound, fixed;
  } rows[] = {
      {"DIFDUP", true, false, false, true},
      {"DIFDUP, integral not fixed", true, false, false, false},
      {"real X Y Y", false, true, false, true},
      {"real X Y Y, integral not fixed", false, true, false, false},
      {"real X,Y", false, false, false, true},
      {"real X,Y, integral not fixed", false, false, false, false},
      {"compound DIFDUP", true, false, true, true},
      {"compound real X Y Y, integral not fixed", false, true, true, false},
      {"compound real X,Y", false, false, true, true},
  };
  const double left = kPlotLeft, right = kPlotLeft + kPlotColumns;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string svg = draw(convert(kNmr, r.difdup, r.xyy, r.compound, r.fixed));
    const std::vector<Polyline> lines = polylines(svg);
    // The indexing below needs both curves, the spectrum first and the integral after it.
    ASSERT_EQ(lines.size(), 2u) << svg;
    const Polyline& s = lines[0];
    const Polyline& i = lines[1];
    EXPECT_EQ(s.cls, "spectrum");
    EXPECT_EQ(s.stroke, kSpectrumColour);
    EXPECT_EQ(i.cls, "integral");
    EXPECT_EQ(i.stroke, kIntegralColour);
    // Every point in a column of its own: eleven vertices each, from 10 ppm
    // at the left edge to 0 ppm at the right edge. The pen's way back and
    // the full-height frame between the two curves are not drawn.
    ASSERT_EQ(s.vertices.size(), 11u);
    ASSERT_EQ(i.vertices.size(), 11u);
    for (const Polyline* p : {&s, &i}) {
      // Vertices sit in the middle of their columns: the first point is in column 0, half a unit
      // right of the edge, and the last in column kPlotColumns - 1, half a unit left of the other.
      EXPECT_EQ(p->vertices.front().x, left + 0.5);
      EXPECT_EQ(p->vertices.back().x, right - 0.5);
    }
    // The peak of 800 is the highest point, with room above it.
    double top = 1e9;
    for (const Vertex& v : s.vertices) top = std::min(top, v.y);
    // Vertex 7 is the eighth ordinate: six on the first data line, then 70 and 800 on the second.
    // It lies at 300 Hz, which is 3 ppm at 100 MHz.
    EXPECT_EQ(top, s.vertices[7].y);
    EXPECT_GT(top, kPlotTop + 10);
    // The integral rises towards the right (smaller ppm), never falling.
    for (std::size_t k = 1; k < i.vertices.size(); ++k)
      EXPECT_LE(i.vertices[k].y, i.vertices[k - 1].y) << k;
    // The loop above would also accept a flat line; this asks for a real rise.
    EXPECT_LT(i.vertices.back().y, i.vertices.front().y);
  }
}

TEST_F(Drawing, AxesRunFromHighToLowWithTheUnitsAndTheTitle) {
  const std::string svg = draw(convert(kNmr, true, false, false, true));
  const std::vector<Text> all = texts(svg);
  for (const char* want : {"small proton spectrum", "caption", "ppm", "ARBITRARY UNITS"})
    EXPECT_NE(findtext(all, want), nullptr) << want;
  // The title is needed twice, as visible text and as the drawing's title element, which texts()
  // does not match.
  EXPECT_NE(svg.find("<title>small proton spectrum</title>"), std::string::npos);
  const Text* ten = findtext(all, "10");
  const Text* zero = findtext(all, "0");
  ASSERT_TRUE(ten && zero);
  // The label is placed at the middle of the first column, exactly where the curve's first vertex
  // lies.
  EXPECT_EQ(ten->x, kPlotLeft + 0.5);  // 10 ppm at the left edge
  EXPECT_LT(ten->x, zero->x);
  EXPECT_EQ(occurrences(svg, "<svg "), 1u);
  // "</svg>" and CR LF are eight characters; nothing may follow the closing tag.
  EXPECT_EQ(svg.substr(svg.size() - 8), "</svg>\r\n");
}

TEST_F(Drawing, WithoutIntegralOneCurve) {
  sp.infile = t.dir.write("in.jdx", crlfs(kNmr));
  // No conversion runs here: the input file is drawn as it stands, so there is no integral to
  // draw.
  const std::vector<Polyline> lines = polylines(draw(sp.infile, PlotSource::Original));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].cls, "spectrum");
  EXPECT_EQ(lines[0].vertices.size(), 11u);
}

TEST_F(Drawing, OriginalsShowTheChosenBlockOrDataSet) {
  // Blocks are numbered from 1 within the link file, whose own header does not count. The two
  // blocks differ in title, units and data form, so a wrong choice shows in the texts as well as
  // in the curve.
  const std::string link = t.dir.write(
      "link.jdx", crlfs("##TITLE= link file\n##JCAMP-DX= 5.01\n##DATA TYPE= LINK\n##BLOCKS= 2\n"
                        "##TITLE= first block\n##JCAMP-DX= 5.01\n##DATA TYPE= INFRARED SPECTRUM\n"
                        "##XUNITS= 1/CM\n##YUNITS= ABSORBANCE\n##FIRSTX= 1000\n##LASTX= 999\n"
                        "##NPOINTS= 2\n##XYDATA= (X++(Y..Y))\n1000 1 2\n##END=\n"
                        "##TITLE= second block\n##JCAMP-DX= 5.01\n##DATA TYPE= UV/VIS SPECTRUM\n"
                        "##XUNITS= NANOMETERS\n##YUNITS= ABSORBANCE\n##XFACTOR= 1\n##YFACTOR= 2\n"
                        "##FIRSTX= 200\n##LASTX= 230\n##NPOINTS= 4\n##XYPOINTS= (XY..XY)\n"
                        "200, 1.5; 210, 2.5\n220, 0.5; 230, 1\n##END=\n##END=\n"));
  // Two pages over the same abscissae: page 1 holds R, page 2 holds I. The frequencies of 400 to
  // 100 Hz at 100 MHz are drawn as 4 to 1 ppm, hence the ppm label although the file says HZ.
  const std::string ntuples = t.dir.write(
      "nt.jdx",
      crlfs("##TITLE= nt\n##JCAMP-DX= 5.00\n##DATA TYPE= NMR SPECTRUM\n##DATA CLASS= NTUPLES\n"
            "##.OBSERVE FREQUENCY= 100\n##NTUPLES= NMR SPECTRUM\n"
            "##VAR_NAME= FREQUENCY, SPECTRUM/REAL, SPECTRUM/IMAG\n##SYMBOL= X, R, I\n"
            "##VAR_DIM= 4, 4, 4\n##UNITS= HZ, ARBITRARY UNITS, IMAG UNITS\n"
            "##FIRST= 400, 1, 2\n##LAST= 100, 4, 6\n##FACTOR= 1, 1, 0.5\n"
            "##PAGE= N=1\n##DATA TABLE= (X++(R..R)), XYDATA\n400 1 2 3 4\n"
            "##PAGE= N=2\n##DATA TABLE= (X++(I..I)), XYDATA\n400 2 4 8 6\n"
            "##END NTUPLES= NMR SPECTRUM\n##END=\n"));
  struct Row {
    std::string file;
    int block;
    const char* sym;
    // Goes with sym: 0 for R and 1 for I.
    std::int16_t col;
    const char* title;
    const char* xunits;
    const char* yunits;
    // Ranks make the check independent of the scale of the drawing. Ordinates 1.5 2.5 0.5 1 rank 2
    // 3 0 1, and a factor of 2 leaves them so.
    std::vector<int> rank;  // each vertex's place from the lowest ordinate (0) up
  } rows[] = {
      // 1.5 2.5 0.5 1 (times 2), from 200 to 230 nm.
      {link, 2, "R", 0, "second block", "NANOMETERS", "ABSORBANCE", {2, 3, 0, 1}},
      {link, 1, "R", 0, "first block", "1/CM", "ABSORBANCE", {0, 1}},
      {link, -1, "R", 0, "first block", "1/CM", "ABSORBANCE", {0, 1}},  // none chosen
      {ntuples, -1, "R", 0, "nt", "ppm", "ARBITRARY UNITS", {0, 1, 2, 3}},
      {ntuples, -1, "I", 1, "nt", "ppm", "IMAG UNITS", {0, 1, 3, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title + std::string(" ") + r.sym + " block " + std::to_string(r.block));
    PlotRequest req;
    req.file = r.file;
    req.source = PlotSource::Original;
    req.block = r.block;
    req.ntuplesym = r.sym;
    req.ntuplecol = r.col;
    const std::string svg = svgplot(t.svc, req);
    const std::vector<Text> all = texts(svg);
    for (const char* want : {r.title, r.xunits, r.yunits})
      EXPECT_NE(findtext(all, want), nullptr) << want;
    const std::vector<Polyline> lines = polylines(svg);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<Vertex>& v = lines[0].vertices;
    ASSERT_EQ(v.size(), r.rank.size());
    // Higher ordinates are drawn higher up (smaller y).
    for (std::size_t a = 0; a < v.size(); ++a)
      for (std::size_t b = 0; b < v.size(); ++b) {
        // Each pair comes up in both orders, but the condition holds for one of them, so four
        // vertices of different rank give six checks.
        if (r.rank[a] < r.rank[b]) {
          EXPECT_GT(v[a].y, v[b].y) << a << " " << b;
        }
      }
  }
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST_F(Drawing, TextsFromTheFileCannotBecomeMarkup) {
  // The title, the x unit and the y unit each hold characters that mean something in markup, and
  // the caption below does too, so every text that reaches the drawing from outside is covered.
  const std::string file = t.dir.write(
      "ir.jdx", crlfs("##TITLE= <script>alert(1)</script> & \"q\"\n##JCAMP-DX= 4.24\n"
                      "##DATA TYPE= INFRARED SPECTRUM\n##XUNITS= </text><svg onload=x>\n"
                      "##YUNITS= A&B\n##FIRSTX= 4000\n##LASTX= 3997\n##NPOINTS= 4\n"
                      "##XYDATA= (X++(Y..Y))\n4000 1 2 3 4\n##END=\n"));
  PlotRequest req;
  req.file = file;
  req.source = PlotSource::Original;
  req.caption = "</svg><b>name</b>";
  const std::string svg = svgplot(t.svc, req);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("<b>"), std::string::npos);
  // Searched without the blank after "<svg" so that any form of the tag counts. The x unit would
  // add a second opening tag and the caption a second closing one if they were written raw.
  EXPECT_EQ(occurrences(svg, "<svg"), 1u);
  EXPECT_EQ(occurrences(svg, "</svg>"), 1u);
  const std::vector<Text> all = texts(svg);
  // The texts must still be there in escaped form, so dropping them would fail as well.
  for (const char* want :
       {"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;",
        "&lt;/svg&gt;&lt;b&gt;name&lt;/b&gt;", "&lt;/text&gt;&lt;svg onload=x&gt;", "A&amp;B"})
    EXPECT_NE(findtext(all, want), nullptr) << want;
}

TEST_F(Drawing, AFileWithoutPointsSaysSo) {
  // A header and a data label with no data lines after it. The second case, missing.jdx, is a path
  // at which no file was written.
  const std::string empty = t.dir.write(
      "empty.jdx", crlfs("##TITLE= no data\n##JCAMP-DX= 4.24\n##DATA TYPE= NMR SPECTRUM\n"
                         "##XYDATA= (X++(Y..Y))\n##END=\n"));
  for (const std::string& file : {empty, t.dir.file("missing.jdx")}) {
    SCOPED_TRACE(file);
    const std::string svg = draw(file, PlotSource::Original);
    EXPECT_TRUE(polylines(svg).empty());
    EXPECT_NE(findtext(texts(svg), "No points to plot."), nullptr);
    // Even without a curve the drawing is complete, so it can still be placed in a page.
    EXPECT_EQ(svg.substr(svg.size() - 8), "</svg>\r\n");
  }
  // The reader's message about the missing file was reported by the
  // conversion, not again by the drawing.
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST_F(Drawing, ALargeSpectrumGivesASmallDrawing) {
  // 300000 points of an IR spectrum, ten to a line.
  std::string text =
      "##TITLE= large\n##JCAMP-DX= 4.24\n##DATA TYPE= INFRARED SPECTRUM\n##XUNITS= 1/CM\n"
      "##YUNITS= TRANSMITTANCE\n##XFACTOR= 0.01\n##YFACTOR= 0.001\n##FIRSTX= 400\n"
      "##LASTX= 3399.99\n##DELTAX= 0.01\n##NPOINTS= 300000\n##XYDATA= (X++(Y..Y))\n";
  for (int line = 0; line < 30000; ++line) {
    // Abscissae are stored in units of XFACTOR: 40000 stands for 400, and ten points of 0.01 make
    // a step of 10 from line to line. The last point is 339999, which agrees with LASTX.
    text += std::to_string(40000 + line * 10);
    // The same scattered ordinates as in the long curve above; 299999 * 7919 exceeds a 32-bit int,
    // hence the LL. Appending twice to text itself avoids a temporary string for each of the
    // 300000 points.
    for (int k = 0; k < 10; ++k) (text += ' ') += std::to_string((line * 10 + k) * 7919LL % 1000);
    text += "\n";
  }
  text += "##END=\n";
  const std::string svg = draw(t.dir.write("large.jdx", crlfs(text)), PlotSource::Original);
  const std::vector<Polyline> lines = polylines(svg);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].vertices.size(), 2u * kPlotColumns);
  // The lower bound shows that the curve was not thinned more than needed: all but two of the
  // possible vertices must be there.
  EXPECT_GE(lines[0].vertices.size(), 2u * kPlotColumns - 2);
  // The input takes at least two bytes a point, over 600000 in all. The drawing's size must follow
  // the number of columns, not the number of points.
  EXPECT_LT(svg.size(), 40000u);
}

}  // namespace
}  // namespace tarnbeck
