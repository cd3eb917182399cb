// Ordinate decoding: the data-form decision, the abscissa at the front of a
// data line, the ordinates in plain, SQZ, DIF and DUP form with the y-check,
// X,Y pairs, and the scanning and loading passes over one data line.
// Everything here is in raw file units (before XFACTOR and YFACTOR), less
// the abscissa offset xoffsetraw.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/engine.h"
#include "input/keptpoints.h"
#include "processing/linepoints.h"

namespace tarnbeck {

// One line never delivers more ordinates than this. A DUP count is a number
// in the text, so a short line could otherwise ask for billions of points;
// real lines stay far below. A line that asks for more is damaged: its walk
// stops here in every pass and sets sp.overlongline.
inline constexpr std::int32_t kMaxLineOrdinates = 1 << 20;

// Decides the table's form on its first data line: sets sp.isxypairs (Pairs
// when the line holds a ",", else Ordinates) and sp.ycheck (-1 when it holds an SQZ
// character, other than the "e"/"E" of a number's exponent).
void detectdataform(Spectrum& sp, std::string_view line);

// Puts the decoder back to the start of a line: no DIF mode, last value and
// difference 0, no repeat pending, no ordinate decoded yet.
void resetdecoder(codecstate& st);

// Reads the abscissa at the front of text; text loses it and is trimmed.
// Returns the abscissa less xoffsetraw. In compressed form also resets the
// decoder state, so every line starts fresh.
double readabscissa(Spectrum& sp, std::string_view& text);

// Reads the leading numeral of text (text loses it). A numeral that cannot be
// converted gives 0 after the message "<reason> in EXTRACTJDXINT".
double EXTRACTJDXINT(Engine& en, std::string_view& text);

// Decodes the next ordinate of the rest of a line; text loses what was used.
// A pending DUP repeat is decoder state (sp.codec.dupcount), not text, and is
// delivered first; an empty text with no repeat pending resets the decoder
// and gives 0.
double nextordinate(Engine& en, std::string_view& text);

// True while the rest of a line still holds an ordinate (text left, or a
// DUP repeat pending).
bool ordinatesleft(const Spectrum& sp, std::string_view text);

// Number of ordinates on a data line, a check value included; 0 for pairs.
int countordinates(Engine& en, std::string_view line);

// Both passes over a data line leave its number of ordinates in
// sp.lineordinates and whether it held too many in sp.overlongline.

// Scanning pass over one data line: counts, thins and gathers the statistics
// of the in-range points (sp.nkept, sp.miny, sp.maxy, sp.firstkeptx, ...),
// shows "Reading Data... N" every 100 points. Returns the points kept from
// the line (also in sp.nkeptline).
int scandataline(Engine& en, std::string_view line);

// The first ordinate of a compressed data line, as the line's walk decodes
// it, when it is a pseudo-digit value (an SQZ or DIF digit and plain
// digits, perhaps with a DUP count after it): the value a y-check value at
// the end of the line before repeats. Not found for a line that is not
// compressed or starts otherwise (a plain number, "?", a decimal point, an
// exponent); those are decoded by the walk alone, which reports what it
// finds.
struct LeadingOrdinate {
  bool found = false;
  double y = 0;
};

// The same, with the line's leading ordinate; the points kept go to kept
// as well, where it is given.
int scandataline(Engine& en, std::string_view line, LeadingOrdinate& leading,
                 KeptPoints* kept = nullptr);

// Loading pass over one data line: stores its in-range points into
// sp.pts[1..n] (growing pts for a longer line) and returns n.
int loaddataline(Engine& en, std::string_view line);

// The loading pass over one data line into points (the same points, hold
// and decoder state as loaddataline); returns n.
int loaddataline(Engine& en, std::string_view line, LinePoints& points);

// The last ordinate of a compressed line that was decoded in DIF mode is held
// back: a following data line makes it a y-check value (dropped), the end of
// the table makes it a point. These take the held ordinate as a point at the
// end of the table: scanheldpoint counts it like scandataline (returns the
// points kept, 0 or 1); loadheldpoint stores it in sp.pts[1] when in range
// (returns 0 or 1). Both clear the hold; without a hold they return 0.
// scanheldpoint hands the point, when kept, to kept as well.
int scanheldpoint(Engine& en, KeptPoints* kept = nullptr);
int loadheldpoint(Engine& en);
// Forgets a held ordinate (a new table or pass starts).
void dropheldpoint(Spectrum& sp);

// A y-check value at the end of a compressed line and the first ordinate of
// the next line, which it repeats, agree: whole numbers exactly (they are
// decoded exactly), fractions up to the rounding of the sums that made them.
bool ycheckagrees(double check, double first);

// First-abscissa check on the first data line: may set sp.xoffsetraw and
// append the x-offset note to sp.notes.
void checkfirstx(Engine& en, std::string_view line);

}  // namespace tarnbeck
