// End-to-end conversions of small files, compared as whole texts.
#include "conversion/convert.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

// Eight points from 1000 down to 300 Hz in steps of -100. The number that opens a table line is
// its abscissa, so the ordinates are 10 20 30 40 50 40 30 20, with the maximum of 50 in the
// middle. At 100 MHz the range is 3 to 10 ppm.
const char* const kNmr =
    "##TITLE= test nmr\r\n"
    "##JCAMP-DX= 4.24 $$ written by hand\r\n"
    "##DATA TYPE= NMR SPECTRUM\r\n"
    "##ORIGIN= lab\r\n"
    "##OWNER= me\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n"
    "##.OBSERVE NUCLEUS= ^1H\r\n"
    "##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 1\r\n"
    "##FIRSTX= 1000\r\n"
    "##LASTX= 300\r\n"
    "##DELTAX= -100\r\n"
    "##NPOINTS= 8\r\n"
    "$$ a comment line disappears\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "1000 10 20 30 40\r\n"
    "600 50 40 30 20\r\n"
    "##END=\r\n";

// Absorbances as whole numbers with a factor of 0.001, so the largest, 1000, stands for 1. The
// table is symmetric around that peak, apart from one extra 200 on the way up.
const char* const kIrAbsorbance =
    "##TITLE= ir\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n"
    "##YUNITS= ABSORBANCE\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 0.001\r\n"
    "##FIRSTX= 4000\r\n"
    "##LASTX= 3993\r\n"
    "##DELTAX= -1\r\n"
    "##NPOINTS= 8\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "4000 0 100 200 500\r\n"
    "3996 1000 500 100 0\r\n"
    "##END=\r\n";

// Googletest builds a new fixture for each test, so settings made in one test do not reach
// another. A test sets the options in sp, calls convert and compares the returned text with a
// literal. Settings do persist between conversions within one test.
struct Conversion : ::testing::Test {
  testing::TestProgram t;
  // Bound to the program inside t, so t has to be declared first: members are initialised in
  // declaration order.
  Spectrum& sp = t.pg.sp;

  // minx and maxx are in ppm for the NMR input, as in 3 to 10, and in the file's own 1/CM for the
  // infrared one. With false as the second argument of convertfile the text is picked up from
  // sp.tempfile; the last test passes true and reads sp.outfile instead.
  std::string convert(const char* input, double minx, double maxx) {
    sp.infile = t.dir.write("in.jdx", input);
    sp.outfile = t.dir.file("new/in.jdx");
    t.pg.buildstamp = "";
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(convertfile(t.pg, false, minx, maxx));
    return testing::readfile(sp.tempfile);
  }

  // Call this after convert, since it takes both paths from sp as convert set them. extra goes in
  // just before the OWNER record. The texts are compared whole, so the order of the records and
  // the missing space in FIRSTX=1000 count too. The ppm notes are Hz divided by the observe
  // frequency: 300 / 100 = 3.00.
  std::string nmrheader(const std::string& extra) {
    return "##TITLE= test nmr\r\n"
           "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02\r\n"
           "$$ " +
           sp.outfile +
           "\r\n"
           "$$ created by TARNBECK 2002-10-03 12:00:00\r\n"
           "$$ original file " +
           sp.infile +
           " was  NMR SPECTRUM ARBITRARY UNITS\r\n"
           "$$ all y-values are relative\r\n" +
           extra +
           "##OWNER= me\r\n"
           "##ORIGIN= lab\r\n"
           "##DATA TYPE= NMR SPECTRUM\r\n"
           "##.OBSERVE FREQUENCY= 100\r\n"
           "##.OBSERVE NUCLEUS= ^1H\r\n"
           "$$ the following records were modified by TARNBECK:\r\n"
           "##XUNITS= HZ\r\n"
           "##YUNITS= ARBITRARY UNITS\r\n"
           "##NPOINTS= 8\r\n"
           "##FIRSTX=1000\r\n"
           "##LASTX=300\r\n"
           "##DELTAX= -100\r\n"
           "##MINX= 300 $$ (3.00 ppm)\r\n"
           "##MAXX= 1000 $$ (10.00 ppm)\r\n"
           "##MINY= 0\r\n"
           "##MAXY= 10\r\n";
  }
};

