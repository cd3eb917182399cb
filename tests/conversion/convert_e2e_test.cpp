// Whole files written by the conversion run: integrals, compound output, the
// IR directions, other spectra, NTUPLES pages, blocks of a compound input,
// Bruker offsets, ranges, thinning and the ways a data table ends.
//
// Fixtures and expected texts are written with "\n" and turned into CR LF
// line ends, which is what every file of this kind uses.
#include <gtest/gtest.h>

#include <string>

#include "conversion/convert.h"
#include "input/reader.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

std::string crlfs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

enum class Form { difdup, xyy, xy };

const char* formname(Form f) {
  return f == Form::difdup ? "DIFDUP" : f == Form::xyy ? "real X Y Y" : "real X,Y";
}

// An NMR spectrum of eight points, 10 20 30 40 50 40 30 20 from 1000 Hz down
// to 300 Hz at 100 MHz.
const char* const kNmr =
    "##TITLE= test nmr\n"
    "##JCAMP-DX= 4.24 $$ written by hand\n"
    "##DATA TYPE= NMR SPECTRUM\n"
    "##ORIGIN= lab\n"
    "##OWNER= me\n"
    "##.OBSERVE FREQUENCY= 100\n"
    "##.OBSERVE NUCLEUS= ^1H\n"
    "##XUNITS= HZ\n"
    "##YUNITS= ARBITRARY UNITS\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 1\n"
    "##FIRSTX= 1000\n"
    "##LASTX= 300\n"
    "##DELTAX= -100\n"
    "##NPOINTS= 8\n"
    "$$ a comment line disappears\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1000 10 20 30 40\n"
    "600 50 40 30 20\n"
    "##END=\n";

// The header shared by the small NMR tables below; the table's own records
// follow it.
const char* const kNmrHead =
    "##TITLE= t\n"
    "##JCAMP-DX= 4.24\n"
    "##DATA TYPE= NMR SPECTRUM\n"
    "##.OBSERVE FREQUENCY= 100\n"
    "##XUNITS= HZ\n"
    "##YUNITS= ARBITRARY UNITS\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 1\n";

// Thirteen points 1 to 13, from 1000 Hz down to -200 Hz, on four lines.
const char* const kLinesTable =
    "##FIRSTX= 1000\n"
    "##LASTX= -200\n"
    "##DELTAX= -100\n"
    "##NPOINTS= 13\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1000 1 2 3 4\n"
    "600 5 6 7 8\n"
    "200 9 10 11\n"
    "-100 12 13\n";

// A compressed table whose lines end on a DIF value: the first line's is a
// y-check, the last line's is the point at 600 Hz.
const char* const kDifTable =
    "##FIRSTX= 1000\n"
    "##LASTX= 600\n"
    "##DELTAX= -100\n"
    "##NPOINTS= 5\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1000A0J0J0\n"
    "800C0J0J0\n"
    "##END=\n";

const char* const kIrTransmittance =
    "##TITLE= ir\n"
    "##JCAMP-DX= 4.24\n"
    "##DATA TYPE= INFRARED SPECTRUM\n"
    "##XUNITS= 1/CM\n"
    "##YUNITS= TRANSMITTANCE\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 0.01\n"
    "##FIRSTX= 4000\n"
    "##LASTX= 3995\n"
    "##DELTAX= -1\n"
    "##NPOINTS= 6\n"
    "##XYDATA= (X++(Y..Y))\n"
    "4000 100 50 10 1\n"
    "3996 100 25\n"
    "##END=\n";

const char* const kIrAbsorbance =
    "##TITLE= ir\n"
    "##JCAMP-DX= 4.24\n"
    "##DATA TYPE= INFRARED SPECTRUM\n"
    "##XUNITS= 1/CM\n"
    "##YUNITS= ABSORBANCE\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 0.01\n"
    "##FIRSTX= 4000\n"
    "##LASTX= 3995\n"
    "##DELTAX= -1\n"
    "##NPOINTS= 6\n"
    "##XYDATA= (X++(Y..Y))\n"
    "4000 0 50 100 200\n"
    "3996 400 100\n"
    "##END=\n";

// Neither NMR nor IR, with small ordinates that DIFDUP scales up.
const char* const kUv =
    "##TITLE= uv\n"
    "##JCAMP-DX= 4.24\n"
    "##DATA TYPE= UV/VIS SPECTRUM\n"
    "##DATA CLASS= XYDATA\n"
    "##XUNITS= NANOMETERS\n"
    "##YUNITS= ABSORBANCE\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 0.5\n"
    "##FIRSTX= 200\n"
    "##LASTX= 203\n"
    "##DELTAX= 1\n"
    "##NPOINTS= 4\n"
    "##XYDATA= (X++(Y..Y))\n"
    "200 0.1 2.5 4.25\n"
    "203 3\n"
    "##END=\n";

// Real and imaginary pages; the imaginary one is converted.
const char* const kNtuples =
    "##TITLE= nt\n"
    "##JCAMP-DX= 5.00\n"
    "##DATA TYPE= NMR SPECTRUM\n"
    "##DATA CLASS= NTUPLES\n"
    "##.OBSERVE FREQUENCY= 100\n"
    "##NTUPLES= NMR SPECTRUM\n"
    "##VAR_NAME= FREQUENCY, SPECTRUM/REAL, SPECTRUM/IMAG\n"
    "##SYMBOL= X, R, I\n"
    "##VAR_DIM= 4, 4, 4\n"
    "##UNITS= HZ, ARBITRARY UNITS, ARBITRARY UNITS\n"
    "##FIRST= 400, 1, 2\n"
    "##LAST= 100, 4, 6\n"
    "##FACTOR= 1, 1, 0.5\n"
    "##PAGE= N=1\n"
    "##DATA TABLE= (X++(R..R)), XYDATA\n"
    "400 1 2 3 4\n"
    "##PAGE= N=2\n"
    "##DATA TABLE= (X++(I..I)), XYDATA\n"
    "400 2 4 8 6\n"
    "##END NTUPLES= NMR SPECTRUM\n"
    "##END=\n";

// A compound input: an IR block, then a UV block in X,Y pairs.
const char* const kLink =
    "##TITLE= link file\n"
    "##JCAMP-DX= 5.01\n"
    "##DATA TYPE= LINK\n"
    "##BLOCKS= 2\n"
    "##TITLE= first block\n"
    "##JCAMP-DX= 5.01\n"
    "##DATA TYPE= INFRARED SPECTRUM\n"
    "##BLOCK_ID= 1\n"
    "##XUNITS= 1/CM\n"
    "##YUNITS= ABSORBANCE\n"
    "##FIRSTX= 1000\n"
    "##LASTX= 999\n"
    "##NPOINTS= 2\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1000 1 2\n"
    "##END=\n"
    "##TITLE= second block\n"
    "##JCAMP-DX= 5.01\n"
    "##DATA TYPE= UV/VIS SPECTRUM\n"
    "##BLOCK_ID= 2\n"
    "##XUNITS= NANOMETERS\n"
    "##YUNITS= ABSORBANCE\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 2\n"
    "##FIRSTX= 200\n"
    "##LASTX= 230\n"
    "##NPOINTS= 4\n"
    "##XYPOINTS= (XY..XY)\n"
    "200, 1.5; 210, 2.5\n"
    "220, 0.5; 230, 1\n"
    "##END=\n"
    "##END=\n";

// $OFFSET puts the first point at 12 ppm: 1200 Hz at 100 MHz, so the
// abscissas move down by 300 Hz.
const char* const kBruker =
    "##TITLE= bruker\n"
    "##JCAMP-DX= 5.0\n"
    "##DATA TYPE= NMR SPECTRUM\n"
    "##.OBSERVE FREQUENCY= 100\n"
    "##ORIGIN= Bruker\n"
    "##OWNER= nobody\n"
    "$$ Bruker specific parameters\n"
    "##$OFFSET= 12\n"
    "##$SW= 7\n"
    "$$ End of Bruker specific parameters\n"
    "##XUNITS= HZ\n"
    "##YUNITS= ARBITRARY UNITS\n"
    "##XFACTOR= 1\n"
    "##YFACTOR= 1\n"
    "##FIRSTX= 1500\n"
    "##LASTX= 900\n"
    "##DELTAX= -200\n"
    "##NPOINTS= 4\n"
    "##XYDATA= (X++(Y..Y))\n"
    "1500 5 10 20 15\n"
    "##END=\n";

