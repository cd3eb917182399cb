// tarnbeck._tarnbeck: the public library for Python. Points cross as numpy
// arrays filled in C++, failures become Python exceptions that carry the
// program's message, and the library runs without the interpreter's lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnbeck/tarnbeck.h"

namespace py = pybind11;

namespace {

// ---- text and paths ----

// A text of a file (a title, a record, a message quoting a line) as Python
// text: UTF-8 where it is that, otherwise one character a byte (Latin-1),
// so that the text of no file is refused.
py::str filetext(const std::string& s) {
  // A null error handler means strict decoding: the first byte sequence that is not UTF-8 gives
  // null and a pending UnicodeDecodeError instead of replacement characters. A lone byte 0xB0, for
  // example, fails here and comes back from the Latin-1 step as U+00B0, the degree sign.
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr);
  if (o == nullptr) {
    // The failed attempt leaves its exception pending. Without clearing it, the function would
    // return a good string while Python still has an error set, which the interpreter reports as a
    // SystemError.
    PyErr_Clear();
    o = PyUnicode_DecodeLatin1(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr);
  }
  // Latin-1 has a character for every byte value, so null here means something other than the text
  // failed, such as memory. The exception Python has pending is passed on.
  if (o == nullptr) throw py::error_already_set();
  // The decoder returned a new reference, so it is stolen. Borrowing would add a second count that
  // nothing releases.
  return py::reinterpret_steal<py::str>(o);
}

// A path given as str, bytes or os.PathLike, as the file system spells it.
std::string pathof(py::handle path) {
  // os.fsencode raises TypeError for other types and turns the surrogates Python uses for
  // undecodable name bytes back into those bytes. It runs Python code, so it must be called with
  // the interpreter's lock held.
  const py::bytes b = py::module_::import("os").attr("fsencode")(path);
  // The copy belongs to C++, so the path can be used after the lock is released and whatever
  // happens to the Python object.
  return std::string(b);
}

