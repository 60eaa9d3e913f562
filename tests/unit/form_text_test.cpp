// The text form reader: the exact tree each well-formed snippet gives, the exact message (line
// and cause) each malformed one gives, and that no truncation of a form slips through.
#include "form_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

// The printers live in vcl itself, where GoogleTest finds them by argument-dependent lookup.
void PrintUtf16(const std::u16string& string, std::ostream* out) {
  *out << "u\"";
  for (const char16_t c : string) {
    if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
      *out << static_cast<char>(c);
    } else {
      *out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << static_cast<unsigned>(c)
           << std::dec;
    }
  }
  *out << '"';
}

// Only the member that kind selects is printed. The kinds look different on purpose of comparison:
// the identifier True prints as True, a string of the same letters as u"True", so a value of the
// wrong kind shows up in a failure message.
void PrintTo(const FormValue& value, std::ostream* out) {
  switch (value.kind) {
    case FormValue::Kind::Integer:
      *out << value.integer;
      break;
    case FormValue::Kind::Identifier:
      *out << value.identifier;
      break;
    case FormValue::Kind::String:
      PrintUtf16(value.string, out);
      break;
    case FormValue::Kind::Set:
      *out << '[';
      // The space goes before each element, so x and y print as [ x y ] and an empty set as [ ].
      for (const std::string& element : value.set) {
        *out << ' ' << element;
      }
      *out << " ]";
      break;
  }
}

// Prints one line for the object, then its properties, then its children by recursion, each line
// led by the source line number stored in the tree. A property 2: Left = 1 and a child 3: object
// B: TB of the same object stand at the same depth, two spaces further in than their owner.
void PrintTree(const FormObject& object, int indent, std::ostream* out) {
  // The cast makes the count unsigned, as the string constructor takes it. It needs an indent of
  // zero or more, which holds because PrintTo starts at 0 and each recursion adds 1.
  const std::string margin(static_cast<std::size_t>(indent) * 2, ' ');
  *out << margin << object.line << ": object " << object.name << ": " << object.className << '\n';
  for (const FormProperty& property : object.properties) {
    *out << margin << "  " << property.line << ": " << property.name << " = ";
    PrintTo(property.value, out);
    *out << '\n';
  }
  for (const FormObject& child : object.children) {
    PrintTree(child, indent + 1, out);
  }
}

// GoogleTest writes the value after text of its own on the same line. The line break first puts
// the root at the left margin, so the indentation below it lines up.
void PrintTo(const FormObject& object, std::ostream* out) {
  *out << '\n';
  PrintTree(object, 0, out);
}

namespace {

// The one value helper that leaves kind unset: it relies on a new FormValue being of kind Integer.
// If that default changed, the expected values built here would be wrong, not the reader's
// results.
FormValue Int(std::int64_t integer) {
  FormValue value;
  value.integer = integer;
  return value;
}

// Sets kind together with the one member that goes with it and leaves the others as a new
// FormValue has them. Str and Set do the same, which matters if equality looks at the members that
// kind does not select.
FormValue Ident(std::string identifier) {
  FormValue value;
  value.kind = FormValue::Kind::Identifier;
  value.identifier = std::move(identifier);
  return value;
}

FormValue Str(std::u16string string) {
  FormValue value;
  value.kind = FormValue::Kind::String;
  value.string = std::move(string);
  return value;
}

FormValue Set(std::vector<std::string> set) {
  FormValue value;
  value.kind = FormValue::Kind::Set;
  value.set = std::move(set);
  return value;
}

// Builds an expected object. The line is that of its "object" header, counted from 1, and the two
// defaults let a form with no properties or children be written as Object("A", "TA", 1).
FormObject Object(std::string name, std::string className, int line,
                  std::vector<FormProperty> properties = {},
                  std::vector<FormObject> children = {}) {
  // The values are matched to the members of FormObject by position, so this order must follow the
  // order in which the struct declares them.
  return {std::move(name), std::move(className), line, std::move(properties), std::move(children)};
}

// One row of the table of well-formed texts: what labels the row in test output, text goes to the
// reader, and tree must come back equal, line numbers included.
struct GoodCase {
  std::string what;
  std::string text;
  FormObject tree;
};

// Prints the label alone. GoogleTest shows the parameter of a failed test, and without this
// overload it would fall back to dumping the bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

// The value of the one property "Value", on line 2 of a one-object form.
GoodCase GoodValue(std::string what, const std::string& value, FormValue expected) {
  return {std::move(what), "object A: TA\n  Value = " + value + "\nend\n",
          Object("A", "TA", 1, {{"Value", std::move(expected), 2}})};
}

// depth objects, each the only child of the one before, one "object" keyword per line.
std::string NestedText(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "object O: T\n";
  }
  for (int i = 0; i < depth; ++i) {
    text += "end\n";
  }
  return text;
}

