/*
 * Records each question and file dialog, then answers it from the front of a scripted queue,
 * falling back to defaultanswer or an empty path once the script has run out.
 */
#include "support/recordingservices.h"

namespace tarnbeck {

Answer RecordingServices::ask(const std::string& text, Buttons buttons) {
  questions.push_back(text);
  Answer a = defaultanswer;
  if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  }
  // An unscripted Ok on a Yes/No question means Yes.
  if (a == Answer::Ok && (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel))
    a = Answer::Yes;
  // The reverse case: a scripted Yes counts as Ok here.
  if (a == Answer::Yes && buttons == Buttons::OkCancel) a = Answer::Ok;
  return a;
}

std::string RecordingServices::filedialog(const FileDialogRequest& request) {
  dialogs.push_back(request);
  if (dialogresults.empty()) return "";
  std::string r = dialogresults.front();
  dialogresults.pop_front();
  return r;
}

}  // namespace tarnbeck