// A path the library gives back, as os.fsdecode would give it.
py::str pathtext(const std::string& s) {
  // Python's file system encoding and its error handler are used here rather than filetext(), so
  // that a name survives the trip back through pathof(). With UTF-8 and the usual surrogateescape
  // handler, a stray byte 0xE9 becomes U+DCE9, which os.fsencode turns into 0xE9 again; Latin-1
  // would make it another name.
  PyObject* o = PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

// ---- the classes the functions return ----

struct Message {
  // The text members are Python objects, so a Message may be made, copied or destroyed only with
  // the lock held. The library's struct of the same name holds plain C++ values and is always
  // spelled with its namespace here.
  py::str file;
  std::int64_t line = 0;
  py::str severity;
  py::str text;
};

// Error leaves the switch instead of returning, so the last line serves it and any value outside
// the enumeration. With no default label, a compiler can warn when an enumerator is added and not
// handled.
const char* severityname(tarnbeck::Severity s) {
  switch (s) {
    case tarnbeck::Severity::Note:
      return "note";
    case tarnbeck::Severity::Warning:
      return "warning";
    case tarnbeck::Severity::Error:
      break;
  }
  return "error";
}

// Keeps every message in its order, notes included, whereas failuretext() picks out the errors.
// Appending turns the C++ Message into a Python object, which works only because the module
// registers that class.
py::list messagelist(const std::vector<tarnbeck::Message>& messages) {
  py::list l;
  for (const auto& m : messages)
    l.append(
        Message{pathtext(m.file), m.line, py::str(severityname(m.severity)), filetext(m.text)});
  return l;
}

// Fields are exposed read-only, which stops Python from assigning another object to them. The
// lists and arrays themselves can still be changed in place by the caller.
struct Spectrum {
  py::array_t<double> x, y;
  py::str title, datatype, xunits, yunits;
  // A default-constructed py::object is a null handle, not None, so None is set explicitly.
  // spectrumof() replaces it only when the file gives a frequency.
  py::object observefrequency = py::none();
  py::list records;
  py::list messages;
  int block = 0;
};

// A failed run that wrote no file never becomes one of these, as convertfile() raises instead. A
// status other than 0 therefore comes with at least one entry in written.
struct Result {
  int status = 0;
  py::list written;
  py::list messages;
};

// A finding of a check. Its line for an editor is made once, by the
// library, so that str() prints what tarnbeck-cli FILE check prints.
struct Finding {
  py::str file;
  std::int64_t line = 0;
  py::str severity;
  py::str rule;
  py::str text;
  // Kept as text because findingline() takes the library's Finding, which is gone by the time
  // Python calls str().
  py::str shown;
};

// Faults in a file are a normal outcome here: status 1 is returned as a value, and only the
// findings that uncheckable() picks out turn into an exception.
struct CheckResult {
  int status = 0;
  py::list findings;
  long errors = 0, warnings = 0;
};

// There is no status field, because writefile() builds a report for status 0 alone and raises for
// the others.
struct WriteReport {
  py::str path;
  double xfactor = 1, yfactor = 1, precision = 0, largesterror = 0, largestxerror = 0;
  py::list messages;
};

// A numpy array that owns the vector's storage: no copy, and no Python
// object a point.
py::array_t<double> arrayof(std::vector<double>&& values) {
  // The vector moves to the heap so that its buffer outlives this call. The move hands over the
  // buffer itself, so the values stay where the reader put them.
  auto* owner = new std::vector<double>(std::move(values));
  // The capsule deletes the vector when the last reference to it goes, which includes numpy views
  // still based on the array. It exists before the array does, so the storage is also freed if
  // making the array throws.
  py::capsule release(owner, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  // Passing the capsule as the base is what makes the array use this memory. Without a base,
  // pybind11 would copy the values, and 65536 points would mean another 524288 bytes.
  return py::array_t<double>(static_cast<py::ssize_t>(owner->size()), owner->data(), release);
}

// ---- failures ----

// The text of the messages that say why a call failed.
std::string failuretext(const std::vector<tarnbeck::Message>& messages) {
  // Errors are joined one a line. If there are none, the second loop joins all messages, so that a
  // failure is still explained. A note "a" with errors "b" and "c" gives "b\nc"; a note "a" with a
  // warning "b" gives "a\nb". An empty list gives an empty text.
  std::string text;
  for (const auto& m : messages) {
    if (m.severity != tarnbeck::Severity::Error) continue;
    if (!text.empty()) text += "\n";
    text += m.text;
  }
  if (text.empty())
    for (const auto& m : messages) text += (text.empty() ? "" : "\n") + m.text;
  return text;
}

// Raises ValueError with the errors of settings that are not valid.
void refusesettings(const tarnbeck::Options& options) {
  // All errors are reported together, one a line, so a caller can correct several settings at
  // once. The callers run this before they hand the options to the library, so no file has been
  // touched when it raises.
  if (options.errors.empty()) return;
  std::string why;
  for (const auto& e : options.errors) why += (why.empty() ? "" : "\n") + e;
  throw py::value_error(why);
}

// Selects what raisefailure() looks at, the file itself for Read and mainly its folder for Write,
// and which exception is left when the file system shows no cause.
enum class Access { Read, Write };

// Raises the exception of a failure that concerns the file at path: the
// OSError subclass that the state of the file system names
// (FileNotFoundError, IsADirectoryError, PermissionError) with the
// program's message, or else ValueError for a file that was read but
// refused and OSError for one that could not be written.
[[noreturn]] void raisefailure(const std::string& path, const std::string& message, Access access) {
  namespace fs = std::filesystem;
  // The error_code overloads keep these queries from throwing while a failure is being reported.
  // Its value is not looked at: a query that fails counts as false.
  std::error_code ec;
  const fs::path p(path);
  int err = 0;
  // The order gives the most specific cause. A missing file would also fail the access test, and a
  // directory can pass it, so both are ruled out first. If err stays 0, the file is there and
  // readable, and the failure lies in its content.
  if (access == Access::Read) {
    if (!fs::exists(p, ec))
      err = ENOENT;
    else if (fs::is_directory(p, ec))
      err = EISDIR;
    else if (::access(path.c_str(), R_OK) != 0)
      err = EACCES;
  } else {
    // A bare name has an empty parent path, which would test as missing. "copy.jdx" is therefore
    // looked up in ".", while "out/copy.jdx" gives "out".
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // A missing target is normal for a write, so the folder is tested in its place. Write
    // permission is asked of the folder because the library renames a temporary file onto the
    // path, which needs rights there and not on a file being replaced.
    if (!fs::exists(folder, ec))
      err = ENOENT;
    else if (!fs::is_directory(folder, ec))
      err = ENOTDIR;
    else if (fs::is_directory(p, ec))
      err = EISDIR;
    else if (::access(folder.c_str(), W_OK) != 0)
      err = EACCES;
  }
  // Only a read ends here. A write with no cause found goes on with None as its number and becomes
  // a plain OSError.
  if (err == 0 && access == Access::Read) throw py::value_error(filetext(message));
  // OSError(errno, text, filename) makes the subclass of the error number.
  const py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(
      err == 0 ? py::object(py::none()) : py::object(py::int_(err)), filetext(message),
      pathtext(path));
  // The object's own type is passed, since calling OSError may have made a subclass: ENOENT gives
  // a FileNotFoundError. An except clause for that subclass then matches.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  // Carries the exception just set through the C++ frames to pybind11, which hands it back to
  // Python.
  throw py::error_already_set();
}

// ---- read ----

// The options of a read, the same checks for a file and for text.
tarnbeck::Options readoptions(std::optional<int> block, const std::string& ntuple) {
  // An absent block passes and leaves the choice to the library. 0 is refused, so the 0 that
  // Spectrum.block holds for a file that is not compound cannot be passed back as a block number.
  if (block && *block < 1)
    throw py::value_error("block counts from 1, not " + std::to_string(*block));
  if (ntuple.empty()) throw py::value_error("ntuple names a data set by its symbol, such as \"R\"");
  // The other settings keep their defaults, as a read uses only these two.
  tarnbeck::Options options;
  options.block = block;
  options.ntuple = ntuple;
  return options;
}

// Takes its argument by value so that the point vectors can be moved out of it. After the first
// two moves s.x and s.y must not be used again. It makes Python objects throughout, so the caller
// must hold the lock again.
Spectrum spectrumof(tarnbeck::SpectrumData s) {
  Spectrum out;
  out.x = arrayof(std::move(s.x));
  out.y = arrayof(std::move(s.y));
  out.title = filetext(s.title);
  out.datatype = filetext(s.datatype);
  out.xunits = filetext(s.xunits);
  out.yunits = filetext(s.yunits);
  if (s.observefrequency) out.observefrequency = py::float_(*s.observefrequency);
  for (const auto& [label, value] : s.records)
    out.records.append(py::make_tuple(filetext(label), filetext(value)));
  out.messages = messagelist(s.messages);
  out.block = s.block;
  return out;
}

Spectrum readfile(const py::object& path, std::optional<int> block, const std::string& ntuple) {
  // Everything taken from Python is turned into C++ values before the lock is released. A wrong
  // path type or block number thus raises before any file is opened.
  const std::string file = pathof(path);
  const tarnbeck::Options options = readoptions(block, ntuple);
  // Declared outside the unlocked scope so that the result is still there once the lock is back.
  tarnbeck::SpectrumData s;
  {
    // Lets other Python threads run while the file is read. Nothing in this scope may make, copy
    // or destroy a Python object; the lock is taken again at the closing brace, before the status
    // is looked at.
    py::gil_scoped_release unlocked;
    s = tarnbeck::read(file, options);
  }
  // raisefailure() does not return, so spectrumof() sees only spectra that were read.
  if (s.status != 0) raisefailure(file, failuretext(s.messages), Access::Read);
  return spectrumof(std::move(s));
}

// Text as the bytes of a file: bytes as they are, a str as UTF-8.
Spectrum readtext(const py::object& text, std::optional<int> block, const std::string& ntuple,
                  const std::string& name) {
  // A copy of the text, so another thread that changes a bytearray during the unlocked read does
  // not affect it.
  std::string bytes;
  // The length comes from the object and not from a terminator, so a zero byte inside the data
  // does not cut the text short.
  if (py::isinstance<py::bytearray>(text))
    bytes.assign(PyByteArray_AsString(text.ptr()),
                 static_cast<std::size_t>(PyByteArray_Size(text.ptr())));
  else if (py::isinstance<py::bytes>(text) || py::isinstance<py::str>(text))
    bytes = text.cast<std::string>();
  else
    throw py::type_error("text takes str or bytes, not " +
                         std::string(py::str(py::type::handle_of(text).attr("__name__"))));
  const tarnbeck::Options options = readoptions(block, ntuple);
  tarnbeck::SpectrumData s;
  {
    py::gil_scoped_release unlocked;
    s = tarnbeck::readtext(bytes, options, name);
  }
  // There is no path whose state could explain the failure, so every one is a ValueError and
  // raisefailure() is not used.
  if (s.status != 0) throw py::value_error(filetext(failuretext(s.messages)));
  return spectrumof(std::move(s));
}

// ---- convert ----

// A keyword's value as a number: any real number but a bool.
double numberof(const std::string& name, py::handle v) {
  // In Python bool is a subclass of int, so True would otherwise pass as 1. Text is refused even
  // when it spells a number, such as "1.5".
  if (py::isinstance<py::bool_>(v) || py::isinstance<py::str>(v) || !PyNumber_Check(v.ptr()))
    throw py::type_error(name + " takes a number, not " +
                         std::string(py::str(py::type::handle_of(v).attr("__name__"))));
  const double d = v.cast<double>();
  // NaN and the infinities are valid Python floats and get through the cast, so they are stopped
  // here, before they become a factor or a limit.
  if (!std::isfinite(d)) throw py::value_error(name + " takes a finite number");
  return d;
}

// A keyword's value as a count of the language: a whole number of 1 to
// 32767.
int countof(const std::string& name, py::handle v) {
  // The index test accepts int and types that behave as one, such as numpy integers, and refuses
  // floats even when whole: keep=3.0 is a TypeError.
  if (py::isinstance<py::bool_>(v) || !PyIndex_Check(v.ptr()))
    throw py::type_error(name + " takes a whole number, not " +
                         std::string(py::str(py::type::handle_of(v).attr("__name__"))));
  // Read in a wider type than the result, so the range is tested on the value as given: 70000 is
  // refused and named as 70000. After the test the narrowing to int loses nothing.
  const long long n = v.cast<long long>();
  if (n < 1 || n > 32767)
    throw py::value_error(name + " takes 1 to 32767, not " + std::to_string(n));
  return static_cast<int>(n);
}

// A keyword's value as a word of the language: it ends a value at a blank.
std::string wordof(const std::string& name, const std::string& w) {
  // An empty text is refused along with blanks, tabs and line ends. "my_file.jdx" passes and "my
  // file.jdx" does not, and for a path this covers the folder names too.
  if (w.empty() || w.find_first_of(" \t\r\n") != std::string::npos)
    throw py::value_error(name + " takes one word without blanks (the settings' language ends a " +
                          "value at a blank), not \"" + w + "\"");
  return w;
}

bool truthof(const std::string& name, py::handle v) {
  // Only the two bool objects are taken. 0, 1 or a text such as "no" is refused, since Python
  // would count that text as true.
  if (!py::isinstance<py::bool_>(v)) throw py::type_error(name + " takes True or False");
  return v.cast<bool>();
}

// Shared by convert() and write(), so both take the same names. The match is exact: "xyy" or "XY"
// is refused.
tarnbeck::OutputForm formof(const std::string& form) {
  if (form == "DIFDUP") return tarnbeck::OutputForm::DifDup;
  if (form == "XYY") return tarnbeck::OutputForm::XYY;
  if (form == "X,Y") return tarnbeck::OutputForm::XY;
  throw py::value_error("form is \"DIFDUP\", \"XYY\" or \"X,Y\", not \"" + form + "\"");
}

// The keywords of convert(), each a setting of the parameter language by a
// Python name; they count before the text, as a command line's parameters
// count before those of autoconvert.txt.
void applykeywords(tarnbeck::Options& o, const py::kwargs& keywords) {
  // Runs on options already parsed from the text, so each assignment replaces what the text gave:
  // convert(p, "keep=1", keep=2) ends with keep at 2. Settings without a keyword stay as parsed.
  for (const auto& [key, value] : keywords) {
    const std::string name = py::str(key);
    // None counts as not given and leaves the text's setting, or the default, in place. A wrapper
    // can therefore pass all its optional arguments on.
    if (value.is_none()) continue;
    if (name == "block") {
      o.block = countof(name, value);
    } else if (name == "ntuple") {
      o.ntuple = wordof(name, py::str(value));
    } else if (name == "keep") {
      o.keep = countof(name, value);
    } else if (name == "range") {
      // A str is a sequence as well, so without its own test "15" would pass as the two limits "1"
      // and "5".
      if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) ||
          py::len(value) != 2)
        throw py::type_error("range takes two limits, (from, to); either may be None");
      const py::sequence limits = py::reinterpret_borrow<py::sequence>(value);
      // Each limit is set on its own: (None, 10) sets only the upper field and leaves from as the
      // text gave it. The two are not compared or swapped here.
      if (!limits[0].is_none()) o.from = numberof("range", limits[0]);
      if (!limits[1].is_none()) o.to = numberof("range", limits[1]);
    } else if (name == "intfactor") {
      o.intfactor = numberof(name, value);
    } else if (name == "intoffset") {
      o.intoffset = numberof(name, value);
    } else if (name == "intmin") {
      o.intmin = numberof(name, value);
    } else if (name == "outfile") {
      // pathof() comes first so that a pathlib.Path works too; the word test then applies to the
      // whole path.
      o.outfile = wordof(name, pathof(value));
    } else if (name == "form") {
      o.form = formof(py::str(value));
    } else if (name == "ir") {
      const std::string ir = py::str(value);
      if (ir != "trans" && ir != "abs")
        throw py::value_error("ir is \"trans\" or \"abs\", not \"" + ir + "\"");
      // The test above leaves only two values, so anything that is not "trans" is "abs" here.
      o.ir = ir == "trans" ? tarnbeck::IrOutput::Transmittance : tarnbeck::IrOutput::Absorbance;
    } else if (name == "integral") {
      // The option is the negative of the keyword, so the value is inverted: integral=False sets
      // nointegral, and integral=True clears one that the text had set. fixintegral works the same
      // way.
      o.nointegral = !truthof(name, value);
    } else if (name == "fixintegral") {
      o.nofixintegral = !truthof(name, value);
    } else if (name == "compound") {
      o.compound = truthof(name, value);
    } else if (name == "htm") {
      o.htm = truthof(name, value);
    } else if (name == "csv") {
      o.csv = truthof(name, value);
    } else if (name == "noauto") {
      o.noauto = truthof(name, value);
    } else if (name == "ask") {
      o.ask = truthof(name, value);
    } else {
      // The binding collects any keyword, so Python itself cannot reject a misspelt one. This
      // branch does, in the wording Python uses for its own functions.
      throw py::type_error("convert() got an unexpected keyword argument '" + name + "'");
    }
  }
}