struct ConversionEndToEnd : ::testing::Test {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;

  void SetUp() override {
    t.pg.buildstamp = "";
    sp.ikeep = 1;
    sp.dointegral = kFalse;
    sp.savecompound = kFalse;
  }

  void setform(Form f) {
    sp.form = f == Form::xyy  ? OutputForm::XYY
              : f == Form::xy ? OutputForm::XY
                              : OutputForm::DifDup;
  }

  void input(const std::string& text) {
    sp.infile = t.dir.write("in.jdx", crlfs(text));
    sp.outfile = t.dir.file("new/in.jdx");
  }

  std::string run(double minx, double maxx) {
    EXPECT_TRUE(convertfile(t.pg, false, minx, maxx));
    EXPECT_EQ(sp.tempfile, t.pg.folders.temp + "/~in.jdx");
    return testing::readfile(sp.tempfile);
  }

  // The version line and the comment block; extra holds the kind's own lines.
  std::string comments(const std::string& version, const std::string& description,
                       const std::string& extra) {
    return "##JCAMPDX= " + version + " $$ TARNBECK version 1.0a9 10/3/02\n$$ " + sp.outfile +
           "\n$$ created by TARNBECK 2002-10-03 12:00:00\n$$ original file " + sp.infile + " was " +
           description + "\n$$ all y-values are relative\n" + extra;
  }

  // The header of the small NMR tables up to the records that depend on the
  // points kept.
  std::string tableheader(const std::string& extra) {
    return "##TITLE= t\n" + comments("4.24", " NMR SPECTRUM ARBITRARY UNITS", extra) +
           "##OWNER= \n"
           "##ORIGIN= \n"
           "##DATA TYPE= NMR SPECTRUM\n"
           "##.OBSERVE FREQUENCY= 100\n"
           "$$ the following records were modified by TARNBECK:\n"
           "##XUNITS= HZ\n"
           "##YUNITS= ARBITRARY UNITS\n";
  }
};

// ---------------------------------------------------------------------------
// NMR integral: the three forms, fixed or not, in the spectrum's own block or
// as a compound file.

