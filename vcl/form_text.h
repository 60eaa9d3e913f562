// The text form description: the tree that a form's stored description holds, and the parser
// that reads it from the platform's text form syntax:
//
//   object Form1: TForm1
//     Caption = 'Ruvex'
//     Font.Height = -11
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// An error in a form description. what() reads "line N: <what is wrong>".
class EReadError : public std::runtime_error {
 public:
  EReadError(int line, const std::string& message);
  int line() const noexcept { return line_; }

 private:
  int line_;
};

struct FormValue {
  enum class Kind { Integer, Identifier, String, Set };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;      // Integer: decimal or $hex, possibly negative
  std::string identifier;        // Identifier: clBtnFace, True, Button1Click, ...
  std::u16string string;         // String: 'it''s' #13#10 'x', joined into one
  std::vector<std::string> set;  // Set: [fsBold, fsItalic] gives {"fsBold", "fsItalic"}
  friend bool operator==(const FormValue&, const FormValue&) = default;
};

struct FormProperty {
  std::string name;  // as written, dotted names included: "Font.Height"
  FormValue value;
  int line = 0;  // where the property starts, counted from 1
  friend bool operator==(const FormProperty&, const FormProperty&) = default;
};

struct FormObject {
  std::string name;       // Form1
  std::string className;  // TForm1
  int line = 0;           // the line of its "object" keyword
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;
  friend bool operator==(const FormObject&, const FormObject&) = default;
};

// Parses one complete description: a single top-level object and nothing after it but white
// space. Throws EReadError, naming the line and the cause, for anything else.
FormObject ParseFormText(std::string_view text);

}  // namespace vcl