Result convertfile(const py::object& path, const std::string& text, const py::kwargs& keywords) {
  const std::string file = pathof(path);
  // Faults in the text are collected in options.errors, not thrown. The keywords are applied next
  // and leave that list alone, so a bad setting in the text is still refused when a keyword gives
  // the same setting properly. A bad keyword raises first.
  tarnbeck::Options options = tarnbeck::Options::parse(text);
  applykeywords(options, keywords);
  refusesettings(options);
  tarnbeck::Result r;
  {
    py::gil_scoped_release unlocked;
    r = tarnbeck::convert(file, options);
  }
  // A run that wrote nothing failed as a whole; one that wrote something is
  // a result, whatever went wrong on its way (an empty range, an export).
  if (r.status != 0 && r.written.empty()) raisefailure(file, failuretext(r.messages), Access::Read);
  Result out;
  out.status = r.status;
  for (const auto& w : r.written) out.written.append(pathtext(w));
  out.messages = messagelist(r.messages);
  return out;
}

// ---- check ----

// Whether a finding says that the file was not checked at all: it could not
// be opened, or it is no JCAMP-DX file (the validator's rules of the file as
// a whole, at line 0). Those are failures, as for read() and convert(); every
// other finding is part of the result.
bool uncheckable(const tarnbeck::Finding& f) {
  return f.line == 0 && (f.rule == "unreadable" || f.rule == "not-jcamp");
}

