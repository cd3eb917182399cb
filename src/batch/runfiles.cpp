#include "batch/runfiles.h"

#include <sys/stat.h>

#include <filesystem>

namespace tarnbeck {

namespace {

// Which file a path names now. Outputs replace a link at their path rather
// than write through it, so for them the link itself counts (lstat); an
// input is the file its name reaches (stat). false when there is none.
bool identify(const std::string& path, bool throughlinks, struct stat& st) {
  return (throughlinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
}

}  // namespace

std::string outputkindname(OutputKind kind) {
  switch (kind) {
    case OutputKind::Output:
      return "output";
    case OutputKind::CsvExport:
      return "CSV export";
    case OutputKind::HtmlPage:
      return "HTML page";
    case OutputKind::HtmlCopy:
      return "copy of the output beside the HTML page";
  }
  return "";
}

std::string normalpath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  return p.lexically_normal().string();
}

RunFiles::RunFiles(const std::vector<std::string>& inputs) {
  for (const std::string& in : inputs) {
    Known k;
    k.path = normalpath(in);
    k.infile = in;
    struct stat st {};
    if (identify(in, true, st)) k.id = {static_cast<std::uint64_t>(st.st_dev), st.st_ino};
    inputs_.push_back(std::move(k));
  }
}

std::string RunFiles::conflict(const std::string& infile,
                               const std::vector<PlannedOutput>& planned) const {
  const std::string self = normalpath(infile);
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const PlannedOutput& out = planned[i];
    const std::string path = normalpath(out.path);
    const std::string its = "its " + outputkindname(out.kind) + " " + out.path + " would replace ";
    for (std::size_t j = 0; j < i; ++j)
      if (normalpath(planned[j].path) == path)
        return its + "its own " + outputkindname(planned[j].kind);

    struct stat st {};
    const bool exists = identify(out.path, false, st);
    // A device or FIFO is written through (outfile=/dev/null): nothing of it is replaced.
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) continue;
    const Identity id{static_cast<std::uint64_t>(st.st_dev), st.st_ino};
    const bool regular = exists && S_ISREG(st.st_mode);

    for (const Known& w : written_)
      if (w.path == path || (regular && w.id == id))
        return its + "the " + outputkindname(w.kind) + " written for " + w.infile + " in this run";
    for (const Known& in : inputs_) {
      const bool same = in.path == path || (regular && in.id.inode != 0 && in.id == id);
      if (!same) continue;
      // The input itself as the output: the copy asks first.
      if (in.path == self && out.kind == OutputKind::Output) continue;
      return its + in.infile + ", an input of this run";
    }
  }
  return "";
}

void RunFiles::written(const std::string& path, OutputKind kind, const std::string& infile) {
  struct stat st {};
  if (!identify(path, false, st) || !S_ISREG(st.st_mode)) return;
  written_.push_back(
      {{static_cast<std::uint64_t>(st.st_dev), st.st_ino}, normalpath(path), kind, infile});
}

}  // namespace tarnbeck
