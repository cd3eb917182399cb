// The spectrum record: what the converter knows about the spectrum it works
// on (its header values and what the table holds), the conversion's
// settings, its paths, the output scale and the state of a run, each a part
// of its own.
//
// Every reader pass starts by calling resetforread(), which gives the parts
// a read fills their first values, so nothing of an earlier file survives
// into the next one. Settings are set by the window or a batch command
// before a conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnbeck/options.h"  // OutputForm

namespace tarnbeck {

// A 16-bit flag: -1 true, 0 false; any non-zero value tests true.
using flag = std::int16_t;
inline constexpr flag kTrue = -1;
inline constexpr flag kFalse = 0;
inline constexpr flag asflag(bool b) {
  return b ? kTrue : kFalse;
}

// The line separator written after every output line and every note.
inline constexpr const char* crlf = "\r\n";

// The version text written into every output file and the about text.
inline constexpr const char* kVersionText = "1.0a9 10/3/02";

// The value 1e-99 marks a kept-point statistic that is not set yet.
inline constexpr double kUnset = 1e-99;

// The IR ordinates a conversion is to write, as the user chose them.
enum class IrForm : std::int16_t {
  Transmittance = -1,
  Absorbance = 0,
  AsFile = 2,  // whichever the file holds
};

// How the lines of a data table hold their points.
enum class TableLayout : std::int16_t {
  Unknown = -2,   // no data line seen yet
  Pairs = -1,     // X,Y pairs
  Ordinates = 0,  // an abscissa followed by ordinates
};

// The NTUPLES attribute records read so far, each held as "##" + label + "="
// + value + CR LF, and where a lookup found each record it was asked for.
// Every page looks up the same few records again; a lookup goes on from
// where the last one of its key stopped, so a file of many records and many
// pages is read in time proportional to its size, and gives what a search of
// the whole text would.
class NtupleRecords {
 public:
  NtupleRecords() = default;
  explicit NtupleRecords(std::string text) : text_(std::move(text)) {}

  void append(std::string_view label, std::string_view value);
  void clear();
  const std::string& text() const { return text_; }
  // The 0-based position of the first "##" + key + "=" in text(); npos none.
  std::size_t position(std::string_view key) const;

