#pragma once
// Work that ends where no caller can take an exception (a background job, a
// look at one of many sources) turns it into a text for the user here, so
// that every such place says the same.

#include <exception>
#include <string>

namespace velmora {

// What went wrong, for a message that names the file or source before it:
// "not enough memory" for std::bad_alloc, the exception's own text for other
// standard exceptions, "an unexpected error" for anything else. A null
// pointer gives an empty text.
std::string failureText(const std::exception_ptr& failure);

} // namespace velmora
