/*
 * Puts questions to nolossanswer and formats two local times: the current one for now(), and the
 * modification time of the file holding this code for codestamp().
 */
#include "api/collect.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <ctime>

#include "conversion/questions.h"

namespace tarnbeck {

Answer CollectingServices::ask(const std::string& text, Buttons buttons) {
  return nolossanswer(text, buttons);
}

std::string CollectingServices::now() {
  std::time_t t = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&t, &tmv);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
  return buf;
}

std::string codestamp() {
  // The shared library's own file; linked into a program, the program's.
  Dl_info info{};
  struct stat st {};
  const bool found = dladdr(reinterpret_cast<void*>(&codestamp), &info) != 0 && info.dli_fname &&
                     *info.dli_fname && stat(info.dli_fname, &st) == 0;
  // When dladdr or its stat fails, the running executable's time stands in; only if that fails too
  // is the result empty.
  if (!found && stat("/proc/self/exe", &st) != 0) return {};
  std::tm tm{};
  if (!localtime_r(&st.st_mtime, &tm)) return {};
  char buf[32];
  if (std::strftime(buf, sizeof buf, " %Y-%m-%d %H:%M:%S", &tm) == 0) return {};
  return buf;
}

}  // namespace tarnbeck