 private:
  struct Lookup {
    std::string marker;    // "##" + key + "="
    std::size_t found;     // its first position, or npos
    std::size_t searched;  // how much of the text the search has seen
  };
  std::string text_;
  mutable std::vector<Lookup> lookups_;
};

struct xypoint {
  double x = 0;  // raw x less xoffsetraw
  double y = 0;  // raw y
};

// A table of a block that looks like data but is no spectrum to convert.
enum OtherTable : std::uint32_t { NoOtherTable = 0, PeakTable = 1, PeakAssignments = 2 };

// One block of a compound file. Its texts are held once for the whole table
// (Spectrum::blocktexts) and named here by their index: a file of millions of
// blocks costs 24 bytes a block.
struct blockinfo {
  std::int64_t pos = 0;        // 1-based file position of the block's ##TITLE= line
  std::int64_t datapos = 0;    // file position of its ##XYDATA=, ##XYPOINTS= or
                               // ##DATA TABLE= line; 0 if none
  std::uint32_t datatype = 0;  // ##DATA TYPE=, cut to 100 characters: index into blocktexts
  // ##.OBSERVE NUCLEUS=, cut to 10: index into blocktexts (a block adds at
  // most one text, so thirty bits hold the index of any file).
  std::uint32_t nucleus : 30 = 0;
  // A table it holds that is not read: OtherTable::PeakTable and
  // OtherTable::PeakAssignments name it when the block is asked for.
  std::uint32_t othertable : 2 = 0;
};

// Values that persist between calls of the ordinate decoder and the DIFDUP
// line builder. Each of the two reads and writes only its own group.
struct codecstate {
  // decoder
  double lasty = 0;           // last ordinate decoded on the current line
  flag difmode = kFalse;      // a repeat adds lastdiff again
  double lastdiff = 0;        // difference of the last two ordinates
  std::int32_t dupcount = 0;  // repeats of the last ordinate still to deliver
  flag linestart = kTrue;     // no ordinate of the current line decoded yet
  // encoder
  std::array<char, 160> outline{};  // the DIFDUP line being built, outlinelen bytes
  std::uint32_t outlinelen = 0;     // (a line closes past 60; see output/encode.cpp)
  std::int32_t outcount = 0;        // ordinates in outline; 0 = no line open
  std::int64_t outlasty = 0;        // integer ordinate last added to the open line
  std::array<char, 24> outtoken{};  // last value token written, for repeat detection;
  std::uint32_t outtokenlen = 0;    // its length, the bytes after it 0
  std::int32_t outdups = 1;         // occurrences of outtoken in a row; 1 = no repeat pending
};

// The parts of the spectrum record, each with the one who fills it. Their
// fields are the record's own (sp.npoints, sp.ikeep), so that every step
// names what it reads as it always did, while a function that needs one
// part can take that part alone.

// What a read of the input finds in its header records, and the notes of
// what it corrected. Every read starts from these values (resetforread).
struct HeaderValues {
  std::string jcampdx;            // ##JCAMP-DX= value
  std::string owner;              // ##OWNER=
  std::string origin;             // ##ORIGIN=
  std::string dataclass;          // ##DATA CLASS=
  std::string datatype = "DATA";  // ##DATA TYPE=; "LINK" marks a compound input
  std::string dataform;           // ##XYDATA=/##XYPOINTS= variable list; "UNKNOWN" set by the check
  std::int32_t npoints = 0;       // ##NPOINTS= or the X column's VAR_DIM
  double firstx = 0;              // file x, less brukeroffset
  double lastx = 0;               // file x, less brukeroffset
  double deltax = 0;              // file x; recomputed after every read
  double xfactor = 1;
  double yfactor = 1;
  std::string yunits;
  std::string xunits;                            // for NMR "PPM" is turned into "HZ"
  std::string description;                       // " " + datatype + " " + yunits
  flag isir = kFalse;                            // DATA TYPE contains "INFRARED"
  double obsfreq = 0;                            // .OBSERVE FREQUENCY, MHz; 1 when PPM became HZ
  double xmult = 1;                              // file x to output x
  std::string nucleus;                           // .OBSERVE NUCLEUS
  flag isnmr = kFalse;                           // DATA TYPE contains "NMR"
  TableLayout isxypairs = TableLayout::Unknown;  // decided on the table's first data line
  flag isntuples = kFalse;
  NtupleRecords ntuplerecs;       // "##" + label + "=" + value + crlf per NTUPLES attribute
  double datadeltax = 0;          // step measured on the first data lines; file x
  double shiftref = -999;         // .SHIFT REFERENCE shift value; -999 none
  std::int32_t xoffsetraw = 0;    // raw-x offset subtracted from every decoded abscissa
  flag isbruker = kFalse;         // a "$$ BRUKER SPECIFIC" line was read
  double brukeroffset = 0;        // Hz subtracted from the abscissas
  std::string notes = "NO FILE";  // "$$ " correction notes, each ending with crlf
};

// What the full pass finds in the table: where the data to convert lie, the
// points met and kept, their extremes, the integral's sum. Every read starts
// from these values too.
struct TableScan {
  double miny = 1e9;  // raw y of the kept points
  double maxy = -1e9;
  flag isfractional = kFalse;  // a kept raw y is not a whole number
  std::int64_t datastart = 0;  // position of the first data line with a kept point; 0 none
  std::int64_t dataend = 0;    // position where the data to convert end
  bool beyondinput = false;    // the full pass met more ordinates than the file's size allows
  double firstkeptx = kUnset;  // raw x of the first kept point
  double firstkepty = kUnset;
  double lastkeptx = kUnset;
  std::int32_t ipoint = 0;   // in-range points met in the current pass
  std::int32_t nkept = 0;    // points kept; written as NPOINTS
  double integral = 0;       // running sum
  double integraltotal = 0;  // sum at the end of the spectrum pass
};

// What a conversion is asked for: the options, the window's choices, the
// block and data set.
struct ConversionSettings {
  IrForm transwish = IrForm::AsFile;  // the IR ordinates the user wants written
  flag dointegral = kTrue;
  flag fixintegral = kTrue;
  std::int16_t ikeep = 2;  // keep one point in ikeep
  double intfactor = 0.5;
  double intoffset = 0.3;
  double intmin = 0.001;
  flag savecompound = kFalse;
  flag verify = kFalse;  // read the output back and compare before it is put in place
  OutputForm form = OutputForm::DifDup;  // the form written, chosen once per conversion
  std::int16_t iblock = -1;              // -1 none chosen, 0 the file's start, n block n
  std::int16_t ntuplecol = 0;            // chosen variable's position in the data list
  std::string ntuplesym = "R";           // symbol of the chosen variable, one character
  flag showplot = kTrue;
};

// Where a conversion reads and writes.
struct RunPaths {
  std::string infile;         // input path, trimmed
  std::string tempfile;       // converted temporary file; "" = no current conversion
  std::string outfile;        // final output path
  bool outfilenamed = false;  // outfile is the user's (outfile=, Save as...), not new/<name>
  std::string logfile;        // session log
};

// The block table of a compound input, made by its header pass.
struct BlockTable {
  std::vector<blockinfo> blocks = std::vector<blockinfo>(1);  // entries 0..nblocks; 0 unused
  std::vector<std::string> blocktexts = std::vector<std::string>(1);  // the blocks' texts; 0 ""
  std::int32_t nblocks = 0;
};

// The scale the output is written with, fixed from the kept points'
// extremes at the end of each pass (setoutputscale).
struct OutputScale {
  double youtfactor = 1;  // YFACTOR written
  double outminy = 0;     // MINY written, real units
  double outmaxy = 0;     // MAXY written, real units
  double ymult = 1;       // 1, or 10000 for a written unit 10000 times smaller (not NMR)
  double plotyrange = 0;
  double plotymin = 0;
};

// The state of a conversion's passes: the range, the IR direction, the
// integral, and the decoder's line buffer and held ordinate.
struct RunState {
  double fromx = 0;  // range in file x (NMR: Hz)
  double tox = 0;
  double rangelo = 0;  // raw x, inclusive
  double rangehi = 0;
  flag istransdata = kFalse;      // yunits lacks "ABS": IR ordinates are transmittances
  flag totrans = kFalse;          // set by the header pass: absorbance data become transmittance
  flag toabs = kFalse;            // transmittance data are written as absorbance
  std::int16_t integralpass = 0;  // 0 spectrum pass, 1 integral pass
  double integralmaxy = 0;
  double integralcutoff = 0;  // raw ordinates at or below it are not summed
  flag integrating = kFalse;  // isnmr and dointegral; cleared after the integral pass
  std::string cmpdheader;     // spectrum block header re-emitted before integral blocks
  flag ycheck = kFalse;       // compressed lines end with a y-check value

