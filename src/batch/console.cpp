/*
 * Runs batch mode on plain streams, from the program arguments to the exit status. Start-up forms
 * that need no session are answered first, then a check run; only after that are a private
 * temporary folder and a session made. The session talks back through ConsoleServices: messages,
 * questions and progress go to the error stream, while output paths and the help go to the output
 * stream, where a script can read them. The progress line is shared state: message and ask erase
 * it before they print, and none shows until a session and its status text are attached.
 */
#include "batch/console.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "batch/batch.h"
#include "batch/checkrun.h"
#include "core/fileio.h"
#include "core/help.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

// The program's texts carry CR LF line ends; a terminal or a script expects the line feed alone.
std::string unixlines(std::string s) {
  replaceall(s, crlf, "\n");
  return s;
}

// Writes the whole text, NUL bytes and all (a message may quote a damaged
// line): false when the stream failed.
bool put(std::FILE* f, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

const char* choices(Buttons b) {
  switch (b) {
    case Buttons::Ok:
      return "[ok]";
    case Buttons::OkCancel:
      return "[ok/cancel]";
    case Buttons::YesNo:
      return "[yes/no]";
    case Buttons::YesNoCancel:
      return "[yes/no/cancel]";
  }
  return "";
}

// The answer a typed line gives, or false when it fits none of the buttons.
bool parseanswer(std::string line, Buttons b, Answer& a) {
  line = lower(trim(line));
  // The button set decides what an agreeing word means: "y" to an OK/Cancel question gives Ok, and
  // "ok" to a Yes/No question gives Yes.
  const bool okset = b == Buttons::Ok || b == Buttons::OkCancel;
  if (line == "y" || line == "yes" || line == "o" || line == "ok") {
    a = okset ? Answer::Ok : Answer::Yes;
    return true;
  }
  if ((line == "n" || line == "no") && (b == Buttons::YesNo || b == Buttons::YesNoCancel)) {
    a = Answer::No;
    return true;
  }
  if ((line == "c" || line == "cancel") && (b == Buttons::OkCancel || b == Buttons::YesNoCancel)) {
    a = Answer::Cancel;
    return true;
  }
  if (line == "n" || line == "no") {  // "no" to an OK/Cancel question
    // With a lone OK button this sets a and still returns false, so a caller may use a only after
    // true; ask starts each round with a new one.
    a = Answer::Cancel;
    return b == Buttons::OkCancel;
  }
  return false;
}

// Reads one line of any length and drops its line feed. A last line without a line feed still
// counts: input ending in "yes" gives true and "yes", and only the next call returns false. A null
// stream is at its end from the start.
bool readline(std::FILE* in, std::string& line) {
  line.clear();
  if (!in) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return any;
}

const char* answername(Answer a) {
  switch (a) {
    case Answer::Ok:
      return "ok";
    case Answer::Cancel:
      return "cancel";
    case Answer::Yes:
      return "yes";
    case Answer::No:
      return "no";
  }
  return "";
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string envor(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

// A negative count means that none was reported yet, so the text goes from "Reading Data..." to,
// for example, "Reading Data... 300".
std::string StatusText::text() const {
  switch (stage_) {
    case Stage::Reading:
      return points_ < 0 ? "Reading Data..." : "Reading Data... " + std::to_string(points_);
    case Stage::Writing:
      return "Writing the output...";
    case Stage::None:
      break;
  }
  return "";
}

ConsoleServices::ConsoleServices(std::FILE* in, std::FILE* out, std::FILE* err, bool progress)
    : in_(in), out_(out), err_(err), progress_(progress) {}

void ConsoleServices::message(const std::string& text) {
  std::string t = unixlines(text);
  // The test for an empty text must come first, since back() needs a character; an empty message
  // prints a blank line.
  if (t.empty() || t.back() != '\n') t += '\n';
  clearprogress();
  put(err_, t);
  std::fflush(err_);
}

Answer ConsoleServices::ask(const std::string& text, Buttons buttons) {
  const Answer fallback = nolossanswer(text, buttons);
  std::string t = unixlines(text);
  while (!t.empty() && t.back() == '\n') t.pop_back();
  // A terminal shows what is typed, but lines from a pipe or file appear nowhere, so the answer
  // taken is printed after the question.
  const bool echo = !in_ || !::isatty(::fileno(in_));
  std::string line;
  for (;;) {
    clearprogress();
    put(err_, t + "\n" + choices(buttons) + " ");
    std::fflush(err_);
    if (!readline(in_, line)) {
      std::fprintf(err_, "(end of input: %s)\n", answername(fallback));
      return fallback;
    }
    Answer a = fallback;
    // An empty line keeps the fallback already in a. A line that fits no button is used up and the
    // question is put again, so a wrong line in a script shifts its later answers by one question.
    if (trim(line).empty() || parseanswer(line, buttons, a)) {
      if (echo) std::fprintf(err_, "%s\n", answername(a));
      return a;
    }
    if (echo) put(err_, line + "?\n");
  }
}

void ConsoleServices::setbusy(bool busy) {
  busy_ = busy;
}

void ConsoleServices::doevents() {
  if (!progress_ || !session_ || !status_) return;
  // The steady clock keeps the one-second wait right when the system time is changed during a run.
  const auto t = std::chrono::steady_clock::now();
  const std::string& name = session_->file;
  if (name != current_) {
    // A new file: its own second before any progress shows.
    current_ = name;
    since_ = t;
    clearprogress();
    return;
  }
  if (t - since_ < std::chrono::seconds(1)) return;
  // The carriage return and the erase sequence clear the old text first, so a shorter status
  // leaves no tail of a longer one. Without a line feed the next update lands on the same line.
  put(err_, "\r\x1b[K" + name + ": " + status_->text());
  std::fflush(err_);
  shown_ = true;
}

void ConsoleServices::clearprogress() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  shown_ = false;
}

bool ConsoleServices::openfile(const std::string& path) {
  writeout(path + "\n");
  return true;
}

void ConsoleServices::writeout(const std::string& text) {
  // A stream can fail without setting errno, so it is cleared first and EIO stands in when it
  // stays 0. Flushing each time brings a failure out here rather than at program exit, and only
  // the first error is kept.
  errno = 0;
  if ((!put(out_, text) || std::fflush(out_) != 0) && outerror_ == 0)
    outerror_ = errno != 0 ? errno : EIO;
}

std::string ConsoleServices::now() {
  std::time_t t = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&t, &tmv);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
  return buf;
}

std::string ConsoleServices::filedialog(const FileDialogRequest&) {
  return "";
}

Folders environmentfolders() {
  Folders f;
  const std::string home = envor("HOME", "");
  f.tmproot = envor("TMPDIR", "/tmp");
  f.config = envor("XDG_CONFIG_HOME", home + "/.config") + "/tarnbeck";
  f.state = envor("XDG_STATE_HOME", home + "/.local/state") + "/tarnbeck";
  std::error_code ec;
  // With an error code a current folder that cannot be read gives an empty path instead of an
  // exception.
  f.current = std::filesystem::current_path(ec).string();
  return f;
}

int runconsole(const std::vector<std::string>& args, const Folders& folders, std::FILE* in,
               std::FILE* out, std::FILE* err, bool progress, const std::string& buildstamp) {
  // "/?" is a command line like any other: the start-up logs it in the
  // current folder before the help ends the run. The usual console spellings
  // only print the help.
  const bool help = !args.empty() && args[0] == "/?";
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(unixlines(helptext(0)).c_str(), out);
    return 0;
  }
  if (!args.empty() && args[0] == "--open") {
    std::fputs(
        "tarnbeck-cli: --open belongs to the window (tarnbeck --open FILE); tarnbeck-cli "
        "converts: tarnbeck-cli FILE-OR-PATTERN... [parameters]\n",
        err);
    return 2;
  }
  if (args.empty()) {
    std::fputs(
        "tarnbeck-cli: no file given. Usage: tarnbeck-cli FILE-OR-PATTERN... [parameters]"
        " (tarnbeck-cli /? lists the parameters)\n",
        err);
    return 2;
  }

  // A check writes nothing: no temporary folder, no log, no output.
  if (const CommandLine cl = commandlinefromargs(args, folders.current);
      ischeckrun(cl, folders.current))
    return runcheck(cl, folders.current, out, err);

  // From here on the run writes to disk. Every later way out, except a failure to make the folder,
  // has to reach removeprivatefolder at the end.
  std::string reason;
  removeleftfolders(folders.tmproot);
  const std::string tmpl = makeprivatefolder(folders.tmproot, reason);
  if (tmpl.empty()) {
    std::fprintf(err, "tarnbeck-cli: %s making a temporary folder in %s\n", reason.c_str(),
                 folders.tmproot.c_str());
    return 1;
  }

  ConsoleServices svc(in, out, err, progress);
  int status = 1;
  try {
    Session session(svc);
    StatusText statustext;
    session.display = &statustext;
    // Attached before startsession, so doevents finds both objects as soon as work begins.
    svc.attach(&session, &statustext);
    session.folders = folders;
    session.folders.temp = tmpl;
    session.buildstamp = buildstamp;

    CommandLine cl = commandlinefromargs(args, session.folders.current);
    BatchOutcome outcome;
    startsession(session, cl.text);
    if (help) {
      // On the terminal's standard output, not as a message box.
      svc.writeout(unixlines(helptext(0)));
      session.exitcode = 0;
    } else {
      autoconvert(session, cl, &outcome);
    }
    svc.clearprogress();
    // The paths are printed together after the batch, once the progress line is gone, so the two
    // do not mix on a terminal.
    for (const auto& o : outcome.converted) svc.writeout(o + "\n");
    status = session.exitcode;
    // svc outlives the session and the status text, which end with this block, so its pointers to
    // them are dropped here.
    svc.attach(nullptr, nullptr);
  } catch (const std::exception& e) {
    // Outside any one file's conversion (each file catches its own): the
    // run ends, but as a failure with its reason, and its folder goes.
    svc.attach(nullptr, nullptr);
    svc.clearprogress();
    std::fprintf(err, "tarnbeck-cli: %s\n", failuretext(e).c_str());
    status = 1;
  }
  // A closed standard output loses the list of outputs, which a script may
  // read: the run fails, though every file was converted.
  if (svc.outerror() != 0) {
    std::fprintf(err, "tarnbeck-cli: %s writing to the standard output\n",
                 errortext(svc.outerror()).c_str());
    // Only a success turns into 1; a status of 2 keeps its more exact meaning.
    if (status == 0) status = 1;
  }
  removeprivatefolder(tmpl);
  return status;
}

}  // namespace tarnbeck
