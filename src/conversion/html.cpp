#include "conversion/html.h"

#include <filesystem>

#include "conversion/outputpath.h"
#include "conversion/questions.h"
#include "conversion/svgplot.h"
#include "input/lineends.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

// The src value of an embed tag for a file name. The value is a relative URL
// inside markup, so a file name must neither end the attribute or the tag
// nor start an entity, and must keep pointing at its file: "%", "#", "?" and
// ":" (which would read as a scheme) and control characters are
// percent-encoded, "&", "<", ">" and quotes become entities, and a value
// holding anything an unquoted attribute cannot hold is put in quotes.
// Ordinary names come out unchanged.
std::string srcvalue(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string v;
  bool quote = false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        v += "&amp;";
        quote = true;
        break;
      case '<':
        v += "&lt;";
        quote = true;
        break;
      case '>':
        v += "&gt;";
        quote = true;
        break;
      case '"':
        v += "&quot;";
        quote = true;
        break;
      case '\'':
        v += "&#39;";
        quote = true;
        break;
      case ' ':
      case '=':
      case '`':
        v += ch;
        quote = true;
        break;
      case '%':
      case '#':
      case '?':
      case ':':
        v += '%';
        v += hex[c >> 4];
        v += hex[c & 15];
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          v += '%';
          v += hex[c >> 4];
          v += hex[c & 15];
        } else {
          v += ch;
        }
    }
  }
  return quote ? "\"" + v + "\"" : v;
}

// The embed line for a source, and the tag as the page shows it.
std::string embedline(const std::string& src) {
  return "<embed src=" + src + " width=600 height=300 jcamp_grid=true jcamp_revplot=true>" + crlf;
}
std::string showntag(const std::string& embed) {
  return "&lt;" + embed.substr(1);
}

// A drawing of a file's spectrum, in a paragraph of its own and centred as
// the rest of the page.
std::string plotblock(Services& svc, const PlotRequest& request) {
  return std::string("<p><center>") + crlf + svgplot(svc, request) + "</center>" + crlf;
}

}  // namespace

std::string htmlpagepath(const std::string& infile) {
  return inputfolder(infile) + "/new" + kSep + withextension(namepart(infile), ".htm");
}

std::string htmlcopypath(const std::string& infile) {
  return inputfolder(infile) + "/new" + kSep + namepart(infile);
}

PageResult makehtml(Engine& en) {
  const Spectrum& sp = en.sp;
  std::string name = namepart(sp.infile);
  if (name.empty()) return PageResult::Cancelled;  // no input file: nothing to embed
  if (const std::string why = newfolderproblem(sp.infile); !why.empty()) {
    en.svc.message(why);
    return PageResult::Failed;
  }
  std::string folder = inputfolder(sp.infile) + "/new";
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);

  // The page embeds the converted file under the input's name beside it,
  // wherever the output was saved. Copying a file onto itself is skipped.
  const std::string copy = htmlcopypath(sp.infile);
  std::string reason;
  // An output written through to a device or a pipe cannot be read back:
  // the temporary file holds the same bytes.
  const std::string converted =
      sp.outfilenamed && writesthrough(sp.outfile) ? sp.tempfile : sp.outfile;
  if (!replacesfile(copy, converted) &&
      !copyfileatomic(converted, copy, reason, LinkTarget::Replace)) {
    en.svc.message(reason + " writing " + copy);
    return PageResult::Failed;
  }

  std::string embed = embedline(srcvalue(name));
  std::string page =
      std::string("<center>") + crlf + embed + "<p>" + crlf + showntag(embed) + "</center>" + crlf;

  Answer a = en.svc.ask(includeoriginalquestion(name), Buttons::YesNoCancel);
  if (a == Answer::Cancel) return PageResult::Cancelled;
  if (a == Answer::Yes) {
    std::string original = embedline(srcvalue("../" + name));
    page += std::string("<hr><center>") + crlf + original + "<p>" + crlf + showntag(original) +
            "</center>" + crlf;
  }
  page += crlf;

  // The lines above are the page as the plug-in reads it, unchanged. After
  // them, drawings that any browser shows: the converted spectrum, and the
  // original when it is included, as the embed tags name them.
  PlotRequest drawn;
  drawn.file = converted;
  drawn.source = PlotSource::Converted;
  drawn.caption = name + " (converted)";
  page += plotblock(en.svc, drawn);
  if (a == Answer::Yes) {
    PlotRequest original;
    // What was read for it: a read-only input is read from its repaired copy.
    original.file = readablepath(en, sp.infile);
    original.source = PlotSource::Original;
    original.block = sp.iblock;
    original.ntuplesym = sp.ntuplesym;
    original.ntuplecol = sp.ntuplecol;
    original.caption = "../" + name + " (original)";
    page += plotblock(en.svc, original);
  }

  const std::string pagefile = htmlpagepath(sp.infile);
  // A page that was asked for and not written is a failure to tell: a
  // script would otherwise take the old page, or none, for this one.
  if (!writefileatomic(pagefile, page, reason, LinkTarget::Replace)) {
    en.svc.message(reason + " writing " + pagefile);
    return PageResult::Failed;
  }
  shellopen(en, pagefile, 3);
  return PageResult::Written;
}

void shellopen(Engine& en, const std::string& sfile, int nshow) {
  // The window state is the desktop's business; no shell is involved.
  (void)nshow;
  if (!en.svc.openfile(sfile)) en.svc.message(noapplicationtext(sfile));
}

}  // namespace tarnbeck
