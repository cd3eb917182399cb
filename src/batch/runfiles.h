// What one batch run reads and has written, so that no output of the run
// replaces an input of the run or a file the run has already written: the
// same name reached from two inputs (sample.jdx and sample.dx with "csv"), an
// outfile= naming another input, a CSV export named like the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnbeck {

// The files one conversion of a batch writes.
enum class OutputKind {
  Output,     // the converted file (outfile=, or new/<name>)
  CsvExport,  // "csv"
  HtmlPage,   // "htm"
  HtmlCopy,   // the copy of the output beside the page
};

// What a kind of output is called in a message: "output", "CSV export",
// "HTML page", "copy of the output beside the HTML page".
std::string outputkindname(OutputKind kind);

struct PlannedOutput {
  std::string path;
  OutputKind kind = OutputKind::Output;
};

class RunFiles {
 public:
  // inputs: the paths of every file the run converts.
  explicit RunFiles(const std::vector<std::string>& inputs);

  // "" when writing the outputs planned for infile replaces nothing the run
  // must keep; otherwise what it would replace, for a message: "its CSV
  // export /w/new/sample.csv would replace the CSV export written for
  // /w/sample.jdx in this run". Two planned outputs at one path also count.
  // The output at infile itself is not counted: the overwrite question of
  // the copy asks about it. Devices and FIFOs (outfile=/dev/null) replace
  // nothing.
  std::string conflict(const std::string& infile, const std::vector<PlannedOutput>& planned) const;

  // Records that the run wrote path (a regular file) for the input infile.
  void written(const std::string& path, OutputKind kind, const std::string& infile);

 private:
  struct Identity {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Known {
    Identity id;
    std::string path;                      // as named, lexically normalised and absolute
    OutputKind kind = OutputKind::Output;  // for an output: what it was
    std::string infile;                    // an input, or the input an output was written for
  };
  std::vector<Known> inputs_;
  std::vector<Known> written_;
};

// The path made absolute (against the current folder) and lexically
// normalised: "/w/./new/../a.jdx" gives "/w/a.jdx". Two spellings of one
// path that no file exists at yet compare equal this way.
std::string normalpath(const std::string& path);

}  // namespace tarnbeck