CheckResult checkfile(const py::object& path, const std::optional<std::string>& text) {
  const std::string file = pathof(path);
  // None and an empty text mean the same, no settings.
  const tarnbeck::Options options = tarnbeck::Options::parse(text.value_or(""));
  refusesettings(options);
  tarnbeck::CheckResult r;
  {
    py::gil_scoped_release unlocked;
    r = tarnbeck::check(file, options);
  }
  // All findings are searched before any Python result is built, and the first match raises. The
  // state of the file then picks the exception: a missing file gives FileNotFoundError, and a
  // readable one that is not JCAMP-DX gives ValueError.
  for (const auto& f : r.findings)
    if (uncheckable(f)) raisefailure(file, f.file + ": " + f.text, Access::Read);
  CheckResult out;
  out.status = r.status;
  out.errors = r.errors;
  out.warnings = r.warnings;
  for (const auto& f : r.findings)
    out.findings.append(Finding{pathtext(f.file), f.line, py::str(severityname(f.severity)),
                                filetext(f.rule), filetext(f.text),
                                filetext(tarnbeck::findingline(f))});
  return out;
}

// ---- write ----

using Points = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Gives a view without copying, valid only while the array lives. A single number arrives as an
// array of 0 dimensions and is refused like a table of 2.
std::span<const double> pointsof(const char* name, const Points& a) {
  if (a.ndim() != 1)
    throw py::value_error(std::string(name) + " must be one-dimensional, not of " +
                          std::to_string(a.ndim()) + " dimensions");
  // One pointer and a count describe the points only because Points asks for contiguous doubles.
  // pybind11 converts integers, other float types and strided slices before the call.
  return {a.data(), static_cast<std::size_t>(a.size())};
}

