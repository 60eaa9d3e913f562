// Any bytes as a form description. The parser either builds a tree or throws EReadError naming
// a line of the text, and the tree, written back out, parses to itself, lines included. The tree
// is then read into the program's main window, TForm1, which either fills every field or throws
// EReadError; reading binds the click handler, never calls it. Anything else aborts, as does any
// sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "form1.h"
#include "form_bindings.h"
#include "form_reader.h"
#include "form_text.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void RequireNamesALineOf(const vcl::EReadError& error, std::string_view text) {
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  Require(error.line() >= 1 && error.line() <= lines, "an error names a line of the text");
  const std::string prefix = "line " + std::to_string(error.line()) + ": ";
  Require(std::string_view(error.what()).starts_with(prefix), "an error begins with its line");
}

// Writes a tree in the text form syntax, each object and property on the line it came from.
// Strings go as character codes, which carry any UTF-16 unit.
class Writer {
 public:
  explicit Writer(const vcl::FormObject& root) { WriteObject(root); }
  const std::string& text() const { return text_; }

 private:
  void MoveTo(int line) {
    for (; line_ < line; ++line_) {
      text_ += '\n';
    }
  }

  void WriteObject(const vcl::FormObject& object) {
    MoveTo(object.line);
    text_ += " object " + object.name + ": " + object.className;
    for (const vcl::FormProperty& property : object.properties) {
      MoveTo(property.line);
      text_ += " " + property.name + " = ";
      WriteValue(property.value);
    }
    for (const vcl::FormObject& child : object.children) {
      WriteObject(child);
    }
    text_ += " end";
  }

  void WriteValue(const vcl::FormValue& value) {
    switch (value.kind) {
      case vcl::FormValue::Kind::Integer:
        text_ += std::to_string(value.integer);
        break;
      case vcl::FormValue::Kind::Identifier:
        text_ += value.identifier;
        break;
      case vcl::FormValue::Kind::String:
        if (value.string.empty()) text_ += "''";
        for (const char16_t unit : value.string) {
          text_ += "#" + std::to_string(static_cast<unsigned>(unit));
        }
        break;
      case vcl::FormValue::Kind::Set:
        text_ += "[";
        for (std::size_t i = 0; i < value.set.size(); ++i) {
          text_ += (i == 0 ? "" : ", ") + value.set[i];
        }
        text_ += "]";
        break;
    }
  }

  std::string text_;
  int line_ = 1;
};

void ReadIntoForm(const vcl::FormObject& root, std::string_view text) {
  TForm1 form(nullptr);
  try {
    vcl::FormReader(form).Read(root);
  } catch (const vcl::EReadError& error) {
    RequireNamesALineOf(error, text);
    return;
  }
  for (const auto& field : form.Bindings().fields) {
    Require(form.FindComponent(field.name) != nullptr,
            "a description that reads makes a component for every field");
  }
  Require(form.Edit1 != nullptr && form.Button1 != nullptr && form.XPManifest1 != nullptr,
          "a description that reads fills every field");
  Require(form.Controls().size() == 2, "the form parents its edit box and its button only");
}

}  // namespace

// The program's own description, built into it, reads into TForm1 before any input is tried:
// it is the main seed, and a change to TForm1 that it does not follow must not make it an
// error case unseen.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TForm1 form(nullptr);
  try {
    form.ReadDescription();
  } catch (const vcl::EReadError& error) {
    std::fprintf(stderr, "the program's own form description does not read: %s\n", error.what());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vcl::FormObject root;
  try {
    root = vcl::ParseFormText(text);
  } catch (const vcl::EReadError& error) {
    RequireNamesALineOf(error, text);
    return 0;
  }
  Require(vcl::ParseFormText(Writer(root).text()) == root, "a tree written out parses to itself");
  ReadIntoForm(root, text);
  return 0;
}
