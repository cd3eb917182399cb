#include "batch/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "input/records.h"
#include "support/fixtures.h"
#include "ui/panel.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

using testing::TempDir;

std::string describe(const OptionPanel& p) {
  std::string s =
      "keep " + std::to_string(p.keep) + ", integral " + std::to_string(p.integral) + ", fixed " +
      std::to_string(p.fixintegral) + ", compound " + std::to_string(p.savecompound) +
      ", transmittance " + std::to_string(p.transmittance) + ", boxes " + p.cutoff + " " +
      p.intfactor + " " + p.intoffset + ", form " + std::to_string(static_cast<int>(p.form)) +
      ", range " + p.lo + " " + p.hi + ", data set " + std::to_string(p.dataset) + " of";
  for (const auto& d : p.datasets) s += " [" + d + "]";
  return s;
}

// A folder with copies of every corpus file, the folders of a run beside
// them, and a run's own services.
struct CorpusRun {
  TempDir dir;
  RecordingServices svc;
  std::vector<std::string> files;

  CorpusRun() {
    for (const char* sub : {"tmp", "config", "state", "in"})
      std::filesystem::create_directories(dir.path() + "/" + sub);
    for (const auto& f : testing::corpusfiles()) {
      // Kept apart by their corpus folder: two folders hold a file of one name.
      const std::string name = f.parent_path().filename().string() + "-" + f.filename().string();
      const std::string to = dir.path() + "/in/" + name;
      std::filesystem::copy_file(f, to);
      files.push_back(to);
    }
  }
  void setup(Engine& en) const {
    en.folders.temp = dir.path() + "/tmp";
    en.folders.config = dir.path() + "/config";
    en.folders.state = dir.path() + "/state";
    en.folders.current = dir.path();
  }
  // What the run said and wrote, its own folder named alike in both runs.
  std::string masked(std::string text) const {
    replaceall(text, dir.path(), "RUN");
    return text;
  }
};

// Batch mode without a window names, checks, previews and converts each file
// as the window's batch mode does on its controls: the two say the same,
// write the same bytes, and after every file the window's option controls
// hold what the session's panel holds, so that the next file's preview takes
// the same settings in both.
TEST(SessionAgainstWindow, SameMessagesOutputsAndControls) {
  if (testing::corpusfiles().empty()) GTEST_SKIP() << "no corpus";
  const char* const parameters[] = {
      "noauto", "XYY from=1 to=100 keep=3 noauto",
      "trans intfactor=33.3 intoffset=12.5 intmin=0.2 keep=5 nofixintegral noauto",
      "ntuple=I block=2 compound X,Y abs noauto"};
  for (const char* scmd : parameters) {
    SCOPED_TRACE(scmd);
    CorpusRun w, c;
    Program pg(w.svc);
    w.setup(pg);
    Session s(c.svc);
    c.setup(s);
    wireform(pg);
    startwindow(pg, scmd);
    pg.form.txtFile.settext("");
    startsession(s, scmd);
    auto* panel = dynamic_cast<PanelView*>(s.view);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(describe(panel->panel), describe(panelof(pg.form))) << "after the defaults";
    for (std::size_t i = 0; i < w.files.size(); ++i) {
      SCOPED_TRACE(w.files[i]);
      const std::size_t wsaid = w.svc.messages.size();
      const std::size_t csaid = c.svc.messages.size();
      const FileResult wr = autoconvertfile(pg, w.files[i], scmd);
      const FileResult cr = autoconvertfile(s, c.files[i], scmd);
      EXPECT_EQ(static_cast<int>(wr), static_cast<int>(cr));
      std::vector<std::string> wm, cm;
      for (std::size_t k = wsaid; k < w.svc.messages.size(); ++k)
        wm.push_back(w.masked(w.svc.messages[k]));
      for (std::size_t k = csaid; k < c.svc.messages.size(); ++k)
        cm.push_back(c.masked(c.svc.messages[k]));
      EXPECT_EQ(wm, cm);
      EXPECT_EQ(describe(panelof(pg.form)), describe(panel->panel));
      EXPECT_EQ(w.masked(pg.sp.outfile), c.masked(s.sp.outfile));
      if (!pg.sp.outfile.empty() && std::filesystem::exists(pg.sp.outfile)) {
        EXPECT_EQ(w.masked(testing::readfile(pg.sp.outfile)),
                  c.masked(testing::readfile(s.sp.outfile)));
      }
    }
  }
}

}  // namespace
}  // namespace tarnbeck
