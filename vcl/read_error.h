// The error a form description that cannot be read raises, and how its messages quote.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {

// An error in a form description. what() reads "line N: <what is wrong>".
class EReadError : public std::runtime_error {
 public:
  EReadError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const noexcept { return line_; }

 private:
  int line_;
};

// A name or a piece of the text as a message shows it: in double quotes.
inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace vcl
