#include "form1.h"

#include "form_bindings.h"
#include "kill_processes_by_name.h"

TForm1* Form1 = nullptr;

const vcl::FormBindings& TForm1::Bindings() const {
  static const vcl::FormBindings bindings{
      {vcl::Field<&TForm1::Edit1>("Edit1"), vcl::Field<&TForm1::Button1>("Button1"),
       vcl::Field<&TForm1::XPManifest1>("XPManifest1")},
      {vcl::Handler<&TForm1::Button1Click>("Button1Click")}};
  return bindings;
}

// The name box has no label on the screen: screen readers get one of their own.
void TForm1::DoCreate() {
  Edit1->SetAccessibleName(u"Executable name",
                           u"The file name of the program to end, such as notepad.exe");
}

void TForm1::Button1Click(vcl::TObject* /*Sender*/) { ruvex::KillProcessesByName(Edit1->Text()); }
