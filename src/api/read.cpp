// tarnbeck::read: one spectrum of a file into numbers, with the program's
// own reader and decoder, touching nothing on disk.
#include <cmath>
#include <exception>
#include <memory>
#include <new>

#include "api/collect.h"
#include "batch/console.h"
#include "core/fileio.h"
#include "core/inputfile.h"
#include "core/numtext.h"
#include "core/paths.h"
#include "core/text.h"
#include "input/blocks.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/signature.h"
#include "input/tablewalk.h"
#include "output/integralframe.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

namespace {

// Every abscissa and ordinate a table can hold.
constexpr double kWholeRange = 1e300;

// Labels of records whose lines after the first are data, not value.
bool istablelabel(const std::string& label) {
  return label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE" || label == "PEAKTABLE" ||
         label == "PEAKASSIGNMENTS";
}

// The labelled records from position `from` to the block's ##END=.
std::vector<std::pair<std::string, std::string>> blockrecords(const Engine& en,
                                                              const std::string& file,
                                                              std::int64_t from) {
  std::vector<std::pair<std::string, std::string>> records;
  InputFile in;
  if (!openinput(en, in, file)) return records;
  in.seek(from);
  std::string line;
  bool intable = false;
  bool first = true;
  while (!in.eof()) {
    in.readline(line);
    const std::string_view t = withoutcomment(line);
    if (t.size() >= 2 && t[0] == '#' && t[1] == '#') {
      const std::size_t eq = t.find('=');
      const std::string label = linelabel(t);
      // A compound file's blocks are records of their own: only this
      // block's, up to its end.
      if (!first && label == "TITLE" && from > 1) break;
      first = false;
      std::string name = std::string(
          trimview(t.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2)));
      std::string value =
          eq == std::string_view::npos ? std::string() : std::string(trimview(t.substr(eq + 1)));
      records.emplace_back(std::move(name), std::move(value));
      intable = istablelabel(label);
      if (label == "END") break;
      continue;
    }
    if (intable || t.empty() || records.empty()) continue;
    records.back().second += "\n";
    records.back().second += t;
  }
  return records;
}

// The first match wins. Names are stored as the file spells them, so each is put back between "##"
// and "=" for linelabel to normalise. A missing record and an empty one both give "".
std::string recordof(const std::vector<std::pair<std::string, std::string>>& records,
                     std::string_view normalised) {
  for (const auto& [label, value] : records)
    if (linelabel("##" + label + "=") == normalised) return value;
  return "";
}

// The symbols of an NTUPLES table's variables after the abscissa, in order.
std::vector<std::string> ntuplesymbols(const Spectrum& sp) {
  // Index 0 of the result is variable 1, since variable 0 is the abscissa. The first empty name or
  // PAGE NUMBER ends the list.
  std::vector<std::string> symbols;
  for (int i = 1; i <= 100; ++i) {
    const std::string name = ntuplesfield(sp, "VARNAME", i);
    if (name.empty() || name == "PAGE NUMBER") break;
    symbols.push_back(ntuplesfield(sp, "SYMBOL", i));
  }
  return symbols;
}

class Reading {
 public:
  // A file at path, or (text not null) the text named so in messages.
  Reading(const std::string& path, const Options& options,
          std::shared_ptr<const std::string> text = nullptr)
      : path_(path), options_(options) {
    if (text) en_.memory = {path, std::move(text)};
  }

  SpectrumData run() {
    try {
      runchecked();
    } catch (const std::exception& e) {
      fail(path_ + " could not be read: " +
           (dynamic_cast<const std::bad_alloc*>(&e) ? std::string("not enough memory")
                                                    : std::string(e.what())) +
           ".");
    }
    if (!temp_.empty()) removeprivatefolder(temp_);
    for (std::size_t i = 0; i < svc_.messages.size(); ++i)
      out_.messages.push_back({path_, svc_.lines[i],
                               out_.status == 0 ? Severity::Warning : Severity::Error,
                               svc_.messages[i]});
    for (auto& m : failures_) out_.messages.push_back(std::move(m));
    if (out_.status != 0) {
      out_.x.clear();
      out_.y.clear();
    }
    return std::move(out_);
  }

 private:
  // Stops nothing by itself: the caller has to return. The text goes to failures_, apart from
  // svc_.messages, which readable() clears.
  void fail(const std::string& text) {
    out_.status = 1;
    failures_.push_back({path_, 0, Severity::Error, text});
  }

  // The file the reader reads: the input, or a private copy with CR LF line
  // ends when the input's lines end otherwise (the input is not touched).
  bool readable(std::string& file) {
    file = path_;
    // Text in memory is read as it is: the reader takes every line end.
    if (en_.memory.text || !needsrepair(path_)) return true;
    std::string reason;
    temp_ = makeprivatefolder(environmentfolders().tmproot, reason);
    if (temp_.empty()) {
      fail(reason + " making a temporary folder for " + path_);
      return false;
    }
    en_.folders.temp = temp_;
    file = temp_ + kSep + "~" + namepart(path_);
    fixlineends(en_, path_, file);
    // The repair's own notes concern the copy, not the caller's file.
    svc_.messages.clear();
    svc_.lines.clear();
    InputFile probe;
    if (!probe.open(file)) {
      fail("The line ends of " + path_ + " could not be read in a private copy.");
      return false;
    }
    return true;
  }