WriteReport writefile(const py::object& path, const Points& x, const Points& y,
                      const std::string& form, const std::string& title,
                      const std::string& datatype, const std::string& xunits,
                      const std::string& yunits, std::optional<double> observefrequency,
                      const py::object& records, std::optional<double> precision) {
  const std::string file = pathof(path);
  tarnbeck::WriteSettings s;
  s.form = formof(form);
  s.title = title;
  s.datatype = datatype;
  s.xunits = xunits;
  s.yunits = yunits;
  s.observefrequency = observefrequency;
  s.precision = precision;
  // A dict is read through items(), anything else is iterated as it is, so {".SOLVENT NAME":
  // "CDCl3"} and [(".SOLVENT NAME", "CDCl3")] give the same record. Both keep their order, which
  // becomes the order in the file; only the list form can repeat a label.
  const py::object pairs = py::hasattr(records, "items") ? records.attr("items")() : records;
  for (const py::handle pair : pairs) {
    // The str test matters because a text of two characters, such as "ab", is a sequence of length
    // 2 and would pass as label "a" and value "b".
    if (!py::isinstance<py::sequence>(pair) || py::isinstance<py::str>(pair) || py::len(pair) != 2)
      throw py::type_error("records holds (label, value) pairs of text");
    const py::sequence p = py::reinterpret_borrow<py::sequence>(pair);
    // Numbers are not turned into text here, so how a value is written, its digits above all,
    // stays with the caller.
    if (!py::isinstance<py::str>(p[0]) || !py::isinstance<py::str>(p[1]))
      throw py::type_error("records holds (label, value) pairs of text");
    s.records.emplace_back(p[0].cast<std::string>(), p[1].cast<std::string>());
  }
  // The parameters x and y hold the arrays for the whole call, so the spans stay valid while the
  // lock is released. An argument that already was a contiguous float64 array is not copied: its
  // contents must not change until the call returns.
  const std::span<const double> xs = pointsof("x", x), ys = pointsof("y", y);
  tarnbeck::WriteReport r;
  {
    py::gil_scoped_release unlocked;
    r = tarnbeck::write(file, xs, ys, s);
  }
  const std::string why = failuretext(r.messages);
  // Status 2 concerns the points or settings, so it is a ValueError whatever the state of the
  // path. Status 1 is explained by the folder or the target.
  if (r.status == 2) throw py::value_error(filetext(why));
  if (r.status == 1) raisefailure(file, why, Access::Write);
  // What is left is a file that did not read back to the points given. pybind11 turns this
  // exception into a RuntimeError, which tells it apart from bad input and from file system
  // trouble.
  if (r.status != 0) throw std::runtime_error(why);
  WriteReport out;
  out.path = pathtext(r.written);
  out.xfactor = r.xfactor;
  out.yfactor = r.yfactor;
  out.precision = r.precision;
  out.largesterror = r.largesterror;
  out.largestxerror = r.largestxerror;
  out.messages = messagelist(r.messages);
  return out;
}