TEST_F(ConversionEndToEnd, NmrIntegralInEveryFormAndLayout) {
  sp.dointegral = kTrue;
  // Spectrum 10 20 30 40 50 40 30 20: maxy 50, YFACTOR 10/50, cut-off 0.05,
  // sum 240. The abscissas decrease, so the curve is (0.3 + 0.5 f) * 50 with
  // f the running sum over 240: 16.04 18.125 21.25 25.42 30.625 34.79 37.92 40.
  // Full height 10 / 0.2 = 50, in SQZ E0.
  struct FormData {
    Form form;
    std::string records, spectrum, integral, frameoff, frameon, fullheight;
  } forms[] = {
      {Form::difdup, "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n##XYDATA= (X++(Y..Y))\n",
       "1000A0J0Vj0U\n", "1000A6KLMOMLK\n", "300@@\n1000@@\n", "300@E0\n1000E0%\n1000E0@\n",
       "1000E0%Y\n"},
      {Form::xyy, "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n##XYDATA= (X++(Y..Y))\n",
       "1000 10 20 30 40\n600 50 40 30 20\n",
       "1000 16.0416666666667 18.125 21.25 25.4166666666667\n"
       "600 30.625 34.7916666666667 37.9166666666667 40\n",
       "300 0\n1000 0\n", "300 0\n1000 0\n1000 50\n300 50\n1000 50\n1000 0\n", "1000 50\n300 50\n"},
      {Form::xy, "##XFACTOR= 1\n##YFACTOR= 1\n##FIRSTY= 2\n##XYPOINTS= (XY..XY)\n",
       "1000,2\n900,4\n800,6\n700,8\n600,10\n500,8\n400,6\n300,4\n",
       "1000,3.20833333333333\n900,3.625\n800,4.25\n700,5.08333333333333\n600,6.125\n"
       "500,6.95833333333333\n400,7.58333333333333\n300,8\n",
       "300,0\n1000,0\n", "300,0\n1000,0\n1000,10\n300,10\n1000,10\n1000,0\n", "1000,10\n300,10\n"},
  };
  for (const auto& f : forms) {
    for (bool fix : {false, true}) {
      for (bool compound : {false, true}) {
        SCOPED_TRACE(std::string(formname(f.form)) + (fix ? ", fixed" : ", not fixed") +
                     (compound ? ", compound" : ", one block"));
        setform(f.form);
        sp.fixintegral = asflag(fix);
        sp.savecompound = asflag(compound);
        input(kNmr);
        std::string extra =
            "$$ integrals are approximations only (values less than 0.05 were ignored)\n";
        if (!compound) {
          extra +=
              "$$ the presence of integrals violates JCAMP-DX protocol. \n"
              "$$ this is not a compound file and therefore may not be properly read by some "
              "software. \n";
        }
        const std::string header = "##TITLE= test nmr\n" +
                                   comments("4.24", " NMR SPECTRUM ARBITRARY UNITS", extra) +
                                   "##OWNER= me\n"
                                   "##ORIGIN= lab\n"
                                   "##DATA TYPE= NMR SPECTRUM\n"
                                   "##.OBSERVE FREQUENCY= 100\n"
                                   "##.OBSERVE NUCLEUS= ^1H\n"
                                   "$$ the following records were modified by TARNBECK:\n"
                                   "##XUNITS= HZ\n"
                                   "##YUNITS= ARBITRARY UNITS\n"
                                   "##NPOINTS= 8\n"
                                   "##FIRSTX=1000\n"
                                   "##LASTX=300\n"
                                   "##DELTAX= -100\n"
                                   "##MINX= 300 $$ (3.00 ppm)\n"
                                   "##MAXX= 1000 $$ (10.00 ppm)\n"
                                   "##MINY= 0\n"
                                   "##MAXY= 10\n" +
                                   f.records;
        // The plain forms write their lines with their own line ends, so a
        // piece that starts with one leaves an empty line.
        const std::string gap = f.form == Form::difdup ? "" : "\n";
        std::string expected;
        if (!compound) {
          expected = header + f.spectrum + gap +
                     "$$ TARNBECK INTEGRAL FOLLOWS\n"
                     "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\n"
                     "$$ (use the compound file option if this is desired.)\n" +
                     (fix ? f.frameon : f.frameoff) + f.integral + gap + "##END=\n";
        } else {
          expected = "##TITLE= from " + sp.infile +
                     "\n"
                     "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02\n"
                     "##DATA TYPE= LINK\n"
                     "##BLOCKS= " +
                     (fix ? "3" : "2") +
                     "\n"
                     "##OWNER= me\n"
                     "##ORIGIN= lab\n"
                     "\n" +
                     header + f.spectrum + gap + "##END= $$end of this block\n";
          if (fix) expected += header + f.fullheight + "##END= $$end of this block\n";
          expected += header + f.integral + gap + "##END=\n##END= $$end of compound file\n";
        }
        EXPECT_EQ(run(3, 10), crlfs(expected));
        EXPECT_EQ(sp.integrating, kFalse);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// IR: each kind of input with each wish. The keep choice never thins IR.

TEST_F(ConversionEndToEnd, IrInEveryDirection) {
  // The same spectra with a raw ordinate that is not a whole number.
  std::string transfractions = kIrTransmittance;
  transfractions.replace(transfractions.find("4000 100 50 "), 12, "4000 100 50.5 ");
  std::string absfractions = kIrAbsorbance;
  absfractions.replace(absfractions.find("4000 0 50 "), 10, "4000 0 50.5 ");
  struct Row {
    std::string input;
    IrForm wish;
    std::string description, yunits, maxy, yfactor, firsty, data;
  } rows[] = {
      // Transmittance to absorbance: -ln(y / 100) * 1000.
      {kIrTransmittance, IrForm::Absorbance, " INFRARED SPECTRUM TRANSMITTANCE",
       "ABSORBANCE $$ by TARNBECK", "1", "0.0001", "0", "4000@O93J610K302m605J386\n"},
      // Transmittance kept, scaled so that the largest is 100.
      {kIrTransmittance, IrForm::AsFile, " INFRARED SPECTRUM TRANSMITTANCE", "TRANSMITTANCE", "100",
       "1", "100", "4000A00n0m0rR9p5\n"},
      {kIrTransmittance, IrForm::Transmittance, " INFRARED SPECTRUM TRANSMITTANCE", "TRANSMITTANCE",
       "100", "1", "100", "4000A00n0m0rR9p5\n"},
      // Absorbance to transmittance: e^(-y / 400) * 10000.
      {kIrAbsorbance, IrForm::Transmittance, " INFRARED SPECTRUM ABSORBANCE",
       "TRANSMITTANCE $$ by TARNBECK", "1", "0.0001", "1", "4000A0000j175j037j723k386M109\n"},
      // Absorbance kept, scaled so that the largest is 1.
      {kIrAbsorbance, IrForm::AsFile, " INFRARED SPECTRUM ABSORBANCE", "ABSORBANCE", "1", "0.0025",
       "0", "4000@N0TJ00K00l00\n"},
      {kIrAbsorbance, IrForm::Absorbance, " INFRARED SPECTRUM ABSORBANCE", "ABSORBANCE", "1",
       "0.0025", "0", "4000@N0TJ00K00l00\n"},
      // Written as they are, fractions of the raw unit are kept by a unit
      // 10000 times smaller: 100 50.5 10 1 100 25 become 1000000 505000 ...
      {transfractions, IrForm::AsFile, " INFRARED SPECTRUM TRANSMITTANCE", "TRANSMITTANCE", "100",
       "0.0001", "100", "4000A000000m95000m05000r0000R90000p50000\n"},
      {absfractions, IrForm::AsFile, " INFRARED SPECTRUM ABSORBANCE", "ABSORBANCE", "1", "2.5E-07",
       "0", "4000@N05000M95000J000000K000000l000000\n"},
      // Converted, they are on the fixed scale already: -ln(0.505) * 1000 is
      // 683, e^(-50.5 / 400) * 10000 is 8814.
      {transfractions, IrForm::Absorbance, " INFRARED SPECTRUM TRANSMITTANCE",
       "ABSORBANCE $$ by TARNBECK", "1", "0.0001", "0", "4000@O83J620K302m605J386\n"},
      {absfractions, IrForm::Transmittance, " INFRARED SPECTRUM ABSORBANCE",
       "TRANSMITTANCE $$ by TARNBECK", "1", "0.0001", "1", "4000A0000j186j026j723k386M109\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description + " wished " + std::to_string(static_cast<int>(row.wish)));
    setform(Form::difdup);
    sp.ikeep = 3;
    sp.transwish = row.wish;
    input(row.input);
    const std::string expected =
        "##TITLE= ir\n" +
        comments("4.24", row.description,
                 "$$ absorbances and transmittances have been scaled for educational purposes\n") +
        "##OWNER= \n"
        "##ORIGIN= \n"
        "##DATA TYPE= INFRARED SPECTRUM\n"
        "$$ the following records were modified by TARNBECK:\n"
        "##XUNITS= 1/CM\n"
        "##YUNITS= " +
        row.yunits +
        "\n"
        "##NPOINTS= 6\n"
        "##FIRSTX=4000\n"
        "##LASTX=3995\n"
        "##DELTAX= -1\n"
        "##MINX= 3995\n"
        "##MAXX= 4000\n"
        "##MINY= 0\n"
        "##MAXY= " +
        row.maxy + "\n##XFACTOR= 1\n##YFACTOR= " + row.yfactor + "\n##FIRSTY= " + row.firsty +
        "\n##XYDATA= (X++(Y..Y))\n" + row.data + "##END=\n";
    EXPECT_EQ(run(3995, 4000), crlfs(expected));
  }
}

// ---------------------------------------------------------------------------
// NMR ordinates are written in the raw unit of the input (the largest one
// read back as 10). Where some kept raw ordinate is not a whole number, DIFDUP
// writes them on a unit 10000 times smaller, and FIRSTY, the integral and its
// frame follow YFACTOR; the plain forms and whole-number input are unchanged.

TEST_F(ConversionEndToEnd, NmrFractionsOfTheRawUnit) {
  // Four points from 1000 Hz down to 700 Hz; with keep 1 in 2 those at 1000
  // and 800 Hz.
  const auto table = [](const std::string& values) {
    return std::string(kNmrHead) +
           "##FIRSTX= 1000\n##LASTX= 700\n##DELTAX= -100\n##NPOINTS= 4\n"
           "##XYDATA= (X++(Y..Y))\n1000 " +
           values + "\n##END=\n";
  };
  const std::string all =
      "##NPOINTS= 4\n##FIRSTX=1000\n##LASTX=700\n##DELTAX= -100\n"
      "##MINX= 700 $$ (7.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n";
  const std::string half =
      "##NPOINTS= 2\n##FIRSTX=1000\n##LASTX=800\n##DELTAX= -200\n"
      "##MINX= 700 $$ (7.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n";
  const std::string keep2 = "$$ only 1 in 2 points were used\n";
  struct Row {
    const char* name;
    std::string values;
    std::int16_t ikeep;
    Form form;
    std::string extra;  // the kind's own comment lines
    std::string rest;   // the records that depend on the points, and the table
  } rows[] = {
      // maxy 1: YFACTOR 10 / 1 / 10000; the ordinates are written as 2500
      // 5000 10000 7500, where the raw unit would have given 0 0 1 1.
      {"fractions, DIFDUP", "0.25 0.5 1 0.75", 1, Form::difdup, "",
       all + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 0.001\n##FIRSTY= 2.5\n"
             "##XYDATA= (X++(Y..Y))\n1000B500K500N000k500\n##END=\n"},
      {"fractions, real X Y Y", "0.25 0.5 1 0.75", 1, Form::xyy, "",
       all + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 10\n##FIRSTY= 2.5\n"
             "##XYDATA= (X++(Y..Y))\n1000 0.25 0.5 1 0.75\n\n##END=\n"},
      {"fractions, real X,Y", "0.25 0.5 1 0.75", 1, Form::xy, "",
       all + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 1\n##FIRSTY= 2.5\n"
             "##XYPOINTS= (XY..XY)\n1000,2.5\n900,5\n800,10\n700,7.5\n\n##END=\n"},
      // After the files with fractions: the scan of each file starts afresh.
      {"whole numbers, DIFDUP", "1 2 4 3", 1, Form::difdup, "",
       all + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 2.5\n##FIRSTY= 2.5\n"
             "##XYDATA= (X++(Y..Y))\n1000AJKj\n##END=\n"},
      // Only the kept points 1 and 2 count.
      {"fractions thinned away", "1 0.5 2 0.75", 2, Form::difdup, keep2,
       half + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 5\n##FIRSTY= 5\n"
              "##XYDATA= (X++(Y..Y))\n1000AJ\n##END=\n"},
      // Kept 0.5 and 0.25: maxy 0.5, written 5000 2500.
      {"fractions kept with keep 1 in 2", "0.5 1 0.25 2", 2, Form::difdup, keep2,
       half + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 0.002\n##FIRSTY= 10\n"
              "##XYDATA= (X++(Y..Y))\n1000E000k500\n##END=\n"},
      // A span of 10000 raw units leaves no room: 0.25 is written 0 and
      // 10000.25 as 10000 under YFACTOR 10 / 10000.25.
      {"fractions spanning 10000", "0.25 10000.25 5000 1", 1, Form::difdup, "",
       all + "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 0.000999975000624984\n"
             "##FIRSTY= 0.000249993750156246\n"
             "##XYDATA= (X++(Y..Y))\n1000@J0000n000m999\n##END=\n"},
      // No relative scale without a positive ordinate: the real values are
      // the raw ones times YFACTOR 1, written on a unit of 0.0001.
      {"fractions, largest ordinate 0", "-0.5 -0.25 0 -1", 1, Form::difdup, "",
       all + "##MINY= -1\n##MAXY= 0\n##XFACTOR= 1\n##YFACTOR= 0.0001\n##FIRSTY= -0.5\n"
             "##XYDATA= (X++(Y..Y))\n1000e000K500Tj0000\n##END=\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    setform(row.form);
    sp.ikeep = row.ikeep;
    input(table(row.values));
    EXPECT_EQ(run(7, 10), crlfs(tableheader(row.extra) + row.rest));
  }

  // Both passes of an integral use the smaller unit. Sum 2.5, curve
  // (0.3 + 0.5 f) * 1 = 0.35 0.45 0.65 0.8, written 3500 4500 6500 8000; the
  // full height 10 / 0.001 is 10000 (A0000).
  SCOPED_TRACE("fractions, DIFDUP, fixed integral");
  setform(Form::difdup);
  sp.ikeep = 1;
  sp.dointegral = kTrue;
  sp.fixintegral = kTrue;
  input(table("0.25 0.5 1 0.75"));
  EXPECT_EQ(
      run(7, 10),
      crlfs(tableheader("$$ integrals are approximations only (values less than 0.001 were "
                        "ignored)\n"
                        "$$ the presence of integrals violates JCAMP-DX protocol. \n"
                        "$$ this is not a compound file and therefore may not be properly read by "
                        "some software. \n") +
            all +
            "##MINY= 0\n##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= 0.001\n##FIRSTY= 2.5\n"
            "##XYDATA= (X++(Y..Y))\n1000B500K500N000k500\n"
            "$$ TARNBECK INTEGRAL FOLLOWS\n"
            "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\n"
            "$$ (use the compound file option if this is desired.)\n"
            "700@A0000\n1000A0000%\n1000A0000@\n"
            "1000C500J000K000J500\n##END=\n"));
}

// ---------------------------------------------------------------------------
// A spectrum that is neither NMR nor IR: DIFDUP keeps four more decimals by
// writing the ordinates times 10000; the plain forms write them as read.

TEST_F(ConversionEndToEnd, OtherSpectrumScaledUpOnlyInDifdup) {
  struct Row {
    Form form;
    std::string dataclass, factors, table;
  } rows[] = {
      {Form::difdup, "XYDATA", "##XFACTOR= 1\n##YFACTOR= 5E-05\n",
       "##XYDATA= (X++(Y..Y))\n200A000K4000J7500j2500\n##END=\n"},
      {Form::xyy, "XYDATA", "##XFACTOR= 1\n##YFACTOR= 0.5\n",
       "##XYDATA= (X++(Y..Y))\n200 0.1 2.5 4.25\n203 3\n\n##END=\n"},
      {Form::xy, "XYPOINTS", "##XFACTOR= 1\n##YFACTOR= 1\n",
       "##XYPOINTS= (XY..XY)\n200,0.05\n201,1.25\n202,2.125\n203,1.5\n\n##END=\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(formname(row.form));
    setform(row.form);
    sp.ikeep = 2;  // thinning is for NMR only
    input(kUv);
    const std::string expected = "##TITLE= uv\n" +
                                 comments("4.24", " UV/VIS SPECTRUM ABSORBANCE", "") +
                                 "##OWNER= \n"
                                 "##ORIGIN= \n"
                                 "##DATA TYPE= UV/VIS SPECTRUM\n"
                                 "$$ the following records were modified by TARNBECK:\n"
                                 "##DATA CLASS= " +
                                 row.dataclass +
                                 "\n"
                                 "##XUNITS= NANOMETERS\n"
                                 "##YUNITS= ABSORBANCE\n"
                                 "##NPOINTS= 4\n"
                                 "##FIRSTX=200\n"
                                 "##LASTX=203\n"
                                 "##DELTAX= 1\n"
                                 "##MINX= 200\n"
                                 "##MAXX= 203\n"
                                 "##MINY= 0.05\n"
                                 "##MAXY= 2.125\n" +
                                 row.factors + "##FIRSTY= 0.05\n" + row.table;
    EXPECT_EQ(run(200, 203), crlfs(expected));
  }

  // Ordinates that span 10000 or more keep their precision as integers: no
  // scale-up.
  SCOPED_TRACE("DIFDUP, ordinates spanning 10000");
  setform(Form::difdup);
  std::string wide = kUv;
  const std::string table = "200 0.1 2.5 4.25\n203 3\n";
  wide.replace(wide.find(table), table.size(), "200 0 10000 5\n203 3\n");
  input(wide);
  EXPECT_EQ(run(200, 203),
            crlfs("##TITLE= uv\n" + comments("4.24", " UV/VIS SPECTRUM ABSORBANCE", "") +
                  "##OWNER= \n"
                  "##ORIGIN= \n"
                  "##DATA TYPE= UV/VIS SPECTRUM\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "##DATA CLASS= XYDATA\n"
                  "##XUNITS= NANOMETERS\n"
                  "##YUNITS= ABSORBANCE\n"
                  "##NPOINTS= 4\n"
                  "##FIRSTX=200\n"
                  "##LASTX=203\n"
                  "##DELTAX= 1\n"
                  "##MINX= 200\n"
                  "##MAXX= 203\n"
                  "##MINY= 0\n"
                  "##MAXY= 5000\n"
                  "##XFACTOR= 1\n"
                  "##YFACTOR= 0.5\n"
                  "##FIRSTY= 0\n"
                  "##XYDATA= (X++(Y..Y))\n"
                  "200@J0000r995k\n"
                  "##END=\n"));
}

// A negative XFACTOR: the range in raw units comes out reversed and is put
// the right way round, so every point is kept.
TEST_F(ConversionEndToEnd, NegativeXFactor) {
  setform(Form::difdup);
  input(
      "##TITLE= uv\n"
      "##JCAMP-DX= 4.24\n"
      "##DATA TYPE= UV/VIS SPECTRUM\n"
      "##XUNITS= NANOMETERS\n"
      "##YUNITS= ABSORBANCE\n"
      "##XFACTOR= -1\n"
      "##YFACTOR= 1\n"
      "##FIRSTX= -200\n"
      "##LASTX= -203\n"
      "##DELTAX= -1\n"
      "##NPOINTS= 4\n"
      "##XYDATA= (X++(Y..Y))\n"
      "200 1 2 3 4\n"
      "##END=\n");
  EXPECT_EQ(run(-203, -200),
            crlfs("##TITLE= uv\n" + comments("4.24", " UV/VIS SPECTRUM ABSORBANCE", "") +
                  "##OWNER= \n"
                  "##ORIGIN= \n"
                  "##DATA TYPE= UV/VIS SPECTRUM\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "##XUNITS= NANOMETERS\n"
                  "##YUNITS= ABSORBANCE\n"
                  "##NPOINTS= 4\n"
                  "##FIRSTX=-200\n"
                  "##LASTX=-203\n"
                  "##DELTAX= -1\n"
                  "##MINX= -203\n"
                  "##MAXX= -200\n"
                  "##MINY= 1\n"
                  "##MAXY= 4\n"
                  "##XFACTOR= -1\n"
                  "##YFACTOR= 0.0001\n"
                  "##FIRSTY= 1\n"
                  "##XYDATA= (X++(Y..Y))\n"
                  "200A0000J0000U\n"
                  "##END=\n"));
}

// ---------------------------------------------------------------------------
// NTUPLES: the chosen page is converted; a page before it is skipped by
// moving to the chosen page's first line, a page after it is not read, and
// every NTUPLES record and page record is left out.

TEST_F(ConversionEndToEnd, NtuplesPages) {
  struct Row {
    const char* sym;
    std::int16_t col;
    std::string yfactor, data;
  } rows[] = {
      // Real page 1 2 3 4, ended by the next page record: maxy 4.
      {"R", 0, "2.5", "400AJU\n"},
      // Imaginary page 2 4 8 6, reached by skipping the real one: maxy 8.
      {"I", 1, "1.25", "400BKMk\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sym);
    setform(Form::difdup);
    sp.ntuplesym = row.sym;
    sp.ntuplecol = row.col;
    input(kNtuples);
    const std::string expected = "##TITLE= nt\n" +
                                 comments("5.00", " NMR SPECTRUM ARBITRARY UNITS", "") +
                                 "##OWNER= \n"
                                 "##ORIGIN= \n"
                                 "##DATA TYPE= NMR SPECTRUM\n"
                                 "##.OBSERVE FREQUENCY= 100\n"
                                 "$$ the following records were modified by TARNBECK:\n"
                                 "##DATA CLASS= XYDATA\n"
                                 "##XUNITS= HZ\n"
                                 "##YUNITS= ARBITRARY UNITS\n"
                                 "##NPOINTS= 4\n"
                                 "##FIRSTX=400\n"
                                 "##LASTX=100\n"
                                 "##DELTAX= -100\n"
                                 "##MINX= 100 $$ (1.00 ppm)\n"
                                 "##MAXX= 400 $$ (4.00 ppm)\n"
                                 "##MINY= 0\n"
                                 "##MAXY= 10\n"
                                 "##XFACTOR= 1\n"
                                 "##YFACTOR= " +
                                 row.yfactor +
                                 "\n"
                                 "##FIRSTY= 2.5\n"
                                 "##XYDATA= (X++(Y..Y))\n" +
                                 row.data + "##END=\n";
    EXPECT_EQ(run(1, 4), crlfs(expected));
  }
}

// ---------------------------------------------------------------------------
// Blocks of a compound input, after a header pass that learned the block
// table: copying starts at the block's title and ends with its table.

TEST_F(ConversionEndToEnd, BlocksOfACompoundInput) {
  setform(Form::xy);
  input(kLink);
  ASSERT_TRUE(readspectrum(t.pg, sp.infile, 0, Pass::Header));
  ASSERT_EQ(sp.nblocks, 2);
  sp.iblock = 2;
  const std::string expected = "##TITLE= second block\n" +
                               comments("5.01", " UV/VIS SPECTRUM ABSORBANCE", "") +
                               "##OWNER= \n"
                               "##ORIGIN= \n"
                               "##DATA TYPE= UV/VIS SPECTRUM\n"
                               "$$ the following records were modified by TARNBECK:\n"
                               "##XUNITS= NANOMETERS\n"
                               "##YUNITS= ABSORBANCE\n"
                               "##NPOINTS= 4\n"
                               "##FIRSTX=200\n"
                               "##LASTX=230\n"
                               "##DELTAX= 10\n"
                               "##MINX= 200\n"
                               "##MAXX= 230\n"
                               "##MINY= 1\n"
                               "##MAXY= 5\n"
                               "##XFACTOR= 1\n"
                               "##YFACTOR= 1\n"
                               "##FIRSTY= 3\n"
                               "##XYPOINTS= (XY..XY)\n"
                               "200,3\n"
                               "210,5\n"
                               "220,1\n"
                               "230,2\n"
                               "\n"
                               "##END=\n";
  EXPECT_EQ(run(200, 230), crlfs(expected));
  EXPECT_EQ(sp.nblocks, 2);

  // The first block ends with its own table; the second is not copied.
  setform(Form::difdup);
  sp.transwish = IrForm::AsFile;
  sp.iblock = 1;
  EXPECT_EQ(run(999, 1000),
            crlfs("##TITLE= first block\n" +
                  comments("5.01", " INFRARED SPECTRUM ABSORBANCE",
                           "$$ absorbances and transmittances have been scaled for educational "
                           "purposes\n") +
                  "##OWNER= \n"
                  "##ORIGIN= \n"
                  "##DATA TYPE= INFRARED SPECTRUM\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "##XUNITS= 1/CM\n"
                  "##YUNITS= ABSORBANCE\n"
                  "##NPOINTS= 2\n"
                  "##FIRSTX=1000\n"
                  "##LASTX=999\n"
                  "##DELTAX= -1\n"
                  "##MINX= 999\n"
                  "##MAXX= 1000\n"
                  "##MINY= 0\n"
                  "##MAXY= 1\n"
                  "##XFACTOR= 1\n"
                  "##YFACTOR= 0.5\n"
                  "##FIRSTY= 0.5\n"
                  "##XYDATA= (X++(Y..Y))\n"
                  "1000AJ\n"
                  "##END=\n"));
}

// ---------------------------------------------------------------------------
// Bruker: the offset moves FIRSTX, LASTX and every abscissa, the note says by
// how much, and the Bruker block is left out of the file, though not out of
// the header that the later blocks of a compound file repeat.

TEST_F(ConversionEndToEnd, BrukerOffsetAndBlock) {
  setform(Form::difdup);
  struct Case {
    const char* name;
    bool compound, fix;
  } cases[] = {{"plain", false, false},
               {"compound with integral", true, false},
               {"compound with fixed integral", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sp.dointegral = asflag(c.compound);
    sp.savecompound = asflag(c.compound);
    sp.fixintegral = asflag(c.fix);
    input(kBruker);
    auto header = [&](const std::string& brukerlines) {
      return "##TITLE= bruker\n" +
             comments("5.0", " NMR SPECTRUM ARBITRARY UNITS",
                      c.compound ? "$$ integrals are approximations only (values less than 0.02 "
                                   "were ignored)\n"
                                 : "") +
             "##OWNER= nobody\n"
             "##ORIGIN= Bruker\n"
             "##DATA TYPE= NMR SPECTRUM\n"
             "##.OBSERVE FREQUENCY= 100\n" +
             brukerlines +
             "$$ the following records were modified by TARNBECK:\n"
             "$$ Correcting x-axis for Bruker offset of 300 Hz\n"
             "##XUNITS= HZ\n"
             "##YUNITS= ARBITRARY UNITS\n"
             "##NPOINTS= 4\n"
             "##FIRSTX=1200\n"
             "##LASTX=600\n"
             "##DELTAX= -200\n"
             "##MINX= 600 $$ (6.00 ppm)\n"
             "##MAXX= 1200 $$ (12.00 ppm)\n"
             "##MINY= 0\n"
             "##MAXY= 10\n"
             "##XFACTOR= 1\n"
             "##YFACTOR= 0.5\n"
             "##FIRSTY= 2.5\n"
             "##XYDATA= (X++(Y..Y))\n";
    };
    // Spectrum 5 10 20 15 at 1200 1000 800 600 Hz; integral (0.3 + 0.5 f) * 20
    // with f = 5/50, 15/50, 35/50, 1: 7 9 13 16; full height 10 / 0.5 = 20
    // (B0) for four points.
    const std::string copied = header("##$OFFSET= 12\n##$SW= 7\n");
    std::string expected;
    if (!c.compound) {
      expected = header("") + "1200ENJ0n\n##END=\n";
    } else {
      expected = "##TITLE= from " + sp.infile +
                 "\n"
                 "##JCAMPDX= 5.0 $$ TARNBECK version 1.0a9 10/3/02\n"
                 "##DATA TYPE= LINK\n"
                 "##BLOCKS= " +
                 (c.fix ? "3" : "2") +
                 "\n"
                 "##OWNER= nobody\n"
                 "##ORIGIN= Bruker\n"
                 "\n" +
                 header("") + "1200ENJ0n\n##END= $$end of this block\n";
      if (c.fix) expected += copied + "1200B0%U\n##END= $$end of this block\n";
      expected += copied + "1200GKML\n##END=\n##END= $$end of compound file\n";
    }
    EXPECT_EQ(run(6, 12), crlfs(expected));
  }
}

// A shift reference before ##$OFFSET= means the abscissas are referenced
// already: no Bruker correction and no note, but the Bruker block still
// stays out. (The reference agrees with FIRSTX: point 1 at 15 ppm.)
TEST_F(ConversionEndToEnd, BrukerWithShiftReference) {
  setform(Form::difdup);
  std::string text = kBruker;
  text.insert(text.find("$$ Bruker specific"), "##.SHIFT REFERENCE= INTERNAL, TMS, 1, 15.0\n");
  input(text);
  EXPECT_EQ(run(9, 15),
            crlfs("##TITLE= bruker\n" + comments("5.0", " NMR SPECTRUM ARBITRARY UNITS", "") +
                  "##OWNER= nobody\n"
                  "##ORIGIN= Bruker\n"
                  "##DATA TYPE= NMR SPECTRUM\n"
                  "##.OBSERVE FREQUENCY= 100\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "##XUNITS= HZ\n"
                  "##YUNITS= ARBITRARY UNITS\n"
                  "##NPOINTS= 4\n"
                  "##FIRSTX=1500\n"
                  "##LASTX=900\n"
                  "##DELTAX= -200\n"
                  "##MINX= 900 $$ (9.00 ppm)\n"
                  "##MAXX= 1500 $$ (15.00 ppm)\n"
                  "##MINY= 0\n"
                  "##MAXY= 10\n"
                  "##XFACTOR= 1\n"
                  "##YFACTOR= 0.5\n"
                  "##FIRSTY= 2.5\n"
                  "##XYDATA= (X++(Y..Y))\n"
                  "1500ENJ0n\n"
                  "##END=\n"));
}

// A shift reference that puts point 1 at 12 ppm where FIRSTX says 15: the
// axis moves by 300 Hz, as the Bruker offset of 12 ppm would move it, and the
// note says so among the modified records.
TEST_F(ConversionEndToEnd, ShiftReferenceThatDisagreesMovesTheAxis) {
  setform(Form::difdup);
  std::string text = kBruker;
  text.insert(text.find("$$ Bruker specific"), "##.SHIFT REFERENCE= INTERNAL, TMS, 1, 12\n");
  input(text);
  EXPECT_EQ(run(6, 12),
            crlfs("##TITLE= bruker\n" + comments("5.0", " NMR SPECTRUM ARBITRARY UNITS", "") +
                  "##OWNER= nobody\n"
                  "##ORIGIN= Bruker\n"
                  "##DATA TYPE= NMR SPECTRUM\n"
                  "##.OBSERVE FREQUENCY= 100\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "$$ Correcting x-axis to the shift reference of 12 ppm at point 1 by 300 Hz\n"
                  "##XUNITS= HZ\n"
                  "##YUNITS= ARBITRARY UNITS\n"
                  "##NPOINTS= 4\n"
                  "##FIRSTX=1200\n"
                  "##LASTX=600\n"
                  "##DELTAX= -200\n"
                  "##MINX= 600 $$ (6.00 ppm)\n"
                  "##MAXX= 1200 $$ (12.00 ppm)\n"
                  "##MINY= 0\n"
                  "##MAXY= 10\n"
                  "##XFACTOR= 1\n"
                  "##YFACTOR= 0.5\n"
                  "##FIRSTY= 2.5\n"
                  "##XYDATA= (X++(Y..Y))\n"
                  "1200ENJ0n\n"
                  "##END=\n"));
}

// ---------------------------------------------------------------------------
// Where the data to convert begin and end: a narrow range, thinning across
// lines, a file that ends inside its table, a last line that ends on a DIF
// value, and a range without any point.

TEST_F(ConversionEndToEnd, TableBoundaries) {
  // All thirteen points: maxy 13.
  const std::string allrecords =
      "##NPOINTS= 13\n##FIRSTX=1000\n##LASTX=-200\n##DELTAX= -100\n"
      "##MINX= -200 $$ (-2.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
      "##XFACTOR= 1\n##YFACTOR= 0.769230769230769\n##FIRSTY= 0.769230769230769\n";
  // Points 1, 4, 7, 10, 13 (every third from the first): maxy 13.
  const std::string thirdrecords =
      "##NPOINTS= 5\n##FIRSTX=1000\n##LASTX=-200\n##DELTAX= -300\n"
      "##MINX= -200 $$ (-2.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
      "##XFACTOR= 1\n##YFACTOR= 0.769230769230769\n##FIRSTY= 0.769230769230769\n";
  const std::string third = "$$ only 1 in 3 points were used\n";
  const std::string lines = std::string(kNmrHead) + kLinesTable;
  struct Row {
    const char* name;
    std::string input;
    double minx, maxx;
    std::int16_t ikeep;
    Form form;
    std::string extra;  // the kind's own comment lines
    std::string rest;   // the records that depend on the points, and the table
  } rows[] = {
      // 2 to 5 ppm holds 500 400 300 of the second line and 200 of the third;
      // the first line lies before the data, the fourth ends them.
      {"narrow range", lines + "##END=\n", 2, 5, 1, Form::xyy, "",
       "##NPOINTS= 4\n##FIRSTX=500\n##LASTX=200\n##DELTAX= -100\n"
       "##MINX= 200 $$ (2.00 ppm)\n##MAXX= 500 $$ (5.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 1.11111111111111\n##FIRSTY= 6.66666666666667\n"
       "##XYDATA= (X++(Y..Y))\n500 6 7 8\n200 9\n\n##END=\n"},
      {"keep 1 in 3, DIFDUP", lines + "##END=\n", -2, 10, 3, Form::difdup, third,
       thirdrecords + "##XYDATA= (X++(Y..Y))\n1000ALV\n##END=\n"},
      // Each line starts with its first kept point.
      {"keep 1 in 3, real X Y Y", lines + "##END=\n", -2, 10, 3, Form::xyy, third,
       thirdrecords + "##XYDATA= (X++(Y..Y))\n1000 1 4\n400 7\n100 10\n-200 13\n\n##END=\n"},
      // The last line of the file is a data line: its points are written.
      {"no end record, DIFDUP", lines, -2, 10, 1, Form::difdup, "",
       allrecords + "##XYDATA= (X++(Y..Y))\n1000AJS2\n##END=\n"},
      {"no end record, real X Y Y", lines, -2, 10, 1, Form::xyy, "",
       allrecords + "##XYDATA= (X++(Y..Y))\n1000 1 2 3 4\n600 5 6 7 8\n200 9 10 11\n-100 12 13\n"
                    "\n##END=\n"},
      {"no end record, no line end after the last line", lines.substr(0, lines.size() - 1), -2, 10,
       1, Form::difdup, "", allrecords + "##XYDATA= (X++(Y..Y))\n1000AJS2\n##END=\n"},
      // 10 20 30 | 30 40 50: the first 30 is a check value, the last 50 a
      // point of its own.
      {"last line ends on a DIF value, DIFDUP", std::string(kNmrHead) + kDifTable, 6, 10, 1,
       Form::difdup, "",
       "##NPOINTS= 5\n##FIRSTX=1000\n##LASTX=600\n##DELTAX= -100\n"
       "##MINX= 600 $$ (6.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n"
       "##XYDATA= (X++(Y..Y))\n1000A0J0V\n##END=\n"},
      // The held point makes a line of its own.
      {"last line ends on a DIF value, real X Y Y", std::string(kNmrHead) + kDifTable, 6, 10, 1,
       Form::xyy, "",
       "##NPOINTS= 5\n##FIRSTX=1000\n##LASTX=600\n##DELTAX= -100\n"
       "##MINX= 600 $$ (6.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n"
       "##XYDATA= (X++(Y..Y))\n1000 10 20\n800 30 40\n600 50\n\n##END=\n"},
      // The range ends inside a compressed table: the third line holds no
      // point in range and ends the data, and, being a data line, makes the
      // second line's last ordinate (50 at 600 Hz) a check value.
      {"range ends inside a compressed table",
       std::string(kNmrHead) + "##FIRSTX= 1000\n##LASTX= 400\n"
                               "##DELTAX= -100\n##NPOINTS= 7\n"
                               "##XYDATA= (X++(Y..Y))\n"
                               "1000A0J0J0\n800C0J0J0\n600E0J0J0\n"
                               "##END=\n",
       6.5, 10, 1, Form::difdup, "",
       "##NPOINTS= 4\n##FIRSTX=1000\n##LASTX=700\n##DELTAX= -100\n"
       "##MINX= 650 $$ (6.50 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 0.25\n##FIRSTY= 2.5\n"
       "##XYDATA= (X++(Y..Y))\n1000A0J0U\n##END=\n"},
      // Nothing between 20 and 30 ppm: the records describe no point (the
      // sentinels of an empty scan: first point 1E-99, maxy -1E9) and the
      // table is empty.
      {"range without a point", lines + "##END=\n", 20, 30, 1, Form::difdup, "",
       "##NPOINTS= 0\n##FIRSTX=1E-99\n##LASTX=1E-99\n##DELTAX= -100\n"
       "##MINX= 2000 $$ (20.00 ppm)\n##MAXX= 3000 $$ (30.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= -1E-08\n"
       "##XYDATA= (X++(Y..Y))\n\n##END=\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    setform(row.form);
    sp.ikeep = row.ikeep;
    input(row.input);
    EXPECT_EQ(run(row.minx, row.maxx), crlfs(tableheader(row.extra) + row.rest));
  }
}

// The integral pass reads the same lines again: from the first line in range,
// to the same end, with the same thinning, and with the held last ordinate
// of a compressed table as its last point again.
TEST_F(ConversionEndToEnd, IntegralOverTableBoundaries) {
  sp.dointegral = kTrue;
  const std::string lines = std::string(kNmrHead) + kLinesTable + "##END=\n";
  const std::string dif = std::string(kNmrHead) + kDifTable;
  const std::string difnoend = dif.substr(0, dif.size() - std::string("##END=\n").size());
  const std::string difrecords =
      "##NPOINTS= 5\n##FIRSTX=1000\n##LASTX=600\n##DELTAX= -100\n"
      "##MINX= 600 $$ (6.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n";
  const std::string warnings =
      "$$ the presence of integrals violates JCAMP-DX protocol. \n"
      "$$ this is not a compound file and therefore may not be properly read by some "
      "software. \n";
  struct Row {
    const char* name;
    std::string input;
    double minx, maxx;
    std::int16_t ikeep;
    Form form;
    bool fix, compound;
    std::string extra;     // comment lines of the block
    std::string records;   // from NPOINTS to the data-table record
    std::string spectrum;  // the spectrum's data lines
    std::string between;   // frame lines, or the full-height block's data
    std::string integral;  // the curve's data lines
  } rows[] = {
      // 10 20 30 40 50 (the last one held): sum 150, curve (0.3 + 0.5 f) * 50
      // = 16.67 20 25 31.67 40; the held point ends both passes.
      {"held last ordinate, real X Y Y", dif, 6, 10, 1, Form::xyy, false, false,
       "$$ integrals are approximations only (values less than 0.05 were ignored)\n" + warnings,
       difrecords + "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n##XYDATA= (X++(Y..Y))\n",
       "1000 10 20\n800 30 40\n600 50\n", "600 0\n1000 0\n",
       "1000 16.6666666666667 20\n800 25 31.6666666666667\n600 40\n"},
      // 6 7 8 9 from 500 to 200 Hz: sum 30, curve (0.3 + 0.5 f) * 9 = 3.6
      // 4.65 5.85 7.2; full height 10 / (10 / 9) = 9, in SQZ I.
      {"narrow range, DIFDUP", lines, 2, 5, 1, Form::difdup, true, false,
       "$$ integrals are approximations only (values less than 0.009 were ignored)\n" + warnings,
       "##NPOINTS= 4\n##FIRSTX=500\n##LASTX=200\n##DELTAX= -100\n"
       "##MINX= 200 $$ (2.00 ppm)\n##MAXX= 500 $$ (5.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 1.11111111111111\n##FIRSTY= 6.66666666666667\n"
       "##XYDATA= (X++(Y..Y))\n",
       "500FJU\n", "200@I\n500I%\n500I@\n", "500DJU\n"},
      // 1 4 7 10 13 kept: sum 35, curve 3.9 + 6.5 f = 4.09 4.83 6.13 7.99
      // 10.4; full height 13 (A3) for five points.
      {"keep 1 in 3, compound, DIFDUP", lines, -2, 10, 3, Form::difdup, true, true,
       "$$ only 1 in 3 points were used\n"
       "$$ integrals are approximations only (values less than 0.013 were ignored)\n",
       "##NPOINTS= 5\n##FIRSTX=1000\n##LASTX=-200\n##DELTAX= -300\n"
       "##MINX= -200 $$ (-2.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 0.769230769230769\n##FIRSTY= 0.769230769230769\n"
       "##XYDATA= (X++(Y..Y))\n",
       "1000ALV\n", "1000A3%V\n", "1000DJTKT\n"},
      // Increasing abscissas: the curve (0.3 + 0.5 (1 - f)) * 50 falls from
      // 38.96 to 15 along the data, rising towards smaller abscissas.
      {"increasing abscissas, DIFDUP",
       std::string(kNmrHead) + "##FIRSTX= 300\n##LASTX= 1000\n##DELTAX= 100\n"
                               "##NPOINTS= 8\n##XYDATA= (X++(Y..Y))\n"
                               "300 10 20 30 40\n700 50 40 30 20\n##END=\n",
       3, 10, 1, Form::difdup, false, false,
       "$$ integrals are approximations only (values less than 0.05 were ignored)\n" + warnings,
       "##NPOINTS= 8\n##FIRSTX=300\n##LASTX=1000\n##DELTAX= 100\n"
       "##MINX= 300 $$ (3.00 ppm)\n##MAXX= 1000 $$ (10.00 ppm)\n##MINY= 0\n##MAXY= 10\n"
       "##XFACTOR= 1\n##YFACTOR= 0.2\n##FIRSTY= 2\n##XYDATA= (X++(Y..Y))\n",
       "300A0J0Vj0U\n", "1000@@\n300@@\n", "300C9klmomlk\n"},
      // The file ends on its last data line, whose last ordinate is held.
      {"no end record, compound, real X,Y", difnoend, 6, 10, 1, Form::xy, false, true,
       "$$ integrals are approximations only (values less than 0.05 were ignored)\n",
       difrecords + "##XFACTOR= 1\n##YFACTOR= 1\n##FIRSTY= 2\n##XYPOINTS= (XY..XY)\n",
       "1000,2\n900,4\n800,6\n700,8\n600,10\n", "",
       "1000,3.33333333333333\n900,4\n800,5\n700,6.33333333333333\n600,8\n"},
  };
  // Nothing to integrate in a range without a point: the file is a plain one
  // with an empty table, not a compound file that announces three blocks
  // and holds one.
  {
    SCOPED_TRACE("range without a point, compound");
    setform(Form::difdup);
    sp.fixintegral = kTrue;
    sp.savecompound = kTrue;
    input(lines);
    EXPECT_EQ(run(20, 30),
              crlfs(tableheader("$$ integrals are approximations only (values less than "
                                "-1000000 were ignored)\n") +
                    "##NPOINTS= 0\n##FIRSTX=1E-99\n##LASTX=1E-99\n##DELTAX= -100\n"
                    "##MINX= 2000 $$ (20.00 ppm)\n##MAXX= 3000 $$ (30.00 ppm)\n##MINY= 0\n"
                    "##MAXY= 10\n##XFACTOR= 1\n##YFACTOR= -1E-08\n"
                    "##XYDATA= (X++(Y..Y))\n\n##END=\n"));
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    setform(row.form);
    sp.ikeep = row.ikeep;
    sp.fixintegral = asflag(row.fix);
    sp.savecompound = asflag(row.compound);
    input(row.input);
    const std::string header = tableheader(row.extra) + row.records;
    const std::string gap = row.form == Form::difdup ? "" : "\n";
    std::string expected;
    if (row.compound) {
      expected = "##TITLE= from " + sp.infile +
                 "\n##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02\n##DATA TYPE= LINK\n"
                 "##BLOCKS= " +
                 (row.fix ? "3" : "2") + "\n##OWNER= \n##ORIGIN= \n\n" + header + row.spectrum +
                 gap + "##END= $$end of this block\n";
      if (row.fix) expected += header + row.between + "##END= $$end of this block\n";
      expected += header + row.integral + gap + "##END=\n##END= $$end of compound file\n";
    } else {
      expected = header + row.spectrum + gap +
                 "$$ TARNBECK INTEGRAL FOLLOWS\n"
                 "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\n"
                 "$$ (use the compound file option if this is desired.)\n" +
                 row.between + row.integral + gap + "##END=\n";
    }
    EXPECT_EQ(run(row.minx, row.maxx), crlfs(expected));
  }
}

// ppm abscissas of an NMR spectrum are written in Hz through the observe
// frequency: the raw abscissas stay, XFACTOR takes the frequency, and the
// range given in ppm applies to them unchanged.
TEST_F(ConversionEndToEnd, PpmAbscissasInTheThreeForms) {
  const char* const ppm =
      "##TITLE= ppm\n"
      "##JCAMP-DX= 4.24\n"
      "##DATA TYPE= NMR SPECTRUM\n"
      "##.OBSERVE FREQUENCY= 400\n"
      "##XUNITS= PPM\n"
      "##YUNITS= ARBITRARY UNITS\n"
      "##XFACTOR= 0.01\n"
      "##YFACTOR= 1\n"
      "##FIRSTX= 8\n"
      "##LASTX= 5\n"
      "##DELTAX= -1\n"
      "##NPOINTS= 4\n"
      "##XYDATA= (X++(Y..Y))\n"
      "800 1 1 2 4\n"
      "##END=\n";
  // Raw abscissas 800 to 500, real ones 3200 to 2000 Hz; ordinates 1 1 2 4,
  // maxy 4. The integral (sum 8) is 1.2 + 2 f = 1.45 1.7 2.2 3.2, real
  // 3 + 5 f = 3.625 4.25 5.5 8; full height 10 / 2.5 = 4.
  struct Row {
    Form form;
    std::string records, spectrum, frame, integral;
  } rows[] = {
      {Form::difdup, "##XFACTOR= 4\n##YFACTOR= 2.5\n##FIRSTY= 2.5\n##XYDATA= (X++(Y..Y))\n",
       "800A%JK\n", "500@D\n800D%\n800D@\n", "800AJ%J\n"},
      {Form::xyy, "##XFACTOR= 4\n##YFACTOR= 2.5\n##FIRSTY= 2.5\n##XYDATA= (X++(Y..Y))\n",
       "800 1 1 2 4\n", "500 0\n800 0\n800 4\n500 4\n800 4\n800 0\n", "800 1.45 1.7 2.2 3.2\n"},
      {Form::xy, "##XFACTOR= 1\n##YFACTOR= 1\n##FIRSTY= 2.5\n##XYPOINTS= (XY..XY)\n",
       "3200,2.5\n2800,2.5\n2400,5\n2000,10\n",
       "2000,0\n3200,0\n3200,10\n2000,10\n3200,10\n3200,0\n",
       "3200,3.625\n2800,4.25\n2400,5.5\n2000,8\n"},
  };
  for (const auto& row : rows) {
    for (bool integral : {false, true}) {
      SCOPED_TRACE(std::string(formname(row.form)) + (integral ? ", integral" : ""));
      setform(row.form);
      sp.dointegral = asflag(integral);
      sp.fixintegral = kTrue;
      input(ppm);
      const std::string extra =
          integral ? "$$ integrals are approximations only (values less than 0.004 were "
                     "ignored)\n"
                     "$$ the presence of integrals violates JCAMP-DX protocol. \n"
                     "$$ this is not a compound file and therefore may not be properly read by "
                     "some software. \n"
                   : "";
      const std::string gap = row.form == Form::difdup ? "" : "\n";
      std::string expected = "##TITLE= ppm\n" +
                             comments("4.24", " NMR SPECTRUM ARBITRARY UNITS", extra) +
                             "##OWNER= \n"
                             "##ORIGIN= \n"
                             "##DATA TYPE= NMR SPECTRUM\n"
                             "##.OBSERVE FREQUENCY= 400\n"
                             "$$ the following records were modified by TARNBECK:\n"
                             "$$ xunits are PPM. This will be fixed.\n"
                             "##XUNITS= HZ\n"
                             "##YUNITS= ARBITRARY UNITS\n"
                             "##NPOINTS= 4\n"
                             "##FIRSTX=3200\n"
                             "##LASTX=2000\n"
                             "##DELTAX= -400\n"
                             "##MINX= 2000 $$ (5.00 ppm)\n"
                             "##MAXX= 3200 $$ (8.00 ppm)\n"
                             "##MINY= 0\n"
                             "##MAXY= 10\n" +
                             row.records + row.spectrum;
      if (integral) {
        expected += gap +
                    "$$ TARNBECK INTEGRAL FOLLOWS\n"
                    "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\n"
                    "$$ (use the compound file option if this is desired.)\n" +
                    row.frame + row.integral;
      }
      expected += gap + "##END=\n";
      EXPECT_EQ(run(5, 8), crlfs(expected));
    }
  }
}

// Header lines: comments cut, comment-only lines gone, an indented record
// seen as a record, the records of a comment region copied as they stand,
// and without a ##JCAMP-DX= record no version line, comment block, OWNER or
// ORIGIN.
TEST_F(ConversionEndToEnd, HeaderCopyRules) {
  setform(Form::difdup);
  input(
      "##TITLE= copy rules $$ title comment\n"
      "  ##DATA TYPE= NMR SPECTRUM\n"
      "$$ only a comment\n"
      "##.OBSERVE FREQUENCY= 100\n"
      "##OWNER= dropped\n"
      "##= region opens\n"
      "##XUNITS= stays\n"
      "##YFACTOR= 7 $$ stays without its comment\n"
      "##= region closes\n"
      "##XUNITS= HZ\n"
      "##YUNITS= ARBITRARY UNITS\n"
      "##FIRSTX= 1000\n"
      "##LASTX= 700\n"
      "##DELTAX= -100\n"
      "##NPOINTS= 4\n"
      "##XYDATA= (X++(Y..Y))\n"
      "1000 1 2 3 4\n"
      "##END=\n"
      "##TITLE= not copied\n");
  EXPECT_EQ(run(7, 10), crlfs("##TITLE= copy rules\n"
                              "##DATA TYPE= NMR SPECTRUM\n"
                              "##.OBSERVE FREQUENCY= 100\n"
                              "##= region opens\n"
                              "##XUNITS= stays\n"
                              "##YFACTOR= 7\n"
                              "##= region closes\n"
                              "$$ the following records were modified by TARNBECK:\n"
                              "##XUNITS= HZ\n"
                              "##YUNITS= ARBITRARY UNITS\n"
                              "##NPOINTS= 4\n"
                              "##FIRSTX=1000\n"
                              "##LASTX=700\n"
                              "##DELTAX= -100\n"
                              "##MINX= 700 $$ (7.00 ppm)\n"
                              "##MAXX= 1000 $$ (10.00 ppm)\n"
                              "##MINY= 0\n"
                              "##MAXY= 10\n"
                              "##XFACTOR= 1\n"
                              "##YFACTOR= 2.5\n"
                              "##FIRSTY= 2.5\n"
                              "##XYDATA= (X++(Y..Y))\n"
                              "1000AJU\n"
                              "##END=\n"));
}

// Every conversion logs, when it reaches the data table, a separator, the
// comment block and the rewritten records, each as one entry.
TEST_F(ConversionEndToEnd, LogReceivesTheNewHeaderOfAFileWritten) {
  setform(Form::difdup);
  sp.logfile = t.dir.file("tarnbeck.log");
  input(kNmr);
  // A preview writes nothing beside the input, and nothing into the log.
  run(3, 10);
  EXPECT_FALSE(std::filesystem::exists(sp.logfile));
  std::filesystem::create_directory(t.dir.file("new"));
  ASSERT_TRUE(convertfile(t.pg, true, 3, 10));
  EXPECT_EQ(testing::readfile(sp.logfile),
            crlfs("\n-------------------2002-10-03 12:00:00\n\n" +
                  comments("4.24", " NMR SPECTRUM ARBITRARY UNITS", "") +
                  "\n"
                  "$$ the following records were modified by TARNBECK:\n"
                  "##XUNITS= HZ\n"
                  "##YUNITS= ARBITRARY UNITS\n"
                  "##NPOINTS= 8\n"
                  "##FIRSTX=1000\n"
                  "##LASTX=300\n"
                  "##DELTAX= -100\n"
                  "##MINX= 300 $$ (3.00 ppm)\n"
                  "##MAXX= 1000 $$ (10.00 ppm)\n"
                  "##MINY= 0\n"
                  "##MAXY= 10\n"
                  "##XFACTOR= 1\n"
                  "##YFACTOR= 0.2\n"
                  "##FIRSTY= 2\n"
                  "##XYDATA= (X++(Y..Y))\n"));
}

}  // namespace
}  // namespace tarnbeck
