/*
 * Rethrows the stored exception inside a try so the first matching catch, most specific first,
 * chooses the text for the user.
 */
#include "common/core/caughtfailure.h"

#include <new>
#include <stdexcept>

namespace velmora {

std::string failureText(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // An empty what() would otherwise leave the message blank.
        return what.empty() ? "an unexpected error" : what;
    } catch (...) {
        return "an unexpected error";
    }
}

} // namespace velmora