// This is Python's own repr, with nothing cut off: text comes quoted and with its line ends
// escaped, so a multi-line message stays on one line.
std::string shortrepr(const py::handle& o) {
  return std::string(py::repr(o));
}

}  // namespace

// The name must match that of the extension file, since Python derives from it the init function
// it looks for. The classes are registered before the functions so that the generated signatures
// show their Python names.
PYBIND11_MODULE(_tarnbeck, m) {
  m.doc() = "Tarnbeck's reader, converter, checker and compact writer of JCAMP-DX spectra.";

  // No constructor is bound, here or for the other classes, so Python code receives instances from
  // the module's functions and cannot make its own.
  py::class_<Message>(m, "Message", "One message of a read, a conversion or a write.")
      .def_readonly("file", &Message::file, "The file it concerns (\"\" for the run as a whole).")
      .def_readonly("line", &Message::line,
                    "The 1-based line of that file it concerns; 0 for the file as a whole.")
      .def_readonly("severity", &Message::severity,
                    "\"note\" (what was done on the way), \"warning\" (the result may not be "
                    "what the file meant) or \"error\".")
      .def_readonly("text", &Message::text, "What the program says.")
      .def("__str__", [](const Message& msg) { return msg.text; })
      .def("__repr__", [](const Message& msg) {
        return "Message(file=" + shortrepr(msg.file) + ", line=" + std::to_string(msg.line) +
               ", severity=" + shortrepr(msg.severity) + ", text=" + shortrepr(msg.text) + ")";
      });

  py::class_<Spectrum>(m, "Spectrum",
                       "A spectrum as read: one block of a compound file, one data set of an "
                       "NTUPLES table.")
      .def_readonly("x", &Spectrum::x,
                    "The abscissas of every point in file order (numpy float64), in the file's "
                    "units (XUNITS) after XFACTOR and the axis corrections a conversion makes.")
      .def_readonly("y", &Spectrum::y,
                    "The ordinates of every point (numpy float64), in the file's units (YUNITS) "
                    "after YFACTOR.")
      .def_readonly("title", &Spectrum::title, "##TITLE=")
      .def_readonly("datatype", &Spectrum::datatype, "##DATA TYPE=")
      .def_readonly("xunits", &Spectrum::xunits, "##XUNITS=")
      .def_readonly("yunits", &Spectrum::yunits, "##YUNITS=")
      .def_readonly("observe_frequency", &Spectrum::observefrequency,
                    "##.OBSERVE FREQUENCY= in MHz, or None when the file gives none.")
      .def_readonly("records", &Spectrum::records,
                    "The labelled records of the block in file order, as (label, value): the "
                    "label as written without \"##\" and \"=\", the value trimmed and without its "
                    "\"$$\" comment, the lines of a value of several joined with \"\\n\".")
      .def_readonly("messages", &Spectrum::messages,
                    "What the reader had to say of the file (a damaged line, say).")
      .def_readonly("block", &Spectrum::block,
                    "The block read (1, 2, ...), or 0 for a file that is not compound.")
      .def("__repr__", [](const Spectrum& s) {
        // Shows the number of points and not the values, which keeps a large spectrum readable at
        // the prompt.
        return "<tarnbeck.Spectrum " + shortrepr(s.title) + ", " + std::to_string(s.x.size()) +
               " points>";
      });

  py::class_<Result>(m, "Result", "What a conversion did.")
      .def_readonly("status", &Result::status,
                    "As tarnbeck-cli's exit status: 0 converted with points, 1 something "
                    "failed although files were written (no point in the range, an export).")
      .def_readonly("written", &Result::written,
                    "Every file written: the output, then the CSV export and the page.")
      .def_readonly("messages", &Result::messages, "What the console program would have printed.")
      .def("__repr__", [](const Result& r) {
        return "Result(status=" + std::to_string(r.status) + ", written=" + shortrepr(r.written) +
               ")";
      });

  py::class_<Finding>(m, "Finding",
                      "One finding of a check: what is wrong with the file, and on which line.")
      .def_readonly("file", &Finding::file, "The file checked, as the path given names it.")
      .def_readonly("line", &Finding::line,
                    "The 1-based line of the record or data line concerned; 0 for the file as a "
                    "whole.")
      .def_readonly("severity", &Finding::severity,
                    "\"error\" (the data are wrong or cannot be read) or \"warning\" (what a "
                    "careful writer would fix).")
      .def_readonly("rule", &Finding::rule,
                    "The short name of the rule (\"ycheck\", \"npoints\", "
                    "\"long-line\", ...).")
      .def_readonly("text", &Finding::text, "What was expected and what was found.")
      .def("__str__", [](const Finding& f) { return f.shown; })
      .def("__repr__", [](const Finding& f) {
        // Leaves out the line made for editors, as it only repeats these fields.
        return "Finding(file=" + shortrepr(f.file) + ", line=" + std::to_string(f.line) +
               ", severity=" + shortrepr(f.severity) + ", rule=" + shortrepr(f.rule) +
               ", text=" + shortrepr(f.text) + ")";
      });

  py::class_<CheckResult>(m, "CheckResult", "What a check found.")
      .def_readonly("status", &CheckResult::status,
                    "As tarnbeck-cli FILE check's exit status: 0 no error (warnings allowed), 1 "
                    "an error.")
      .def_readonly("findings", &CheckResult::findings,
                    "The findings in line order. A rule met on many lines lists its first ten, "
                    "then one finding that counts the rest.")
      .def_readonly("errors", &CheckResult::errors,
                    "The lines with an error, all of them, listed or not.")
      .def_readonly("warnings", &CheckResult::warnings, "The lines with a warning.")
      .def("__repr__", [](const CheckResult& r) {
        // Gives the counts and not the findings, whose list can be long.
        return "CheckResult(status=" + std::to_string(r.status) +
               ", errors=" + std::to_string(r.errors) + ", warnings=" + std::to_string(r.warnings) +
               ")";
      });

  py::class_<WriteReport>(m, "WriteReport", "What a write did.")
      .def_readonly("path", &WriteReport::path, "The file written.")
      .def_readonly("xfactor", &WriteReport::xfactor, "##XFACTOR= of the file.")
      .def_readonly("yfactor", &WriteReport::yfactor,
                    "##YFACTOR= of the file: the ordinates are written as whole multiples of it.")
      .def_readonly("precision", &WriteReport::precision,
                    "The largest difference allowed between an ordinate given and one written.")
      .def_readonly("largest_error", &WriteReport::largesterror,
                    "The largest difference between an ordinate given and the one the "
                    "program's reader reads back from the file.")
      .def_readonly("largest_x_error", &WriteReport::largestxerror, "The same for the abscissas.")
      .def_readonly("messages", &WriteReport::messages, "What the writer had to say.")
      .def("__repr__", [](const WriteReport& r) {
        // The numbers go through a Python float because std::to_string writes six decimals: a
        // factor of 1e-07 would show as 0.000000.
        return "WriteReport(path=" + shortrepr(r.path) +
               ", yfactor=" + shortrepr(py::float_(r.yfactor)) +
               ", largest_error=" + shortrepr(py::float_(r.largesterror)) + ")";
      });

  // None for block becomes an empty optional, so readoptions() can tell "not given" from a number.
  m.def("read", &readfile, py::arg("path"), py::arg("block") = py::none(), py::arg("ntuple") = "R",
        R"(Reads one spectrum of a JCAMP-DX file.

block chooses the block of a compound file (default: the first that holds
a data table), ntuple the data set of an NTUPLES table by its symbol ("R"
real, "I" imaginary). The file is only read, also when its lines do not end
with CR LF.

Raises FileNotFoundError, IsADirectoryError or PermissionError when the file
cannot be read, and ValueError for a file that is not JCAMP-DX, has no such
block or data set, or holds no data table the program reads; the message is
the program's.)");

  // The text is bound as a plain object, so readtext() chooses by type and raises its own
  // TypeError.
  m.def("read_text", &readtext, py::arg("text"), py::arg("block") = py::none(),
        py::arg("ntuple") = "R", py::arg("name") = "(text)",
        R"(Reads one spectrum of JCAMP-DX text held in memory, as read reads a file.

text is the file's content: bytes as they are, or a str (taken as UTF-8);
any line ends. name stands for the text in messages. block and ntuple as
for read.

Raises ValueError for text that is not JCAMP-DX, has no such block or data
set, or holds no data table the program reads; the message is the
program's.)");

  // The keywords are not declared one by one, so a new setting needs a branch in applykeywords()
  // and a mention in this text.
  m.def("convert", &convertfile, py::arg("path"), py::arg("options") = "",
        R"(Converts a file as tarnbeck-cli PATH OPTIONS does, writing the same bytes.

options is the parameter text of the command line ("keep=1 XYY"); keywords
give the same settings by name and count before it: block, ntuple, keep,
range=(from, to), intfactor, intoffset, intmin, outfile, form ("DIFDUP",
"XYY" or "X,Y"), ir ("trans" or "abs"), integral, fixintegral, compound,
htm, csv, noauto, ask. As for the console program, the output goes to new/
beside the input (or to outfile), autoconvert.txt of the current folder is
appended unless noauto, and tarnbeck.log of the current folder records the
run; a question takes the answer that loses nothing.

Raises FileNotFoundError when there is no such file, ValueError for a bad
setting or a file that is not JCAMP-DX (nothing written), TypeError for an
unknown keyword.)");

  m.def("check", &checkfile, py::arg("path"), py::arg("options") = py::none(),
        R"(Checks a file as tarnbeck-cli PATH check does: what is wrong with it, and where.

Every block of a compound file and every page of an NTUPLES table is checked
with the program's own record rules and decoder: the structure, the required
records, numbers, the data table against its header, every data line (its
abscissa, the check value, the characters), the text and the NMR records.
str() of a finding is the line the console program prints for it,
"<path>:<line>: <error|warning>: <text> [<rule>]". options is parameter
text as for convert(); the check uses no setting, but refuses one that is not
valid, as the console program does. The file is only read, as it is
(whatever its line ends): nothing is written, repaired or logged, and
autoconvert.txt is not read.

Raises FileNotFoundError, IsADirectoryError or PermissionError when the file
cannot be read, and ValueError for a file that is not JCAMP-DX (nothing was
checked) or a setting that is not valid.)");

  // Everything after y must be named, which lets required arguments such as title follow form,
  // which has a default, and keeps four texts in a row from being swapped by position. The default
  // for records is an empty tuple, which no call can alter.
  m.def("write", &writefile, py::arg("path"), py::arg("x"), py::arg("y"), py::kw_only(),
        py::arg("form") = "DIFDUP", py::arg("title"), py::arg("datatype"), py::arg("xunits"),
        py::arg("yunits"), py::arg("observe_frequency") = py::none(),
        py::arg("records") = py::tuple(), py::arg("precision") = py::none(),
        R"(Writes one spectrum as a compact JCAMP-DX 5.01 file.

form "DIFDUP" (compressed ordinates with the y-check) and "XYY" (plain
ordinates after each abscissa) need evenly spaced x, each value within a
hundredth of a step of the line from the first to the last; "X,Y" writes any
abscissas, a pair a line. Ordinates are written as whole numbers of at most
9 digits times YFACTOR, the largest factor found that keeps each within
precision (default: a ten-millionth of the largest absolute ordinate); lines
are at most 80 characters long. records are further (label, value) pairs
(label without "##" and "="), written after TITLE, JCAMP-DX, DATA TYPE,
ORIGIN and OWNER; those that describe the data table are refused.

The file is made and read back by the program's own reader first, and put
at path (replacing a file there) only when every point comes back within
the precision. Raises ValueError for points or settings that cannot be
written (NaN, infinity, uneven x, a refused record), FileNotFoundError,
PermissionError or OSError when the file cannot be written.)");
}
