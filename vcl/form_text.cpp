// A small tokenizer and a recursive-descent parser for the text form syntax. Only the object
// nesting recurses, and that is capped, so no input can exhaust the stack.
#include "form_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "utf8.h"

namespace vcl {

namespace unicode = ruvex::unicode;

namespace {

// The top-level object has depth 1, so 64 levels parse and a 65th is refused.
constexpr int kMaxDepth = 64;
constexpr char32_t kReplacementCharacter = 0xFFFD;
// Each #code yields exactly one UTF-16 unit, so a character above this is written as its two
// surrogates: #55357#56832 gives U+1F600.
constexpr unsigned kMaxCharacterCode = 0xFFFF;

// Fixed ASCII ranges: the answer does not depend on the locale, and the bytes of a multi-byte
// UTF-8 character are never letters, whether char is signed or not.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(char c) { return IsLetter(c) || IsDigit(c); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The value of c as a digit in base 16, or 16 when it is no hex digit.
unsigned DigitValue(char c) {
  if (IsDigit(c)) return static_cast<unsigned>(c - '0');
  const char lower = AsciiLower(c);
  if (lower >= 'a' && lower <= 'f') return static_cast<unsigned>(lower - 'a' + 10);
  return 16;
}

// Decodes UTF-8 text; each ill-formed sequence becomes one U+FFFD.
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
  for (std::size_t at = 0; at < bytes.size();) {
    const unicode::Utf8Sequence sequence = unicode::DecodeUtf8(bytes, at);
    unicode::AppendUtf16(sequence.codePoint.value_or(kReplacementCharacter), out);
    at += sequence.length;
  }
}

enum class TokenKind { Identifier, Integer, String, Symbol, End };

// text is a view into the input, which must outlive the token. string has its own storage because
// its quotes and codes are decoded. integer and string mean something only for their own kinds.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // as written
  int line = 0;
  std::int64_t integer = 0;  // Integer
  std::u16string string;     // String, its pieces joined
};

std::string HexByte(char c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // Without this a byte such as 0xC3 could be negative as a char and give an index outside
  // kDigits.
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + kDigits[byte >> 4] + kDigits[byte & 0xFu];
}

// How a token reads in a message; stray bytes that would not print are shown by value.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "the end of the text";
    case TokenKind::String:
      return "a string";
    case TokenKind::Symbol:
      // A Symbol is one byte long, so text[0] exists. One byte of a multi-byte character fails
      // this test whichever sign char has, and is shown as "byte 0xC3".
      if (token.text[0] > ' ' && token.text[0] < '\x7F') return Quoted(token.text);
      return HexByte(token.text[0]);
    case TokenKind::Identifier:
    case TokenKind::Integer:
      break;
  }
  return Quoted(token.text);
}

// Cuts the text into tokens on demand, one for each call of Next, and keeps only a position and a
// line number. No token spans a line feed, so line_ is right for the whole of the token being
// scanned. At the end of the text, Next returns End however often it is called.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {
    // Skips a UTF-8 byte order mark, which would otherwise come out as a stray symbol before
    // "object".
    if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
  }

  Token Next() {
    SkipWhitespace();
    const std::size_t start = position_;
    const char c = Peek(0);
    // Peek gives NUL for the end and for a real NUL byte alike, so only AtEnd can tell them apart;
    // a NUL within the text becomes a Symbol.
    if (AtEnd()) return Finish(TokenKind::End, start);
    if (IsLetter(c)) return ScanIdentifier(start);
    // A minus belongs to a number only when a digit or "$" follows at once: "-11" and "-$0B" are
    // single tokens, while "- 11" starts with a Symbol.
    if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
      return ScanInteger(start);
    }
    if (c == '\'' || c == '#') return ScanString(start);
    ++position_;
    return Finish(TokenKind::Symbol, start);
  }

 private:
  bool AtEnd() const { return position_ >= text_.size(); }

  // The character offset places ahead, or NUL past the end (NUL starts no token).
  char Peek(std::size_t offset) const {
    return position_ + offset < text_.size() ? text_[position_ + offset] : '\0';
  }

  void SkipWhitespace() {
    for (; !AtEnd(); ++position_) {
      const char c = text_[position_];
      // Only the line feed counts, so a CR LF pair is one line.
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
    }
  }

  Token Finish(TokenKind kind, std::size_t start) const {
    Token token;
    token.kind = kind;
    token.text = text_.substr(start, position_ - start);
    token.line = line_;
    return token;
  }

  void SkipWord() {
    while (IsWordCharacter(Peek(0))) {
      ++position_;
    }
  }

  Token ScanIdentifier(std::size_t start) {
    SkipWord();
    // A dot joins two words only when a letter follows it: "Font.Height" is one token, but in
    // "Font." the dot is left over as a Symbol.
    while (Peek(0) == '.' && IsLetter(Peek(1))) {
      ++position_;
      SkipWord();
    }
    return Finish(TokenKind::Identifier, start);
  }

  // Takes in every letter, digit and dot that follows, so that "1.5" or "12px" is reported
  // whole rather than split into a number and a stray remainder.
  Token ScanInteger(std::size_t start) {
    const bool negative = Peek(0) == '-';
    if (negative) ++position_;
    const bool hex = Peek(0) == '$';
    if (hex) ++position_;
    const std::size_t digits = position_;
    while (IsWordCharacter(Peek(0)) || Peek(0) == '.') {
      ++position_;
    }
    Token token = Finish(TokenKind::Integer, start);
    token.integer =
        ToInteger(text_.substr(digits, position_ - digits), hex ? 16 : 10, negative, token.text);
    return token;
  }

  std::int64_t ToInteger(std::string_view digits, unsigned base, bool negative,
                         std::string_view written) const {
    // DigitValue gives 16 for a character that is no digit, which is below neither base, so this
    // one test refuses "." in both and "A" in base 10.
    const auto isDigit = [base](char c) { return DigitValue(c) < base; };
    if (digits.empty() || !std::ranges::all_of(digits, isDigit)) {
      throw EReadError(line_, "expected a whole number, found " + Quoted(written));
    }
    // With a minus the magnitude may reach 2^63, without one only 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
      const unsigned digit = DigitValue(c);
      // Tested before multiplying, so the product cannot wrap. As the division rounds down,
      // passing means magnitude * base + digit <= limit. For a positive decimal at
      // 922337203685477580, the digit 7 gives that same quotient and is taken, while 8 gives
      // 922337203685477579 and is refused.
      if (magnitude > (limit - digit) / base) {
        throw EReadError(line_, "number " + Quoted(written) + " does not fit in 64 bits");
      }
      magnitude = magnitude * base + digit;
    }
    // Since C++20 the conversion is modulo 2^64, which makes the negation exact even for the
    // most negative value, whose magnitude has no positive int64 counterpart.
    return negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                    : static_cast<std::int64_t>(magnitude);
  }

  Token ScanString(std::size_t start) {
    std::u16string string;
    // Pieces join here only when they touch, as in 'a'#13'b'. Across spaces or lines they need a
    // "+", which ParseJoinedString handles.
    while (Peek(0) == '\'' || Peek(0) == '#') {
      if (Peek(0) == '\'') {
        ScanQuotedPiece(string);
      } else {
        ScanCharacterCode(string);
      }
    }
    Token token = Finish(TokenKind::String, start);
    token.string = std::move(string);
    return token;
  }

  // Copies up to the next quote, then looks at the character after it: a second quote stands for a
  // literal one and the scan goes on, anything else ends the piece. 'it''s' adds "it", then a
  // quote, then "s".
  void ScanQuotedPiece(std::u16string& string) {
    ++position_;
    for (;;) {
      // Stopping at a line end as well keeps an unclosed string from swallowing the following
      // lines, and its error names the line it is on.
      const std::size_t quote = text_.find_first_of("'\r\n", position_);
      if (quote == std::string_view::npos || text_[quote] != '\'') {
        throw EReadError(line_, "unterminated string, expected \"'\" before the end of the line");
      }
      AppendUtf8AsUtf16(text_.substr(position_, quote - position_), string);
      position_ = quote + 1;
      if (Peek(0) != '\'') return;
      string += u'\'';
      ++position_;
    }
  }

  void ScanCharacterCode(std::u16string& string) {
    const std::size_t start = position_++;
    // Only decimal codes are read, so "#$0D" is refused here.
    if (!IsDigit(Peek(0))) throw EReadError(line_, "expected a character code after \"#\"");
    unsigned code = 0;
    for (; IsDigit(Peek(0)); ++position_) {
      // Saturates just above the limit, so a long run of digits cannot overflow.
      code = std::min(code * 10 + DigitValue(Peek(0)), kMaxCharacterCode + 1);
    }
    if (code > kMaxCharacterCode) {
      throw EReadError(line_, "character code " + Quoted(text_.substr(start, position_ - start)) +
                                  " is above " + std::to_string(kMaxCharacterCode));
    }
    string += static_cast<char16_t>(code);
  }

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

// Works with one token of lookahead. current_ is the next token not yet taken: a parse method
// begins with it on the construct's first token and leaves it on the first token after the
// construct. Errors are thrown, so a half-built tree is never returned.
class Parser {
 public:
  explicit Parser(std::string_view text) : tokenizer_(text), current_(tokenizer_.Next()) {}

  FormObject ParseForm() {
    FormObject form = ParseObject(1);
    if (current_.kind != TokenKind::End) Fail("the end of the text after the last \"end\"");
    return form;
  }

