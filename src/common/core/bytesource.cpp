#include "common/core/bytesource.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace velmora {

namespace {
gzFile asGz(void* p) {
    return static_cast<gzFile>(p);
}
} // namespace

ByteSource::ByteSource(const std::string& path, std::size_t bufferSize)
    : path_(path), buf_(new char[bufferSize]), size_(bufferSize) {
    cur_ = end_ = buf_.get();
    errno = 0;
    gz_ = gzopen(path.c_str(), "rb");
    if (!gz_) {
        const int e = errno;
        error_ = "The file '" + path + "' cannot be opened: " +
                 (e ? std::string(std::strerror(e)) : std::string("unknown reason")) + ".";
        return;
    }
    // Reads of at least twice zlib's buffer go straight into ours: no copy.
    gzbuffer(asGz(gz_), static_cast<unsigned>(std::max<std::size_t>(bufferSize / 4, 8192)));
}

ByteSource::~ByteSource() {
    if (gz_) gzclose(asGz(gz_));
}

bool ByteSource::fill(std::size_t keep) {
    if (eof_ || !error_.empty()) return false;
    // Keep the last `keep` unread bytes at the front of the buffer.
    const std::size_t unread = static_cast<std::size_t>(end_ - cur_);
    keep = std::min(keep, unread);
    consumedBeforeBuf_ += static_cast<std::uint64_t>(cur_ - buf_.get());
    std::memmove(buf_.get(), cur_, unread);
    cur_ = buf_.get();
    end_ = cur_ + unread;
    const int n = gzread(asGz(gz_), end_, static_cast<unsigned>(size_ - unread));
    if (!compressed_ && gzdirect(asGz(gz_)) == 0) compressed_ = true;
    if (n < 0) {
        int code = 0;
        const char* what = gzerror(asGz(gz_), &code);
        error_ = "The file '" + path_ + "' cannot be read: " +
                 (compressed_ ? std::string("corrupt compressed data (") + what + ")"
                              : std::string(what ? what : "read error")) +
                 ".";
        return false;
    }
    if (n == 0) {
        // A compressed stream cut short ends without error from gzread; the
        // reader then finds a list or file that ends early and says so.
        eof_ = true;
        return false;
    }
    end_ += n;
    return true;
}

std::size_t ByteSource::ensure(std::size_t n) {
    n = std::min(n, size_);
    while (static_cast<std::size_t>(end_ - cur_) < n && fill(n))
        ;
    return static_cast<std::size_t>(end_ - cur_);
}

bool ByteSource::read(void* dst, std::size_t n) {
    char* out = static_cast<char*>(dst);
    while (n > 0) {
        if (cur_ == end_ && !fill(0)) return false;
        const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - cur_));
        std::memcpy(out, cur_, take);
        out += take;
        cur_ += take;
        n -= take;
    }
    return true;
}

bool ByteSource::skip(std::uint64_t n) {
    const std::uint64_t inBuf = static_cast<std::uint64_t>(end_ - cur_);
    if (n <= inBuf) {
        cur_ += n;
        return true;
    }
    n -= inBuf;
    consumedBeforeBuf_ += static_cast<std::uint64_t>(end_ - buf_.get());
    cur_ = end_ = buf_.get();
    if (eof_ || !error_.empty()) return false;
    // gzseek seeks a plain file and decompresses forward in a compressed one. A
    // seek beyond the end is not an error by itself: the next read finds nothing.
    const z_off_t here = gztell(asGz(gz_));
    if (here < 0 || n > static_cast<std::uint64_t>(std::numeric_limits<z_off_t>::max() - here))
        return false;
    const z_off_t want = here + static_cast<z_off_t>(n);
    if (gzseek(asGz(gz_), static_cast<z_off_t>(n), SEEK_CUR) != want) return false;
    consumedBeforeBuf_ += n;
    return true;
}

const char* nthByte(const char* p, const char* e, char c, std::uint64_t& count) {
#if defined(__SSE2__)
    const __m128i cc = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    for (; e - p >= 64; p += 64) {
        // Each match is -1 in its byte: subtracting four compares counts 0..4 per byte.
        __m128i eq[4];
        __m128i n = zero;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            eq[k] = _mm_cmpeq_epi8(v, cc);
            n = _mm_sub_epi8(n, eq[k]);
        }
        const __m128i sums = _mm_sad_epu8(n, zero);
        const auto found = static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                           static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
        if (found < count) {
            count -= found;
            continue;
        }
        // The hit is the count-th lowest bit of the block's matches.
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k)
            bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(eq[k])))
                    << (16 * k);
        for (; count > 1; --count)
            bits &= bits - 1;
        count = 0;
        return p + std::countr_zero(bits);
    }
#endif
    for (; p < e; ++p)
        if (*p == c && --count == 0) return p;
    return nullptr;
}

bool ByteSource::skipPast(char c, std::uint64_t count) {
    while (count > 0) {
        if (cur_ == end_ && !fill(0)) return false;
        const char* hit = nthByte(cur_, end_, c, count);
        cur_ = hit ? const_cast<char*>(hit) + 1 : end_;
    }
    return true;
}

std::uint64_t ByteSource::offset() const {
    return consumedBeforeBuf_ + static_cast<std::uint64_t>(cur_ - buf_.get());
}

} // namespace velmora
