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

z_stream* zs(void* p) {
    return static_cast<z_stream*>(p);
}

bool gzipMagic(const char* p, std::size_t n) {
    return n >= 2 && static_cast<unsigned char>(p[0]) == 0x1f &&
           static_cast<unsigned char>(p[1]) == 0x8b;
}

} // namespace

FileText::FileText(FileAccess& files, const std::string& path, std::size_t inputBytes)
    : file_(files.open(path)), inSize_(std::max<std::size_t>(inputBytes, 16)) {
    if (!file_) openError_ = errno;
}

FileText::~FileText() {
    if (z_) {
        inflateEnd(zs(z_));
        delete zs(z_);
    }
}

// The first block tells a compressed file (it starts 1f 8b) from a plain one;
// it is read once, also from a file that cannot seek.
bool FileText::start() {
    started_ = true;
    in_.reset(new char[inSize_]);
    const std::ptrdiff_t got = readFully(*file_, 0, in_.get(), inSize_);
    if (got < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    at_ = static_cast<std::uint64_t>(got);
    auto* z = new z_stream{};
    z->next_in = reinterpret_cast<Bytef*>(in_.get());
    z->avail_in = static_cast<uInt>(got);
    z_ = z;
    compressed_ = gzipMagic(in_.get(), static_cast<std::size_t>(got));
    if (compressed_ && inflateInit2(z, 15 + 16) != Z_OK) {
        error_ = "out of memory";
        return false;
    }
    return true;
}

// Keeps the compressed bytes not yet inflated and reads more after them;
// false at the end of the file or on an error.
bool FileText::refill() {
    z_stream* z = zs(z_);
    const std::size_t keep = z->avail_in;
    std::memmove(in_.get(), z->next_in, keep);
    const std::ptrdiff_t got = file_->readAt(at_, in_.get() + keep, inSize_ - keep);
    if (got < 0) error_ = std::strerror(errno);
    const std::size_t more = got > 0 ? static_cast<std::size_t>(got) : 0;
    at_ += more;
    z->next_in = reinterpret_cast<Bytef*>(in_.get());
    z->avail_in = static_cast<uInt>(keep + more);
    return more > 0;
}

std::ptrdiff_t FileText::inflateInto(char* to, std::size_t n) {
    z_stream* z = zs(z_);
    n = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
    z->next_out = reinterpret_cast<Bytef*>(to);
    z->avail_out = static_cast<uInt>(n);
    while (z->avail_out > 0 && !ended_) {
        if (z->avail_in == 0 && !refill()) {
            if (!error_.empty()) return -1;
            cutShort_ = ended_ = true;
            break;
        }
        const int r = inflate(z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            // Another member may follow; anything else after the last is left out.
            if (z->avail_in < 2) refill();
            if (!error_.empty()) return -1;
            if (gzipMagic(reinterpret_cast<const char*>(z->next_in), z->avail_in))
                inflateReset(z);
            else
                ended_ = true;
        } else if (r != Z_OK && r != Z_BUF_ERROR) {
            error_ = z->msg ? z->msg : "compressed data error";
            return -1;
        }
    }
    return static_cast<std::ptrdiff_t>(n - z->avail_out);
}

std::ptrdiff_t FileText::read(char* to, std::size_t n) {
    if (!file_) return -1;
    if (!started_ && !start()) return -1;
    if (!error_.empty()) return -1;
    if (compressed_) return inflateInto(to, n);
    // The first block's bytes first, then straight from the file.
    z_stream* z = zs(z_);
    const std::size_t first = std::min<std::size_t>(n, z->avail_in);
    std::memcpy(to, z->next_in, first);
    z->next_in += first;
    z->avail_in -= static_cast<uInt>(first);
    if (first == n) return static_cast<std::ptrdiff_t>(n);
    const std::ptrdiff_t got = readFully(*file_, at_, to + first, n - first);
    if (got < 0) {
        error_ = std::strerror(errno);
        return -1;
    }
    at_ += static_cast<std::uint64_t>(got);
    return static_cast<std::ptrdiff_t>(first) + got;
}

bool FileText::skip(std::uint64_t n) {
    if (!file_) return false;
    if (!started_ && !start()) return false;
    if (!error_.empty()) return false;
    z_stream* z = zs(z_);
    if (!compressed_) {
        const std::uint64_t first = std::min<std::uint64_t>(n, z->avail_in);
        z->next_in += first;
        z->avail_in -= static_cast<uInt>(first);
        at_ += n - first;
        return true;
    }
    // A compressed text is inflated forwards, its bytes let go.
    std::unique_ptr<char[]> scratch(new char[inSize_]);
    while (n > 0 && !ended_) {
        const std::ptrdiff_t got = inflateInto(
            scratch.get(), static_cast<std::size_t>(std::min<std::uint64_t>(n, inSize_)));
        if (got < 0) return false;
        n -= static_cast<std::uint64_t>(got);
    }
    return true;
}

ByteSource::ByteSource(const std::string& path, FileAccess& files, std::size_t bufferSize)
    : path_(path), text_(files, path, std::max<std::size_t>(bufferSize / 4, 8192)),
      buf_(new char[bufferSize]), size_(bufferSize) {
    cur_ = end_ = buf_.get();
    if (!text_.opened()) {
        const int e = text_.openError();
        error_ = "The file '" + path + "' cannot be opened: " +
                 (e ? std::string(std::strerror(e)) : std::string("unknown reason")) + ".";
    }
}

ByteSource::~ByteSource() = default;

void ByteSource::failed() {
    error_ = "The file '" + path_ + "' cannot be read: " +
             (compressed_ ? "corrupt compressed data (" + path_ + ": " + text_.error() + ")"
                          : path_ + ": " + text_.error()) +
             ".";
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
    const std::ptrdiff_t n = text_.read(end_, size_ - unread);
    compressed_ = text_.compressed();
    if (n < 0) {
        failed();
        return false;
    }
    if (n == 0) {
        // A compressed stream cut short ends like a whole one; the reader then
        // finds a list or file that ends early and says so.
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
    // A plain file is skipped by its offset, a compressed one inflated forwards.
    // A step beyond the end is not an error by itself: the next read finds nothing.
    if (!text_.skip(n)) {
        compressed_ = text_.compressed();
        failed();
        return false;
    }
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