TEST_F(Conversion, NmrInTheThreeFormsWithoutIntegral) {
  sp.ikeep = 1;
  sp.dointegral = kFalse;
  // The largest ordinate, 50, becomes 10, hence the factor 0.2 and a first ordinate of 10 * 0.2 =
  // 2. The XY form writes the scaled values themselves with factor 1. The DifDup line decodes as
  // A0 = 10, then J0 (+10) repeated to V = 4 times, giving 20 30 40 50, then j0 (-10) U = 3 times,
  // giving 40 30 20: eight points in all.
  struct Row {
    OutputForm form;
    std::string tail;
  } rows[] = {
      {OutputForm::DifDup,
       "##XFACTOR= 1\r\n##YFACTOR= 0.2\r\n##FIRSTY= 2\r\n##XYDATA= (X++(Y..Y))\r\n"
       "1000A0J0Vj0U\r\n##END=\r\n"},
      {OutputForm::XYY,
       "##XFACTOR= 1\r\n##YFACTOR= 0.2\r\n##FIRSTY= 2\r\n##XYDATA= (X++(Y..Y))\r\n"
       "1000 10 20 30 40\r\n600 50 40 30 20\r\n\r\n##END=\r\n"},
      {OutputForm::XY,
       "##XFACTOR= 1\r\n##YFACTOR= 1\r\n##FIRSTY= 2\r\n##XYPOINTS= (XY..XY)\r\n"
       "1000,2\r\n900,4\r\n800,6\r\n700,8\r\n600,10\r\n500,8\r\n400,6\r\n300,4\r\n\r\n##END=\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tail);
    sp.form = row.form;
    std::string out = convert(kNmr, 3, 10);
    EXPECT_EQ(out, nmrheader("") + row.tail);
  }
}

// The last data line is the integral in difference form: A6 = 16, then +2 +3 +4 +6 +4 +3 +2,
// giving 16 18 21 25 31 35 38 40. The steps grow and shrink with the ordinates, being largest at
// the peak of 50.
TEST_F(Conversion, NmrWithIntegralInTheSameBlock) {
  sp.ikeep = 1;
  sp.dointegral = kTrue;
  sp.fixintegral = kFalse;
  sp.savecompound = kFalse;
  std::string out = convert(kNmr, 3, 10);
  EXPECT_EQ(
      out, nmrheader("$$ integrals are approximations only (values less than 0.05 were ignored)\r\n"
                     "$$ the presence of integrals violates JCAMP-DX protocol. \r\n"
                     "$$ this is not a compound file and therefore may not be properly read by "
                     "some software. \r\n") +
               "##XFACTOR= 1\r\n##YFACTOR= 0.2\r\n##FIRSTY= 2\r\n##XYDATA= (X++(Y..Y))\r\n"
               "1000A0J0Vj0U\r\n"
               "$$ TARNBECK INTEGRAL FOLLOWS\r\n"
               "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\r\n"
               "$$ (use the compound file option if this is desired.)\r\n"
               "300@@\r\n1000@@\r\n"
               "1000A6KLMOMLK\r\n"
               "##END=\r\n");
  // The flag must be down again after the conversion, or it would still mark an integral as in
  // progress.
  EXPECT_EQ(sp.integrating, kFalse);
}

TEST_F(Conversion, IrAbsorbanceToTransmittance) {
  sp.transwish = IrForm::Transmittance;
  std::string out = convert(kIrAbsorbance, 3993, 4000);
  EXPECT_EQ(out,
            "##TITLE= ir\r\n"
            "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02\r\n"
            "$$ " +
                sp.outfile +
                "\r\n"
                "$$ created by TARNBECK 2002-10-03 12:00:00\r\n"
                "$$ original file " +
                sp.infile +
                " was  INFRARED SPECTRUM ABSORBANCE\r\n"
                "$$ all y-values are relative\r\n"
                "$$ absorbances and transmittances have been scaled for educational purposes\r\n"
                "##OWNER= \r\n"
                "##ORIGIN= \r\n"
                "##DATA TYPE= INFRARED SPECTRUM\r\n"
                "$$ the following records were modified by TARNBECK:\r\n"
                "##XUNITS= 1/CM\r\n"
                "##YUNITS= TRANSMITTANCE $$ by TARNBECK\r\n"
                "##NPOINTS= 8\r\n"
                "##FIRSTX=4000\r\n"
                "##LASTX=3993\r\n"
                "##DELTAX= -1\r\n"
                "##MINX= 3993\r\n"
                "##MAXX= 4000\r\n"
                "##MINY= 0\r\n"
                "##MAXY= 1\r\n"
                "##XFACTOR= 1\r\n"
                "##YFACTOR= 0.0001\r\n"
                "##FIRSTY= 1\r\n"
                "##XYDATA= (X++(Y..Y))\r\n"
                "4000A0000r52q61k122k386K386K983R52\r\n"
                "##END=\r\n");
}

// A display that lets another program change the input at one moment of a
// conversion: when the full pass has ended, or as the copying pass reaches
// the data table (its first new curve).
class ChangingInput : public Display {
 public:
  enum class When { AfterFullPass, AtTableStart };
  ChangingInput(When when, std::function<void()> change)
      : when_(when), change_(std::move(change)) {}
  void readingended() override {
    if (when_ == When::AfterFullPass) once();
  }
  void startcurve(std::int32_t) override {
    if (when_ == When::AtTableStart) once();
  }

 private:
  void once() {
    // The callback is moved out and change_ emptied before the call, so later curves in the same
    // conversion find nothing to run. Otherwise a change such as the append would be made again at
    // each new curve.
    if (change_) std::exchange(change_, nullptr)();
  }
  When when_;
  std::function<void()> change_;
};

// A spectrum larger than the reader's buffer (64 KiB), so that the copying
// pass reads the end of its table from the file again: 2000 lines of 10
// points, 0 to 19999 Hz at 100 MHz.
std::string largenmr() {
  std::string text =
      "##TITLE= large\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n##XUNITS= HZ\r\n"
      "##YUNITS= ARBITRARY UNITS\r\n##.OBSERVE FREQUENCY= 100\r\n##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n##FIRSTX= 0\r\n##LASTX= 19999\r\n##DELTAX= 1\r\n##NPOINTS= 20000\r\n"
      "##XYDATA= (X++(Y..Y))\r\n";
  // Line n starts at abscissa 10n, so the last line starts at 19990 and ends at 19999, matching
  // LASTX. The whole text comes to about 93,000 bytes.
  for (int line = 0; line < 2000; ++line) {
    text += std::to_string(line * 10);
    // Ordinates cycle through 100 to 136. The parentheses make both appends act on text itself,
    // with no temporary string.
    for (int i = 0; i < 10; ++i) (text += ' ') += std::to_string(100 + (line * 10 + i) % 37);
    text += "\r\n";
  }
  return text + "##END=\r\n";
}

TEST_F(Conversion, AnInputThatChangesDuringTheConversionWritesNothing) {
  namespace fs = std::filesystem;
  const std::string input = largenmr();
  const std::string previous = "the previous output\r\n";
  const auto resize = [](const std::string& path, std::size_t size) {
    // A failed ASSERT in these lambdas leaves only the lambda; the conversion and its checks still
    // run.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
  };
  // The same size and modification time, but the table ends at a line the
  // copying pass has not read yet: only the points tell.
  const auto endearly = [&input](const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string text = input;
    // The offset lies past the first 64 KiB and before the end of the table. Adding 2 steps over
    // the line end, so the new record begins at the start of a line.
    const std::size_t line = text.find("\r\n", 80000) + 2;
    const std::string end = "##END=\r\n";
    // Eight bytes replace eight bytes, which keeps the file size.
    text.replace(line, end.size(), end);
    // Opening with in and out together overwrites in place; out alone would truncate the file
    // first.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f << text;
    // Closing flushes the stream. Were that left until after the times are put back, the late
    // write would set a new modification time.
    f.close();
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  // The same size, the same points and the modification time put back:
  // only the change time, which the kernel sets, tells.
  const auto retitle = [&input](const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string text = input;
    // The first match is in the title record, and the replacement has the same five letters'
    // length.
    text.replace(text.find("large"), 5, "LARGE");
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f << text;
    f.close();
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  struct Row {
    ChangingInput::When when;
    std::function<void(const std::string&)> change;
    const char* why;
  } rows[] = {
      {ChangingInput::When::AtTableStart,
       [&](const std::string& p) { resize(p, input.size() / 5); },
       "cut short while the table is copied"},
      {ChangingInput::When::AfterFullPass,
       [&](const std::string& p) { resize(p, input.size() / 2); }, "cut short between the passes"},
      {ChangingInput::When::AtTableStart,
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "##TITLE= more\r\n"; },
       "grown while the table is copied"},
      {ChangingInput::When::AtTableStart, endearly, "the table ends early, size and time kept"},
      {ChangingInput::When::AfterFullPass, retitle,
       "a header record rewritten between the passes, size and time kept"},
  };
  for (const Row& row : rows) {
    // An integral is a further curve, so each change is tried with and without it.
    for (const bool integral : {false, true}) {
      SCOPED_TRACE(std::string(row.why) + (integral ? ", with integral" : ""));
      sp.ikeep = 1;
      sp.dointegral = asflag(integral);
      // Written afresh for each run, because the previous run's hook altered the file.
      sp.infile = t.dir.write("in.jdx", input);
      sp.outfile = t.dir.write("new/in.jdx", previous);
      const std::string path = sp.infile;
      // The hook refers to row and path and lives for this iteration only, so the display pointer
      // has to be put back before the iteration ends.
      ChangingInput hook(row.when, [&] { row.change(path); });
      Display* const shown = t.pg.display;
      t.pg.display = &hook;
      t.svc.messages.clear();
      // The last point, 19999 Hz at 100 MHz, is 199.99 ppm, so 0 to 200 takes in the whole table.
      // EXPECT lets a failing run go on to restore the display.
      EXPECT_FALSE(convertfile(t.pg, true, 0, 200));
      t.pg.display = shown;
      EXPECT_EQ(t.svc.messages, std::vector<std::string>{
                                    path + " changed while it was being converted: nothing was "
                                           "written."});
      // The earlier output must survive byte for byte, showing that the target is not touched when
      // a conversion is given up.
      EXPECT_EQ(testing::readfile(sp.outfile), previous);
      EXPECT_EQ(sp.tempfile, "");
      EXPECT_TRUE(fs::is_empty(t.pg.folders.temp)) << "no temporary file left";
    }
  }
  // Unchanged, the same file converts.
  sp.infile = t.dir.write("in.jdx", input);
  // This counter-check shows that the refusals above come from the changes and not from the size
  // of the file or the options. The full point count in the output shows that no point was
  // dropped.
  EXPECT_TRUE(convertfile(t.pg, true, 0, 200));
  EXPECT_NE(testing::readfile(sp.outfile).find("##NPOINTS= 20000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarnbeck
