# cmake -DNAME=TFORM1 -DINPUT=form1.dfm -DOUTPUT=tform1.cpp -P embed_resource.cmake
# Writes a source file that registers INPUT's bytes as the named resource NAME.
file(READ "${INPUT}" bytes HEX)
get_filename_component(source "${INPUT}" NAME)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made by the build from ${source}; edit that file instead.
#include \"named_resource_table.h\"

namespace {
constexpr char kBytes[] = {${bytes}'\\0'};  // the NUL is not part of the resource
const bool registered =
    vcl::RegisterNamedResource({\"${NAME}\", std::string_view(kBytes, sizeof kBytes - 1)});
}  // namespace
")