FormObject NestedTree(int depth) {
  FormObject tree = Object("O", "T", depth);
  for (int line = depth - 1; line >= 1; --line) {
    // The old tree is moved into the child list before the new parent is assigned back to the same
    // variable, so the moved-from value is never read.
    tree = Object("O", "T", line, {}, {std::move(tree)});
  }
  return tree;
}

const std::string kWholeForm = R"(object Form1: TForm1
  Left = 217
  Top = 154
  BorderStyle = bsSizeToolWin
  Caption = 'Ruvex'
  ClientHeight = 62
  ClientWidth = 138
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 121
    Height = 21
    TabOrder = 0
  end
  object Button1: TButton
    Left = 32
    Top = 32
    Width = 75
    Height = 25
    Caption = 'KILL!'
    TabOrder = 1
    OnClick = Button1Click
  end
  object XPManifest1: TXPManifest
  end
end)";

// The last number of each entry is its line in kWholeForm. The "end" lines count as well: Edit1
// starts on 16 and its last property is on 21, its "end" takes 22, so Button1 starts on 23. A line
// added to the form shifts every number after it.
const FormObject kWholeFormTree = Object("Form1", "TForm1", 1,
                                         {{"Left", Int(217), 2},
                                          {"Top", Int(154), 3},
                                          {"BorderStyle", Ident("bsSizeToolWin"), 4},
                                          {"Caption", Str(u"Ruvex"), 5},
                                          {"ClientHeight", Int(62), 6},
                                          {"ClientWidth", Int(138), 7},
                                          {"Color", Ident("clBtnFace"), 8},
                                          {"Font.Charset", Ident("DEFAULT_CHARSET"), 9},
                                          {"Font.Color", Ident("clWindowText"), 10},
                                          {"Font.Height", Int(-11), 11},
                                          {"Font.Name", Str(u"Tahoma"), 12},
                                          {"Font.Style", Set({}), 13},
                                          {"PixelsPerInch", Int(96), 14},
                                          {"TextHeight", Int(13), 15}},
                                         {Object("Edit1", "TEdit", 16,
                                                 {{"Left", Int(8), 17},
                                                  {"Top", Int(8), 18},
                                                  {"Width", Int(121), 19},
                                                  {"Height", Int(21), 20},
                                                  {"TabOrder", Int(0), 21}}),
                                          Object("Button1", "TButton", 23,
                                                 {{"Left", Int(32), 24},
                                                  {"Top", Int(32), 25},
                                                  {"Width", Int(75), 26},
                                                  {"Height", Int(25), 27},
                                                  {"Caption", Str(u"KILL!"), 28},
                                                  {"TabOrder", Int(1), 29},
                                                  {"OnClick", Ident("Button1Click"), 30}}),
                                          Object("XPManifest1", "TXPManifest", 32)});

