// The name a Linux process goes by, as the walk compares it with the typed name: decoded from
// the bytes of its file name, and marked where its rest is unknown, so that it matches nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// A name is at most this long, as a tool-help entry's is: whatever a process wrote into its
// arguments costs the walk little.
inline constexpr std::size_t kMaxNameUnits = 260;
// Ends a name whose rest is unknown: a lone surrogate that neither a typed name nor a decoded
// byte holds.
inline constexpr char16_t kRestUnknown = u'\xDC00';

// `bytes` decoded into `out` (in place of what it held, in its room). Where `restUnknown`, or
// where the name is longer than kMaxNameUnits, it is cut there and ends in kRestUnknown: a name
// is never matched by its start.
void DecodeProgramName(std::string_view bytes, bool restUnknown, std::u16string& out);

// Whether the decoded kernel name `cut`, a name cut to 15 bytes, could begin `lowerTarget`, which
// is lower-cased. The cut may have split the last character: the bytes of it that it kept are
// left out. `room` holds the lowered cut, so that asking allocates nothing once it is large
// enough.
bool CutCouldBegin(std::u16string_view cut, std::u16string_view lowerTarget, std::u16string& room);

}  // namespace ruvex::linux_proc
