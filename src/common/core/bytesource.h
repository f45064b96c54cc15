#pragma once
// A file read forwards through one buffer, plain or gzip-compressed alike
// (zlib reads a plain file as it is). Readers of large files scan the buffered
// window in place and skip what they do not need: a plain file is skipped by
// seeking, a compressed one by decompressing without keeping the bytes.

#include "common/core/fileaccess.h"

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

// The text of a file read forwards from its start, plain or gzip-compressed
// alike: the members of a compressed file one after the other are one text,
// and what follows the last one that is not a member is left out.
class FileText {
  public:
    // Opens `path`; when it cannot be, opened() is false and openError() says why.
    // A compressed file is read from the file in blocks of `inputBytes`.
    FileText(FileAccess& files, const std::string& path, std::size_t inputBytes = 64 << 10);
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    bool opened() const { return file_ != nullptr; }
    int openError() const { return openError_; } // errno when it could not be opened
    // Up to n bytes of the text: the count, 0 at its end, -1 on an error.
    std::ptrdiff_t read(char* to, std::size_t n);
    // Steps over n bytes of the text; false on an error (a step past the end
    // is none: the next read finds nothing).
    bool skip(std::uint64_t n);
    // True once the file is known to be gzip-compressed.
    bool compressed() const { return compressed_; }
    // The compressed stream ended before its end (the text read is what there was).
    bool cutShort() const { return cutShort_; }
    // Why a read failed: the system's reason, or what was wrong with the compressed data.
    const std::string& error() const { return error_; }

  private:
    bool start();
    bool refill();
    std::ptrdiff_t inflateInto(char* to, std::size_t n);

    std::unique_ptr<OpenFile> file_;
    int openError_ = 0;
    std::uint64_t at_ = 0; // the file's offset of the next byte to read
    bool started_ = false;
    bool compressed_ = false;
    bool ended_ = false;
    bool cutShort_ = false;
    std::string error_;
    std::unique_ptr<char[]> in_; // compressed bytes read, not yet inflated
    std::size_t inSize_ = 0;
    void* z_ = nullptr; // z_stream
};

class ByteSource {
  public:
    // Opens `path`; on failure ok() is false and error() names the file and the reason.
    // The buffer stays in the processor's cache; a plain file is read
    // straight into it.
    explicit ByteSource(const std::string& path, FileAccess& files = localFiles(),
                        std::size_t bufferSize = std::size_t{256} << 10);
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
    void failed();

    std::string path_;
    std::string error_;
    FileText text_;
    std::unique_ptr<char[]> buf_;
    std::size_t size_ = 0;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::uint64_t consumedBeforeBuf_ = 0; // file offset of buf_[0]
    bool eof_ = false;
    bool compressed_ = false;
};

} // namespace velmora
