// The parser of the text form description, the syntax that ui/form1.dfm is written in:
//
//   object Form1: TForm1
//     Caption = 'Ruvex'
//     Font.Height = -11
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
#pragma once

#include <string_view>

#include "form_description.h"
#include "read_error.h"

namespace vcl {

// Parses one complete description: a single top-level object and nothing after it but white
// space. Throws EReadError, naming the line and the cause, for anything else.
FormObject ParseFormText(std::string_view text);

}  // namespace vcl
