#include "conversion/outputpath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "conversion/questions.h"

namespace tarnbeck {

namespace fs = std::filesystem;

std::string outputpath(const std::string& infile, const std::string& wish) {
  if (wish.empty()) return inputfolder(infile) + "/new/" + namepart(infile);
  // A relative wish is taken beside the input, not in the current folder.
  return isabsolute(wish) ? wish : inputfolder(infile) + kSep + wish;
}

void setoutfile(Engine& en, const std::string& sfile) {
  Spectrum& sp = en.sp;
  sp.outfile = outputpath(sp.infile, sfile);
  sp.outfilenamed = !sfile.empty();
  en.display->outputpath(sfile.empty() ? std::string() : sp.outfile);
  // Only the last level is made: a wish into a folder whose parent is
  // missing is most likely a typing error, and the copy then says so.
  std::string folder = dirpart(sp.outfile);
  std::error_code ec;
  if (!folder.empty()) fs::create_directory(folder, ec);
}

std::string newfolderproblem(const std::string& infile) {
  const std::string folder = inputfolder(infile) + "/new";
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid == ::geteuid())
    return "";
  return folder +
         " is a symbolic link that belongs to another user: nothing is written through it.";
}

bool copyoutput(Engine& en) {
  Spectrum& sp = en.sp;
  if (dirpart(sp.outfile) == inputfolder(sp.infile) + "/new") {
    if (const std::string why = newfolderproblem(sp.infile); !why.empty()) {
      en.svc.message(why);
      return false;
    }
  }
  // Only the input itself is worth the question: a link at the output path
  // is replaced, not the file it points to, even when that is the input.
  if (replacesfile(sp.outfile, sp.infile)) {
    if (en.svc.ask(overwritequestion(sp.infile), Buttons::OkCancel) != Answer::Ok) return false;
  }
  // A path the user named may be a device, a FIFO or /dev/stdout, written
  // through; the default path in new/ is always a file of its own.
  std::string reason;
  const bool copied = sp.outfilenamed
                          ? copytooutput(sp.tempfile, sp.outfile, reason)
                          : copyfileatomic(sp.tempfile, sp.outfile, reason, LinkTarget::Replace);
  if (!copied) {
    en.svc.message(reason + " copying " + sp.tempfile + " to " + sp.outfile);
    return false;
  }
  return true;
}

}  // namespace tarnbeck
