// The state every operation below the window works on: the spectrum record,
// the platform services, the display, and the folders of this run. Passed
// explicitly; two engines can live side by side.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/display.h"
#include "core/fileio.h"
#include "core/services.h"
#include "core/spectrum.h"

namespace tarnbeck {

// Where this instance keeps its files (see README: paths on Linux).
struct Folders {
  std::string tmproot;  // where the private temporary folder is made ($TMPDIR)
  std::string temp;     // private temporary folder of this run (mode 0700)
  std::string config;   // per-user folder of the defaults file autoconvert.txt
  std::string state;    // per-user folder of the interactive session log
  std::string current;  // current directory, for batch logs and autoconvert.txt
};

// An input whose line ends needed repair but which could not be replaced:
// its repaired copy in the private temporary folder is read instead, while
// the input keeps the stamp (identity, size, modification and change times)
// it had then.
struct RepairedInput {
  std::string original;  // the input's path, as named
  std::string copy;      // the repaired copy; "" none
  FileStamp stamp;       // the input's when the copy was made
};

// A file whose line ends were all found to be CR LF, with its stamp then:
// while it keeps that stamp, it is not read again to know it (a file is
// checked when it is named, checked again and converted).
struct CleanLineEnds {
  std::string path;
  FileStamp stamp;
};

// An input held in memory rather than in a file: wherever the engine reads
// the file of this name, it reads these bytes (input/lineends.h openinput).
struct MemoryInput {
  std::string name;
  std::shared_ptr<const std::string> text;
};

// What the defaults (autoconvert.txt of the settings folder) ask of a newly
// opened file, which its check proposes.
struct NewFileDefaults {
  IrForm trans = IrForm::AsFile;  // the IR ordinates; AsFile: the file's own
  bool integral = true;           // an integral for proton spectra
};

struct Engine {
  explicit Engine(Services& services) : svc(services) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Spectrum sp;
  Services& svc;
  Display* display = &nodisplay_;  // never null
  Folders folders;
  NewFileDefaults defaults;
  RepairedInput repaired;
  CleanLineEnds clean;
  MemoryInput memory;
  std::string buildstamp;   // " " + modification time of the executable, or ""
  bool logrefused = false;  // the log path is refused (a link, say): told once, not written
  // Tests only: called each time the writer of a data table has appended
  // the text of some points to out (from offset `from` on), to damage an
  // output on purpose. Empty in the programs.
  std::function<void(std::string& out, std::size_t from)> writertesthook;
  // Tests only: false makes every conversion decode its table in the
  // copying pass, as it does where the full pass could not encode it; the
  // conversions count in tablescopied the tables they copied as the full
  // pass encoded them.
  bool copyencodedtables = true;
  std::int32_t tablescopied = 0;

  // Lets the window process pending events, at most every 30 ms: long loops
  // call it once a line, and a redraw per line would slow large files down.
  // The clock itself costs more than a short line's work: it is read on the
  // first call and every 32nd after it.
  void doevents() {
    if ((eventcalls_++ & 31) != 0) return;
    auto t = std::chrono::steady_clock::now();
    if (t - lastevents_ < std::chrono::milliseconds(30)) return;
    lastevents_ = t;
    svc.doevents();
  }

 private:
  Display nodisplay_;
  std::chrono::steady_clock::time_point lastevents_{};
  std::uint32_t eventcalls_ = 0;
};

}  // namespace tarnbeck