// Broken UTF-8 gives one U+FFFD for each piece that could still have begun a valid sequence. E2 82
// followed by x is one such piece, so one replacement; in C0 AF E0 80 AF no byte can go with the
// next, so there are five. The codes #55357#56832 are the units D83D and DE00, which together make
// U+1F600. Where an expected string holds a NUL, its length is given explicitly, because the
// constructor would otherwise stop at the NUL. The 64 levels are the deepest nesting accepted;
// kBadCases has the 65.
const std::vector<GoodCase> kGoodCases = {
    {"a whole form with nested controls", kWholeForm, kWholeFormTree},
    {"the smallest form, with no line break at the end", "object A: TA\nend", Object("A", "TA", 1)},
    {"keywords in any letter case", "OBJECT A: TA\n  Object B: TB\n  End\nEND",
     Object("A", "TA", 1, {}, {Object("B", "TB", 2)})},
    {"names that only begin with a keyword are properties",
     "object A: TA\n  Objects = 1\n  EndMargin = 2\nend",
     Object("A", "TA", 1, {{"Objects", Int(1), 2}, {"EndMargin", Int(2), 3}})},
    {"CRLF line ends, tabs and a byte order mark",
     "\xEF\xBB\xBFobject A: TA\r\n\tLeft\t=\t1\r\n\tobject B: TB\r\n\tend\r\nend\r\n",
     Object("A", "TA", 1, {{"Left", Int(1), 2}}, {Object("B", "TB", 3)})},
    {"one line, no spaces around the punctuation", "object A:TA Left=1 Top=-2 Style=[x,y] end",
     Object("A", "TA", 1,
            {{"Left", Int(1), 1}, {"Top", Int(-2), 1}, {"Style", Set({"x", "y"}), 1}})},
    {"blank lines before, between and after are counted",
     "\n\n  object A: TA\n\n  Left = 1\nend\n\n \t\n", Object("A", "TA", 3, {{"Left", Int(1), 5}})},
    {"a string joined across lines keeps later lines right",
     "object A: TA\n  Caption = 'a' +\n    'b'\n  Hint = 'c'\nend",
     Object("A", "TA", 1, {{"Caption", Str(u"ab"), 2}, {"Hint", Str(u"c"), 4}})},
    {"64 levels of nesting", NestedText(64), NestedTree(64)},

    GoodValue("zero", "0", Int(0)),
    GoodValue("minus zero", "-0", Int(0)),
    GoodValue("upper-case hex", "$FF", Int(255)),
    GoodValue("lower-case hex", "$ff", Int(255)),
    GoodValue("negative hex", "-$10", Int(-16)),
    GoodValue("the largest integer", "9223372036854775807", Int(INT64_MAX)),
    GoodValue("the smallest integer", "-9223372036854775808", Int(INT64_MIN)),
    GoodValue("the largest integer in hex", "$7FFFFFFFFFFFFFFF", Int(INT64_MAX)),
    GoodValue("the smallest integer in hex", "-$8000000000000000", Int(INT64_MIN)),

    GoodValue("True is a plain identifier", "True", Ident("True")),
    GoodValue("a dotted identifier", "Form2.Edit1", Ident("Form2.Edit1")),
    GoodValue("an identifier with underscores and digits", "_a1.b_2", Ident("_a1.b_2")),

    GoodValue("an empty string", "''", Str(u"")),
    GoodValue("doubled quotes", "'it''s'''", Str(u"it's'")),
    GoodValue("character codes alone", "#13#10", Str(u"\r\n")),
    GoodValue("quoted pieces and codes joined", "'a'#13#10'b'#8364", Str(u"a\r\nb\u20AC")),
    GoodValue("the edges of the character codes", "#0#65535", Str(std::u16string(u"\0\uFFFF", 2))),
    GoodValue("a pair of surrogate codes", "#55357#56832", Str(u"\U0001F600")),
    GoodValue("tabs and spaces inside quotes are kept", "' \tx '", Str(u" \tx ")),
    GoodValue("pieces joined by + on the next line", "'a'\n    + 'b' +\n#33", Str(u"ab!")),
    GoodValue("UTF-8 of two, three and four bytes", "'\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'",
              Str(u"\u00E9\u20AC\U0001F600")),
    GoodValue("a lone lead or continuation byte", "'\xC3 \x80'", Str(u"\uFFFD \uFFFD")),
    GoodValue("a truncated sequence is one replacement", "'\xE2\x82x\xF0\x9F\x98'",
              Str(u"\uFFFDx\uFFFD")),
    GoodValue("a quote cuts a sequence short", "'\xE2\x82''x'", Str(u"\uFFFD'x")),
    GoodValue("overlong forms", "'\xC0\xAF\xE0\x80\xAF'", Str(std::u16string(5, u'\uFFFD'))),
    GoodValue("surrogates and code points beyond U+10FFFF", "'\xED\xA0\x80\xF4\x90\x80\x80'",
              Str(std::u16string(7, u'\uFFFD'))),
    GoodValue("bytes that never appear in UTF-8", "'\xFE\xFF'", Str(u"\uFFFD\uFFFD")),

    GoodValue("an empty set", "[]", Set({})),
    GoodValue("a set of one", "[fsBold]", Set({"fsBold"})),
    GoodValue("a set over several lines", "[\n    akLeft,\n    akTop ]", Set({"akLeft", "akTop"})),
};

class GoodFormTest : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodFormTest, GivesTheExpectedTree) {
  // Equality covers the whole tree, and on a mismatch both trees are printed through PrintTo. An
  // exception from the reader is not caught here, so GoogleTest reports it as a failure of this
  // row.
  EXPECT_EQ(ParseFormText(GetParam().text), GetParam().tree);
}

