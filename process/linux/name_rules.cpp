/*
 * Turns the bytes of a process's names into text to compare, and picks which of its kernel name,
 * file name and arguments tell its full name. The functions keep no state: results are views of
 * the caller's bytes or go into strings the caller lends.
 */
#include "name_rules.h"

#include "process_services.h"
#include "utf8_to_utf16.h"

namespace ruvex::linux_proc {

void DecodeProgramName(std::string_view bytes, bool restUnknown, std::u16string& out) {
  // One unit more than is kept, so that a name of 261 units shows as too long while one of 260
  // stays whole.
  Utf8ToUtf16(bytes, kMaxNameUnits + 1, out);
  if (out.size() > kMaxNameUnits) {
    out.resize(kMaxNameUnits);
    restUnknown = true;
  }
  if (restUnknown) {
    out.push_back(kRestUnknown);
  }
}

bool CutCouldBegin(std::u16string_view cut, std::u16string_view lowerTarget, std::u16string& room) {
  // A UTF-8 character is at most 4 bytes: at most 3 of them are kept.
  for (int bytes = 0; bytes < 3 && !cut.empty() && IsUndecodableByte(cut.back()); ++bytes) {
    cut.remove_suffix(1);
  }
  // If nothing is left of the cut, it begins every target and the answer is true.
  room.assign(cut);
  process_services::LowerCase(room);
  return lowerTarget.starts_with(room);
}

ProcessNames NamesOf(std::string_view kernelName, std::optional<std::string_view> file,
                     std::optional<std::string_view> argv0) {
  ProcessNames names;
  if (file && file->starts_with(kernelName)) {
    names.file = file;
  }
  if (kernelName.size() < kKernelNameBytes) {
    // For the kernel name "chromium-browse", argv[0] "chromium-browser" is taken when the file is
    // "chromium-browser-v2", but not when it is "chromium".
    names.started = kernelName;
  } else if (argv0 && argv0->starts_with(kernelName) &&
             (!names.file || names.file->starts_with(*argv0))) {
    names.started = argv0;
  } else {
    names.started = names.file;
  }
  return names;
}

std::optional<std::string_view> ScriptName(std::span<const Argument> arguments) {
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    if (argument->file == ArgumentFile::kRunnable) {
      return argument->name;
    }
  }
  for (const Argument& argument : arguments) {
    if (argument.file == ArgumentFile::kUnknown) {
      return argument.name;
    }
  }
  return std::nullopt;
}

}  // namespace ruvex::linux_proc