  void runchecked() {
    if (const std::string why =
            en_.memory.text ? notjcamptext(*en_.memory.text, true) : notjcampreason(path_);
        !why.empty()) {
      fail(notjcampmessage(path_, why));
      return;
    }
    std::string file;
    if (!readable(file)) return;
    Spectrum& sp = en_.sp;
    if (!readspectrum(en_, file, 0, Pass::Header)) {
      out_.status = 1;
      return;
    }
    int block = 0;
    if (sp.nblocks > 0) {
      block = options_.block.value_or(0);
      if (!options_.block) {
        block = 1;
        for (int i = 1; i <= sp.nblocks && static_cast<std::size_t>(i) < sp.blocks.size(); ++i) {
          if (sp.blocks[static_cast<std::size_t>(i)].datapos != 0) {
            block = i;
            break;
          }
        }
      }
      if (const std::string why = blockrefusal(sp, path_, block); !why.empty()) {
        fail(why);
        return;
      }
      if (!readspectrum(en_, file, block, Pass::Header)) {
        out_.status = 1;
        return;
      }
    }
    out_.block = block;
    if (sp.isntuples) {
      const std::vector<std::string> symbols = ntuplesymbols(sp);
      const std::string want = options_.ntuplesymbol();
      std::size_t col = symbols.size();
      for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i].substr(0, 1) == want.substr(0, 1)) {
          col = i;
          break;
        }
      }
      if (col == symbols.size()) {
        fail(path_ + " has no data set " + want + " in its NTUPLES table.");
        return;
      }
      sp.ntuplesym = symbols[col].substr(0, 1);
      sp.ntuplecol = static_cast<std::int16_t>(col);
      if (!readspectrum(en_, file, block, Pass::Header)) {
        out_.status = 1;
        return;
      }
    }

    const std::int64_t start =
        block > 0 ? sp.blocks[static_cast<std::size_t>(block)].pos : std::int64_t{1};
    out_.records = blockrecords(en_, file, start);
    out_.title = recordof(out_.records, "TITLE");
    out_.datatype = recordof(out_.records, "DATATYPE");
    // As the file gives them: the reader takes ppm abscissas as Hz of a
    // frequency of 1, which leaves their numbers as they are.
    out_.xunits = sp.isntuples ? ntuplesfield(sp, "UNITS", 0) : recordof(out_.records, "XUNITS");
    out_.yunits = sp.isntuples ? ntuplesfield(sp, "UNITS", sp.ntuplecol + 1)
                               : recordof(out_.records, "YUNITS");
    if (const std::string f = recordof(out_.records, ".OBSERVEFREQUENCY"); !f.empty())
      out_.observefrequency = textvalue(f);

    const bool tableread = (sp.isxypairs == TableLayout::Pairs && sp.dataform == "(XY..XY)") ||
                           (sp.isxypairs == TableLayout::Ordinates && sp.dataform == "(X++(Y..Y))");
    if (!tableread) {
      fail(path_ + (block > 0 ? " block " + inttext(block) : std::string()) +
           " holds no data table this program reads" +
           (sp.dataform.empty() ? std::string() : " (" + sp.dataform + ")") + ".");
      return;
    }

    sp.rangelo = -kWholeRange;
    sp.rangehi = kWholeRange;
    sp.ikeep = 1;
    if (!readspectrum(en_, file, block, Pass::Full)) {
      out_.status = 1;
      return;
    }
    if (sp.datastart <= 0) return;
    InputFile in;
    if (!openinput(en_, in, file)) {
      fail(in.error() + " opening " + path_);
      return;
    }
    out_.x.reserve(static_cast<std::size_t>(std::max(0, sp.nkept)));
    out_.y.reserve(static_cast<std::size_t>(std::max(0, sp.nkept)));
    TableWalker walker(en_, in, kIntegralMarker);
    walker.walk(sp.datastart, AtMarker::Stop, [&](const xypoint& q) {
      out_.x.push_back(q.x * sp.xfactor);
      out_.y.push_back(q.y * sp.yfactor);
    });
  }

  std::string path_;
  const Options& options_;
  CollectingServices svc_;
  Engine en_{svc_};
  std::string temp_;
  SpectrumData out_;
  std::vector<Message> failures_;
};

}  // namespace

SpectrumData read(const std::string& path, const Options& options) {
  return Reading(path, options).run();
}

SpectrumData readtext(std::string_view text, const Options& options, const std::string& name) {
  return Reading(name, options, std::make_shared<const std::string>(text)).run();
}

}  // namespace tarnbeck