// Each row becomes a test of its own, numbered by its place in the table, so a row put in the
// middle renumbers those after it. The label says which row it is.
INSTANTIATE_TEST_SUITE_P(FormText, GoodFormTest, testing::ValuesIn(kGoodCases));

// One malformed text with the line and cause expected. The cause leaves out the "line N: " in
// front, which the test adds from the line field, so the number is written only once.
struct BadCase {
  std::string what;
  std::string text;
  int line;
  std::string cause;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

// A bad value of the one property "Value", on line 2, the line of the error.
BadCase BadValue(std::string what, const std::string& value, std::string cause) {
  return {std::move(what), "object A: TA\n  Value = " + value + "\nend\n", 2, std::move(cause)};
}

const std::vector<BadCase> kBadCases = {
    {"an empty text", "", 1, R"(expected "object", found the end of the text)"},
    {"only blank lines", "\n \n", 3, R"(expected "object", found the end of the text)"},
    {"no object keyword", "Form1: TForm1\nend", 1, R"(expected "object", found "Form1")"},
    {"no object name", "object : TA\nend", 1,
     R"(expected an object name after "object", found ":")"},
    {"a dotted object name", "object A.B: TA\nend", 1,
     R"(expected an object name after "object", found "A.B")"},
    {"no colon", "object A TA\nend", 1, R"(expected ":" after object name "A", found "TA")"},
    {"a class name alone", "object TA\nend", 2,
     R"(expected ":" after object name "TA", found "end")"},
    {"no class name", "object A:\nend", 2, R"(expected a class name after ":", found "end")"},
    {"inherited", "inherited A: TA\nend", 1, R"("inherited" is not supported, only "object")"},
    {"inline, in any letter case", "object A: TA\n  Inline B: TB\n  end\nend", 2,
     R"("Inline" is not supported, only "object")"},
    {"no equals sign", "object Form1: TForm1\n  Left = 217\n  Caption Ruvex\nend", 3,
     R"(expected "=" after property name "Caption", found "Ruvex")"},
    {"a string where the equals sign goes", "object A: TA\n  Caption 'x'\nend", 2,
     R"(expected "=" after property name "Caption", found a string)"},
    {"a dotted name that ends in a dot", "object A: TA\n  Font. = 1\nend", 2,
     R"(expected "=" after property name "Font", found ".")"},
    {"no end", "object A: TA\n  Left = 1\n", 3,
     R"(expected a property, "object" or "end" in object "A", found the end of the text)"},
    {"no end after a child", "object A: TA\n  object B: TB\nend\n", 4,
     R"(expected "object" or "end" after the child objects of "A", found the end of the text)"},
    {"a property after a child", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend", 4,
     R"(expected "object" or "end" after the child objects of "A", found "Left")"},
    {"a stray character", "object A: TA\n  Left = 1;\nend", 2,
     R"(expected a property, "object" or "end" in object "A", found ";")"},
    {"a letter outside ASCII", "object A: TA\n  \xC3\xA9 = 1\nend", 2,
     R"(expected a property, "object" or "end" in object "A", found byte 0xC3)"},
    {"a NUL byte", std::string("object A: TA\n\0end", 17), 2,
     R"(expected a property, "object" or "end" in object "A", found byte 0x00)"},
    {"text after the last end", "object A: TA\nend\nend", 3,
     R"(expected the end of the text after the last "end", found "end")"},
    {"a second top-level object", "object A: TA\nend\nobject B: TB\nend", 3,
     R"(expected the end of the text after the last "end", found "object")"},
    {"65 levels of nesting", NestedText(65), 65, "objects are nested deeper than 64 levels"},
    {"100 levels of nesting", NestedText(100), 65, "objects are nested deeper than 64 levels"},

    {"no value", "object A: TA\n  Value =\nend", 3,
     R"(expected a value for property "Value", found "end")"},
    BadValue("a minus sign alone", "-x", R"(expected a value for property "Value", found "-")"),
    BadValue("a floating-point number", "1.5", R"(expected a whole number, found "1.5")"),
    BadValue("a number run into letters", "12px", R"(expected a whole number, found "12px")"),
    BadValue("a dollar sign alone", "$", R"(expected a whole number, found "$")"),
    BadValue("a minus and dollar sign alone", "-$", R"(expected a whole number, found "-$")"),
    BadValue("a letter beyond F in hex", "$FG", R"(expected a whole number, found "$FG")"),
    BadValue("one above the largest integer", "9223372036854775808",
             R"(number "9223372036854775808" does not fit in 64 bits)"),
    BadValue("one below the smallest integer", "-9223372036854775809",
             R"(number "-9223372036854775809" does not fit in 64 bits)"),
    BadValue("one above the largest integer in hex", "$8000000000000000",
             R"(number "$8000000000000000" does not fit in 64 bits)"),
    BadValue("one below the smallest integer in hex", "-$8000000000000001",
             R"(number "-$8000000000000001" does not fit in 64 bits)"),
    BadValue("an item list", "<\n    item\n    end>", R"(item lists "< ... >" are not supported)"),
    BadValue("binary data", "{\n    0A0B}", R"(binary data "{ ... }" is not supported)"),

    BadValue("an unterminated string", "'abc",
             R"(unterminated string, expected "'" before the end of the line)"),
    BadValue("a string ended by a doubled quote", "'abc''",
             R"(unterminated string, expected "'" before the end of the line)"),
    {"an unterminated string at the end of the text", "object A: TA\n  Value = 'abc", 2,
     R"(unterminated string, expected "'" before the end of the line)"},
    BadValue("a bare carriage return inside a string", "'a\rb'",
             R"(unterminated string, expected "'" before the end of the line)"),
    {"a string broken by CRLF", "object A: TA\r\n  Value = 'a\r\nb'\r\nend", 2,
     R"(unterminated string, expected "'" before the end of the line)"},
    BadValue("a hash sign alone", "'a'#x", R"(expected a character code after "#")"),
    BadValue("a character code above 65535", "#65536", R"(character code "#65536" is above 65535)"),
    BadValue("a character code that wraps around in 32 bits", "#4294967361",
             R"(character code "#4294967361" is above 65535)"),
    {"a plus sign with no string after it", "object A: TA\n  Value = 'a' +\nend", 3,
     R"(expected a string after "+", found "end")"},
    BadValue("a number joined to a string", "'a' + 1", R"(expected a string after "+", found "1")"),

    BadValue("a number in a set", "[1]", R"(expected an identifier in the set, found "1")"),
    BadValue("a trailing comma in a set", "[a,]",
             R"(expected an identifier in the set, found "]")"),
    BadValue("a missing comma in a set", "[a b]", R"(expected "," or "]" in the set, found "b")"),
    {"an unclosed set", "object A: TA\n  Value = [a\nend", 3,
     R"(expected "," or "]" in the set, found "end")"},
};

class BadFormTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadFormTest, NamesTheLineAndTheCause) {
  const BadCase& c = GetParam();
  // EXPECT_THROW would check only the type of the exception; catching it here gives access to its
  // message and line.
  try {
    ParseFormText(c.text);
    // Reached only when the reader returns a tree for a malformed text. An exception of another
    // type passes the handler below and GoogleTest reports it as a failure too.
    ADD_FAILURE() << "no error";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.what(), "line " + std::to_string(c.line) + ": " + c.cause);
    // The number is checked apart from the message, since line() could disagree with the text.
    EXPECT_EQ(error.line(), c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(FormText, BadFormTest, testing::ValuesIn(kBadCases));

// Cutting a form anywhere before its last byte must give an error, never a tree, a crash or a
// read past the cut.
TEST(FormTextTest, EveryTruncationIsAnError) {
  // The second form adds what the first lacks: a multi-byte character, a doubled quote, character
  // codes, a joined string, negative hex and a set with elements, so that cuts fall inside each of
  // them. Both end right at the last "end".
  const std::string forms[] = {
      kWholeForm,
      "object A: TA\n  S = 'a\xE2\x82\xAC''b'#13#10 +\n    'c'\n  N = -$1F\n  T = [x, y]\nend"};
  for (const std::string& form : forms) {
    // Runs from the empty text to the form without its last byte, which ends in "en". The full
    // length is left out, because that text is valid.
    for (std::size_t length = 0; length < form.size(); ++length) {
      // The prefix is a string of its own, so the rest of the form does not follow it in memory. A
      // failure prints the prefix and the loop goes on to the next length.
      EXPECT_THROW(ParseFormText(form.substr(0, length)), EReadError) << form.substr(0, length);
    }
  }
}

}  // namespace
}  // namespace vcl
