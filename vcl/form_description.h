// A form description as a tree: its objects, each with its class, its properties and the
// objects inside it. ParseFormText (form_text.h) makes one from the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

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

}  // namespace vcl
