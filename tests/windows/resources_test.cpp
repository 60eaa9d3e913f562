// ruvex.exe's resources, read as Windows reads them: the manifest, the version block, the icon
// group and the main window's form description.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "form_text.h"
#include "own_folder.h"

namespace ruvex {
namespace {

// The primary language is in the low ten bits and the sublanguage above them: 0x15 + (1 << 10) =
// 0x0415 = 1045. The icons and the version block use this language, the manifest and the form
// description the other.
constexpr WORD kPolish = MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT);         // 1045
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// The program is expected one folder above the folder that OwnFolder gives, so moving either
// breaks every test here.
std::wstring ProgramPath() { return testing_support::OwnFolder().parent_path() / L"ruvex.exe"; }

// ruvex.exe loaded as data, the way Explorer reads a file's resources.
class ProgramResources : public testing::Test {
 protected:
  void SetUp() override {
    // Loaded as data, the program's code does not run and its imports are not resolved.
    module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests use module_
    // without checking it.
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override { FreeLibrary(module_); }

  // The bytes of one resource in one language; empty when there is none.
  std::string Bytes(const wchar_t* type, const wchar_t* name, WORD language) const {
    const HRSRC resource = FindResourceExW(module_, type, name, language);
    if (resource == nullptr) return {};
    // The pointer leads into the loaded module and needs no unlocking. The bytes are copied with
    // their explicit size, as icon images hold zero bytes.
    const void* const data = LockResource(LoadResource(module_, resource));
    return std::string(static_cast<const char*>(data), SizeofResource(module_, resource));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, TheManifestAsksForCommonControls6AndTheInvokersRightsAlone) {
  const std::string manifest = Bytes(RT_MANIFEST, MAKEINTRESOURCEW(1), kEnglishUs);
  ASSERT_FALSE(manifest.empty()) << "no manifest 1 in language 1033";
  // Each entry is searched for as exact text, so even a change of spacing or attribute order in
  // the manifest fails. Neighbouring literals without a comma join into one entry.
  const char* const required[] = {
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
      R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
      R"(<assemblyIdentity type="win32" name="Ruvex.Ruvex" version="1.0.0.0" )"
      R"(processorArchitecture="*"/>)",
      R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" )"
      R"(version="6.0.0.0" publicKeyToken="6595b64144ccf1df" language="*" )"
      R"(processorArchitecture="*"/>)",
      R"(<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">)",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
  };
  for (const char* text : required) {
    EXPECT_NE(manifest.find(text), std::string::npos) << text;
  }
  // One dependency and nothing beyond what is asked for: no DPI or compatibility sections.
  EXPECT_EQ(manifest.find("<dependency>"), manifest.rfind("<dependency>"));
  // These are substrings: "requireAdmin" also catches "requireAdministrator".
  for (const char* absent : {"dpiAware", "compatibility", "windowsSettings", "requireAdmin"}) {
    EXPECT_EQ(manifest.find(absent), std::string::npos) << absent;
  }
}

TEST_F(ProgramResources, TheIconGroupHoldsNine32BitImagesThe256OneAsPng) {
  const std::string group = Bytes(RT_GROUP_ICON, L"MAINICON", kPolish);
  ASSERT_GE(group.size(), 6u) << "no MAINICON in language 1045";
#pragma pack(push, 2)
  // Packing to 2 keeps an entry at 14 bytes, as the resource stores it; default alignment would
  // pad it to 16. Nine entries after the 6-byte header make 6 + 9 * 14 = 132 bytes.
  struct GroupEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  WORD count = 0;
  // The header is three WORDs, and the count is the third, at offset 4.
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(count, 9);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
  // The order counts too: entry i must have the size at i, largest first.
  const int sizes[] = {256, 128, 96, 72, 64, 48, 32, 24, 16};
  for (WORD i = 0; i < count; ++i) {
    GroupEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A BYTE cannot hold 256, so the format writes it as 0.
    const int size = entry.width == 0 ? 256 : entry.width;
    EXPECT_EQ(size, sizes[i]);
    EXPECT_EQ(entry.height, entry.width);
    EXPECT_EQ(entry.bitCount, 32) << size;
    // The group only describes the images; each one is an RT_ICON resource of its own, found by
    // the entry's id.
    const std::string image = Bytes(RT_ICON, MAKEINTRESOURCEW(entry.id), kPolish);
    ASSERT_EQ(image.size(), entry.bytes) << size;
    // Searching backwards from position 0 can match only at the start, so this tests for the PNG
    // signature as a prefix.
    const bool png = image.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
    EXPECT_EQ(png, size == 256) << size << " pixels: PNG only for the 256-pixel image";
    if (!png) {
      BITMAPINFOHEADER header{};
      // An icon image that is no PNG starts straight with its bitmap header, without the file
      // header of a .bmp.
      std::memcpy(&header, image.data(), sizeof header);
      EXPECT_EQ(header.biSize, sizeof header) << size;
      EXPECT_EQ(header.biBitCount, 32) << size;
    }
  }
}

TEST_F(ProgramResources, TheFormDescriptionIsTheMainWindowsTree) {
  const std::string text = Bytes(RT_RCDATA, L"TFORM1", kEnglishUs);
  ASSERT_FALSE(text.empty());
  const vcl::FormObject form = vcl::ParseFormText(text);
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.className, "TForm1");
  std::vector<std::string> children;
  for (const auto& child : form.children)
    children.push_back(child.name + ": " + child.className);
  // Compares names, classes and order at once, so an added, missing or moved child fails.
  EXPECT_EQ(children, (std::vector<std::string>{"Edit1: TEdit", "Button1: TButton",
                                                "XPManifest1: TXPManifest"}));
}

// Looks a string up under the block's language and code page: 0415 is Polish, and 04E2 is 1250 in
// hexadecimal, the same pair the Translation entry must hold. A missing string gives "<absent>",
// which keeps it apart from one that is there but empty.
std::wstring VersionString(const std::vector<char>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\041504E2\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return L"<absent>";
  return length == 0 ? L"" : std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ProgramVersionTest, TheVersionBlockCarriesEveryValue) {
  const std::wstring path = ProgramPath();
  DWORD ignored = 0;
  // The size is 0 when the version data cannot be found, which leaves the block empty for the next
  // check to stop at.
  std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  void* value = nullptr;
  UINT length = 0;
  // The path "\" asks for the fixed part. The pointers that VerQueryValueW gives lead into block,
  // so it must outlive them.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  // Each DWORD packs two numbers, the high word first: 0x00000001 is 0 and 1.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00000001u);  // 0.1
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);  // .0.1
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00000001u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // For this entry the length is in bytes: 4 is one pair of WORDs, language and code page.
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0415);
  EXPECT_EQ(translation[1], 1250);

  EXPECT_EQ(VersionString(block, L"FileVersion"), L"0.1.0.1");
  EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1.0.0.0");
  EXPECT_EQ(VersionString(block, L"CompanyName"), L"Ruvex Project");
  for (const wchar_t* empty :
       {L"FileDescription", L"InternalName", L"LegalCopyright", L"LegalTrademarks",
        L"OriginalFilename", L"ProductName", L"Comments"}) {
    EXPECT_EQ(VersionString(block, empty), L"") << std::string(empty, empty + wcslen(empty));
  }

  // The version functions above do not tell which language the resource itself is filed under, so
  // the file is opened once more to look it up.
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceExW(module, RT_VERSION, MAKEINTRESOURCEW(1), kPolish), nullptr)
      << "the version block is in language 1045";
  FreeLibrary(module);
}

}  // namespace
}  // namespace ruvex