  std::vector<xypoint> pts = std::vector<xypoint>(20001);  // line buffer, filled from 1; grows
  std::int32_t nkeptline = 0;                              // points kept from the line just scanned
  codecstate codec;

  // The last ordinate of a compressed line decoded in DIF mode: a y-check
  // value when another data line follows, a point when the table ends.
  flag hasheld = kFalse;    // an ordinate is held
  xypoint held;             // it, with its abscissa
  flag heldatend = kFalse;  // the full pass ended its table with a held point
                            // taken as a point: the loading pass does the same

  // The last data line walked: its ordinates, and whether it held more than
  // a line may (its walk stopped there, in every pass alike).
  std::int64_t lineordinates = 0;
  flag overlongline = kFalse;
  // Messages the decoder has given about the lines it read: a pass that
  // leaves lines undecoded would leave out those it gives again.
  std::int64_t decodermessages = 0;
};

struct Spectrum : HeaderValues,
                  TableScan,
                  ConversionSettings,
                  RunPaths,
                  BlockTable,
                  OutputScale,
                  RunState {};

// The thinning step: one point in ikeep is kept; a value below 1 keeps every
// point, so header and data agree whatever the setting holds.
inline std::int32_t keepstep(const Spectrum& sp) {
  return sp.ikeep < 1 ? 1 : sp.ikeep;
}

// A text of the block table: blocktext(sp, b.datatype), blocktext(sp, b.nucleus);
// "" for an index the table does not hold.
inline const std::string& blocktext(const Spectrum& sp, std::uint32_t index) {
  static const std::string none;
  return index < sp.blocktexts.size() ? sp.blocktexts[index] : none;
}

// Stores the reset values that every read of a file starts with.
void resetforread(Spectrum& sp);

}  // namespace tarnbeck
