// Reading a parsed form description into components: what binds, and every way the description
// can name what the form does not have.
#include "form_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "button.h"
#include "edit.h"
#include "form.h"
#include "form_bindings.h"
#include "form_text.h"

namespace vcl {
namespace {

class TTestForm : public TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TTestForm"; }
  // Ties the names used in a description to this class's members. The table is built at the first
  // call and shared by all forms of the class, so it holds pointers to members and not to one
  // form's data.
  const FormBindings& Bindings() const override {
    static const FormBindings bindings{
        {Field<&TTestForm::Edit1>("Edit1"), Field<&TTestForm::Button1>("Button1")},
        {Handler<&TTestForm::Button1Click>("Button1Click")}};
    return bindings;
  }

  // Null until the reader fills them. A description that leaves either one out is an error, which
  // is why Describe has both.
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  // Keeps the sender, so that a test can tell both that the handler ran and for which component.
  TObject* clickedBy = nullptr;
  void Button1Click(TObject* sender) { clickedBy = sender; }
};

// A description of TTestForm with `formLines` among the form's properties and `editLines`
// among Edit1's.
std::string Describe(const std::string& formLines, const std::string& editLines = "",
                     const std::string& moreObjects = "") {
  return "object Form1: TTestForm\n" + formLines + "  object Edit1: TEdit\n" + editLines +
         "  end\n"
         "  object Button1: TButton\n"
         "    OnClick = Button1Click\n"
         "  end\n" +
         moreObjects + "end\n";
}

// The parsed description is a temporary that is gone when this returns, so the tests look at what
// the form itself holds.
void Read(TTestForm& form, const std::string& text) { FormReader(form).Read(ParseFormText(text)); }

TEST(FormReaderTest, BuildsTheComponentsAndBindsFieldsAndHandlers) {
  TTestForm form(nullptr);
  Read(form, Describe("  Caption = 'Test'\n  ClientWidth = 138\n  Font.Height = -13\n",
                      "    Left = 8\n    Width = 121\n    TabOrder = 1\n    Text = 'x'\n"));
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption(), u"Test");
  EXPECT_EQ(form.ClientWidth(), 138);
  // Fatal, because the checks below go through both pointers.
  ASSERT_NE(form.Edit1, nullptr);
  ASSERT_NE(form.Button1, nullptr);
  EXPECT_EQ(form.Edit1->Name(), "Edit1");
  EXPECT_EQ(form.Edit1->Parent(), &form);
  EXPECT_EQ(form.Edit1->Left(), 8);
  EXPECT_EQ(form.Edit1->Width(), 121);
  EXPECT_EQ(form.Edit1->Text(), u"x");
  // The description sets -13 on the form alone; Edit1 has no font line of its own.
  EXPECT_EQ(form.Edit1->Font().Height, -13) << "controls take their parent's font";
  EXPECT_EQ(form.FindComponent("Button1"), form.Button1);

  // Goes from the name in OnClick through the binding to the method of this very form, with the
  // button as sender.
  form.Button1->Click();
  EXPECT_EQ(form.clickedBy, form.Button1);
}

TEST(FormReaderTest, TabGoesByTabOrderAndWrapsAround) {
  TTestForm form(nullptr);
  Read(form, Describe("", "    TabOrder = 1\n"));  // Button1 has none: -1, first
  // Starting from no control gives the first in tab order. Edit1 comes first in the description,
  // so this also shows that TabOrder decides and not the order of creation.
  EXPECT_EQ(form.FindNextControl(nullptr, true), form.Button1);
  EXPECT_EQ(form.FindNextControl(form.Button1, true), form.Edit1);
  EXPECT_EQ(form.FindNextControl(form.Edit1, true), form.Button1);
  // Backwards from the first control wraps to the last.
  EXPECT_EQ(form.FindNextControl(form.Button1, false), form.Edit1);
}

struct BadDescription {
  std::string text;
  std::string error;
};

// Shows a failed case by its expected error, which is shorter than its description of several
// lines.
void PrintTo(const BadDescription& d, std::ostream* out) { *out << d.error; }

