/*
 * Builds the two questions and later recognises them by their opening words alone, so the wording
 * that asks and the wording that is tested come from the same constants and cannot drift apart.
 */
#include "conversion/questions.h"

namespace tarnbeck {

namespace {

constexpr const char* kOverwrite = "This will overwrite the original file, ";
constexpr const char* kIncludeOriginal = "Do you want to include the original file, ";

bool startswith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::string overwritequestion(const std::string& infile) {
  return kOverwrite + infile;
}

std::string includeoriginalquestion(const std::string& name) {
  return kIncludeOriginal + name + "?";
}

Answer nolossanswer(const std::string& question, Buttons buttons) {
  // The refusal has to be a button the box has: Cancel for OK/Cancel, No for the others.
  if (startswith(question, kOverwrite))
    return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
  if (startswith(question, kIncludeOriginal)) return Answer::No;
  return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

}  // namespace tarnbeck