 private:
  FormObject ParseObject(int depth) {
    // AtObjectStart counts these two words as well, so a nested one also reaches this message
    // instead of being taken for a property name.
    if (AtKeyword("inherited") || AtKeyword("inline")) {
      throw EReadError(current_.line, Quoted(current_.text) + " is not supported, only \"object\"");
    }
    if (!AtKeyword("object")) Fail("\"object\"");
    if (depth > kMaxDepth) {
      throw EReadError(current_.line,
                       "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    FormObject object;
    object.line = Take().line;
    object.name = TakeName("an object name after \"object\"");
    TakeSymbol(':', "\":\" after object name " + Quoted(object.name));
    object.className = TakeName("a class name after \":\"");
    // Properties must come before child objects. One that follows a child matches neither loop and
    // fails at the "end" check below, which then no longer offers "a property".
    while (AtIdentifier()) {
      object.properties.push_back(ParseProperty());
    }
    while (AtObjectStart()) {
      object.children.push_back(ParseObject(depth + 1));
    }
    if (!AtKeyword("end")) {
      Fail(object.children.empty()
               ? "a property, \"object\" or \"end\" in object " + Quoted(object.name)
               : "\"object\" or \"end\" after the child objects of " + Quoted(object.name));
    }
    Take();
    return object;
  }

  FormProperty ParseProperty() {
    FormProperty property;
    property.line = current_.line;
    // The view refers to the input and not to the temporary token, so it is still valid when
    // copied here.
    property.name = Take().text;
    TakeSymbol('=', "\"=\" after property name " + Quoted(property.name));
    property.value = ParseValue(property.name);
    return property;
  }

  FormValue ParseValue(const std::string& propertyName) {
    FormValue value;
    if (current_.kind == TokenKind::Integer) {
      // The kind is already Integer by default.
      value.integer = Take().integer;
    } else if (AtIdentifier()) {
      value.kind = FormValue::Kind::Identifier;
      value.identifier = Take().text;
    } else if (current_.kind == TokenKind::String) {
      value.kind = FormValue::Kind::String;
      value.string = ParseJoinedString();
    } else if (AtSymbol('[')) {
      value.kind = FormValue::Kind::Set;
      value.set = ParseSet();
    } else if (AtSymbol('<')) {
      throw EReadError(current_.line, "item lists \"< ... >\" are not supported");
    } else if (AtSymbol('{')) {
      throw EReadError(current_.line, "binary data \"{ ... }\" is not supported");
    } else {
      Fail("a value for property " + Quoted(propertyName));
    }
    return value;
  }

  std::u16string ParseJoinedString() {
    std::u16string string = Take().string;
    while (AtSymbol('+')) {
      Take();
      if (current_.kind != TokenKind::String) Fail("a string after \"+\"");
      string += Take().string;
    }
    return string;
  }

  std::vector<std::string> ParseSet() {
    std::vector<std::string> set;
    Take();
    // "[]" is a valid empty set, but a comma must be followed by another name: "[fsBold,]" fails
    // at the bracket.
    if (AtSymbol(']')) {
      Take();
      return set;
    }
    for (;;) {
      if (!AtIdentifier()) Fail("an identifier in the set");
      set.emplace_back(Take().text);
      if (AtSymbol(']')) {
        Take();
        return set;
      }
      TakeSymbol(',', "\",\" or \"]\" in the set");
    }
  }

  bool AtKeyword(std::string_view keyword) const {
    return current_.kind == TokenKind::Identifier && EqualsIgnoringCase(current_.text, keyword);
  }

  bool AtObjectStart() const {
    return AtKeyword("object") || AtKeyword("inherited") || AtKeyword("inline");
  }

  // Keywords are reserved in form descriptions, so no name or value can be one.
  bool AtIdentifier() const {
    return current_.kind == TokenKind::Identifier && !AtObjectStart() && !AtKeyword("end");
  }

  bool AtSymbol(char symbol) const {
    return current_.kind == TokenKind::Symbol && current_.text[0] == symbol;
  }

  // Reads one token ahead, so a malformed token throws while the one before it is being taken. The
  // line reported is still its own, since the tokenizer supplies it.
  Token Take() {
    Token taken = std::move(current_);
    current_ = tokenizer_.Next();
    return taken;
  }

  std::string TakeName(const std::string& expected) {
    // The tokenizer delivers a dotted name as one identifier. That suits properties, but an object
    // or class name must be refused if it holds a dot.
    if (!AtIdentifier() || current_.text.find('.') != std::string_view::npos) Fail(expected);
    return std::string(Take().text);
  }

  void TakeSymbol(char symbol, const std::string& expected) {
    if (!AtSymbol(symbol)) Fail(expected);
    Take();
  }

  [[noreturn]] void Fail(const std::string& expected) const {
    throw EReadError(current_.line, "expected " + expected + ", found " + Describe(current_));
  }

  // Must stay declared before current_: members are initialised in this order, and current_ is
  // filled by calling tokenizer_.Next().
  Tokenizer tokenizer_;
  Token current_;
};

}  // namespace

// The tree holds copies of its names and values, so text need not outlive the call.
FormObject ParseFormText(std::string_view text) { return Parser(text).ParseForm(); }

}  // namespace vcl
