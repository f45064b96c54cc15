#pragma once
// A file read forwards through one buffer, plain or gzip-compressed alike
// (zlib reads a plain file as it is). Readers of large files scan the buffered
// window in place and skip what they do not need: a plain file is skipped by
// seeking, a compressed one by decompressing without keeping the bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace velmora {

// The `count`-th occurrence of c in [p, e) (count >= 1), or null with `count`
// lowered by the occurrences seen. Counts 64 bytes at a time: runs of many
// short items cost no call per item.
const char* nthByte(const char* p, const char* e, char c, std::uint64_t& count);

class ByteSource {
  public:
    // Opens `path`; on failure ok() is false and error() names the file and the reason.
    // The buffer stays in the processor's cache; zlib reads a plain file
    // straight into it (its own buffer is a quarter of this size).
    explicit ByteSource(const std::string& path, std::size_t bufferSize = std::size_t{256} << 10);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // The next byte (0..255), or -1 at the end of the file (or after a read error).
    int peek() { return cur_ < end_ || fill(0) ? static_cast<unsigned char>(*cur_) : -1; }
    int get() { return cur_ < end_ || fill(0) ? static_cast<unsigned char>(*cur_++) : -1; }

    // The buffered bytes [cur(), end()); ensure(n) makes at least n of them
    // available unless the file ends first (n at most the buffer size).
    const char* cur() const { return cur_; }
    const char* end() const { return end_; }
    void advance(std::size_t n) { cur_ += n; }
    std::size_t ensure(std::size_t n);

    // Copies the next n bytes; false when the file ends first.
    bool read(void* dst, std::size_t n);
    // The next sizeof(T) bytes as a T (raw binary numbers): inline while the
    // buffer holds them.
    template <class T> bool readValue(T& v) {
        if (static_cast<std::size_t>(end_ - cur_) >= sizeof(T)) {
            std::memcpy(&v, cur_, sizeof(T));
            cur_ += sizeof(T);
            return true;
        }
        return read(&v, sizeof(T));
    }
    // Steps over the next n bytes; false when the file ends first.
    bool skip(std::uint64_t n);
    // Steps past `count` occurrences of the byte c; false when the file ends first.
    bool skipPast(char c, std::uint64_t count);

    // Bytes consumed so far.
    std::uint64_t offset() const;
    // True once the file is known to be gzip-compressed.
    bool compressed() const { return compressed_; }

  private:
    bool fill(std::size_t keep);

    std::string path_;
    std::string error_;
    void* gz_ = nullptr; // gzFile
    std::unique_ptr<char[]> buf_;
    std::size_t size_ = 0;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::uint64_t consumedBeforeBuf_ = 0; // file offset of buf_[0]
    bool eof_ = false;
    bool compressed_ = false;
};

} // namespace velmora