class FormReaderErrorTest : public testing::TestWithParam<BadDescription> {};

TEST_P(FormReaderErrorTest, NamesTheLineAndTheCause) {
  // A new form for each case, since a failed read may leave components behind.
  TTestForm form(nullptr);
  try {
    Read(form, GetParam().text);
    // Without this, a description that is wrongly accepted would pass, as nothing would reach the
    // catch.
    ADD_FAILURE() << "read without an error";
  } catch (const EReadError& error) {
    // The whole message is compared, so a change of wording or of a line number in the reader has
    // to be made in the table too.
    EXPECT_EQ(std::string(error.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormReaderErrorTest,
    testing::Values(
        BadDescription{"object Form1: TForm2\nend\n",
                       "line 1: the description is of \"TForm2\", not of \"TTestForm\""},
        BadDescription{Describe("  Colour = clRed\n"),
                       "line 2: TTestForm has no property \"Colour\""},
        BadDescription{Describe("", "    Caption = 'x'\n"),
                       "line 3: TEdit has no property \"Caption\""},
        BadDescription{Describe("  Width = 100\n"), "line 2: TTestForm has no property \"Width\""},
        BadDescription{Describe("", "", "  object Memo1: TMemo\n  end\n"),
                       "line 7: unknown class \"TMemo\""},
        BadDescription{Describe("", "", "  object Edit2: TEdit\n  end\n"),
                       "line 7: TTestForm has no field \"Edit2\""},
        BadDescription{"object Form1: TTestForm\n  object Edit1: TButton\n  end\nend\n",
                       "line 2: the field \"Edit1\" of TTestForm is not a TButton"},
        BadDescription{Describe("", "", "  object Edit1: TEdit\n  end\n"),
                       "line 7: a component named \"Edit1\" already exists"},
        BadDescription{"object Form1: TTestForm\n  object Edit1: TEdit\n  end\nend\n",
                       "line 1: TTestForm has a field \"Button1\" that the description does not "
                       "fill"},
        BadDescription{Describe("", "    object Button2: TButton\n    end\n"),
                       "line 3: TEdit cannot hold other components"},
        BadDescription{"object Form1: TTestForm\n  object Edit1: TEdit\n  end\n"
                       "  object Button1: TButton\n    OnClick = Button2Click\n  end\nend\n",
                       "line 5: TTestForm has no handler \"Button2Click\""},
        BadDescription{"object Form1: TTestForm\n  object Edit1: TEdit\n  end\n"
                       "  object Button1: TButton\n    OnClick = 'Button1Click'\n  end\nend\n",
                       "line 5: OnClick needs a name, not the string 'Button1Click'"},
        BadDescription{Describe("", "    Left = 'eight'\n"),
                       "line 3: Left needs an integer, not the string 'eight'"},
        BadDescription{Describe("", "    Width = -5\n"),
                       "line 3: Width needs an integer from 0 to 32767, not the integer -5"},
        BadDescription{Describe("  BorderStyle = bsRound\n"),
                       "line 2: BorderStyle needs one of bsNone, bsSingle, bsSizeable, bsDialog, "
                       "bsToolWindow, bsSizeToolWin, not \"bsRound\""},
        BadDescription{Describe("  Font.Style = [fsBold, fsShadow]\n"),
                       "line 2: Font.Style needs a set of fsBold, fsItalic, fsUnderline and "
                       "fsStrikeOut, not a set"},
        BadDescription{Describe("  Color = clSky\n"),
                       "line 2: Color needs a colour: a name such as clBtnFace, or $BBGGRR, not "
                       "\"clSky\""},
        BadDescription{Describe("  PixelsPerInch = 0\n"),
                       "line 2: PixelsPerInch needs an integer from 24 to 960, not the integer 0"},
        BadDescription{
            Describe("  Font.Name = ''\n"),
            "line 2: Font.Name needs a font name of 1 to 31 characters, not the string ''"}));

}  // namespace
}  // namespace vcl
