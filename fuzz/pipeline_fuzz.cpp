// Fuzzes the whole run on one file: the check of the file as it is (which
// must change nothing), the file check, both reader passes, the conversion
// with its read-back verification and the CSV export of its result. The
// input is written to a private folder made for this process; everything
// the run writes must stay there.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "check/validator.h"
#include "conversion/convert.h"
#include "conversion/csv.h"
#include "core/numtext.h"
#include "input/reader.h"
#include "support/recordingservices.h"
#include "ui/filecheck.h"
#include "ui/program.h"

using namespace tarnbeck;
namespace fs = std::filesystem;

namespace {

std::string& workdir() {
  static std::string dir;
  return dir;
}

void removework() {
  std::error_code ec;
  if (!workdir().empty()) fs::remove_all(workdir(), ec);
}

// Everything the run wrote must lie inside the private folder.
void checkinside(const std::string& path) {
  if (path.empty()) return;
  const std::string root = workdir() + "/";
  if (path.compare(0, root.size(), root) != 0) {
    std::fprintf(stderr, "wrote outside the work folder: %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (fs::temp_directory_path() / "tarnbeck-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  workdir() = tmpl;
  std::atexit(removework);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = workdir() + "/run";
  std::error_code ec;
  fs::remove_all(dir, ec);
  for (const char* sub : {"", "/tmp", "/config", "/state", "/out"}) {
    if (mkdir((dir + sub).c_str(), 0700) != 0) std::abort();
  }
  const std::string infile = dir + "/in.jdx";
  {
    std::FILE* f = std::fopen(infile.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }

  RecordingServices svc;
  Program pg(svc);
  pg.folders.temp = dir + "/tmp";
  pg.folders.config = dir + "/config";
  pg.folders.state = dir + "/state";
  pg.folders.current = dir;
  Spectrum& sp = pg.sp;

  // The check reads the file as it is and changes nothing; its status says
  // whether it found an error.
  {
    const CheckResult c = checkjcamp(infile);
    if (c.status != (c.errors > 0 ? 1 : 0)) std::abort();
    for (const Finding& f : c.findings)
      if (f.line < 0 || f.line > static_cast<std::int64_t>(size) + 1 || f.rule.empty())
        std::abort();
    std::FILE* f = std::fopen(infile.c_str(), "rb");
    if (!f) std::abort();
    std::string after(size, '\0');
    const std::size_t got = size ? std::fread(after.data(), 1, size, f) : 0;
    const bool longer = std::fgetc(f) != EOF;
    std::fclose(f);
    if (got != size || longer || (size && std::memcmp(after.data(), data, size) != 0)) std::abort();
  }

  // As the window does for a newly chosen file.
  pg.form.txtFile.settext(infile);
  sp.infile = infile;
  sp.iblock = -1;
  checkfile(pg, infile);

  readspectrum(pg, infile, sp.iblock, Pass::Header);
  readspectrum(pg, infile, sp.iblock, Pass::Full);

  sp.ikeep = 1;
  sp.form = OutputForm::DifDup;
  sp.verify = kTrue;
  sp.outfile = dir + "/out/in.jdx";
  const bool ok =
      convertfile(pg, true, textvalue(pg.form.txtminx.text), textvalue(pg.form.txtmaxx.text));
  checkinside(sp.tempfile);
  checkinside(sp.outfile);
  if (ok && fs::exists(sp.outfile)) {
    savecsv(pg, sp.outfile);
    for (const auto& opened : svc.opened) checkinside(opened);
  }
  // Nothing may appear beside the private folder's own entries.
  for (const auto& entry : fs::directory_iterator(workdir()))
    if (entry.path().filename() != "run") std::abort();
  return 0;
}
