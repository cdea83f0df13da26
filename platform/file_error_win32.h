#pragma once

// For the Windows sources of platform/ only.
#include <system_error>

namespace strovane::platform {

// The errno-style code for the errors a file operation meets (missing, refused, in use, exists,
// disk full, write-protected), as the C library reports them elsewhere; the system's own code
// for the rest. `code` is a GetLastError() value.
std::error_code fileErrorCode(unsigned long code);

} // namespace strovane::platform
