#pragma once

#include <tiostream.h>

namespace tarvo {

// TagLib's view of the tag save's copy: its own descriptor, never a name
// (another user who can write the folder could put a link there), read and
// written with pread and pwrite. TagLib's file stream drops write errors, so
// a full disk would cut the audio off and the save would look fine: here the
// first failed read, write or truncation is kept, and once one failed
// nothing more is written.
class CheckedFdStream : public TagLib::IOStream {
public:
    CheckedFdStream(int fd, const char *name);

    TagLib::FileName name() const override { return m_name; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &data) override;
    void insert(const TagLib::ByteVector &data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    void truncate(long length) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from = Beginning) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }

    // The errno of the first failure; 0 while every operation worked.
    int error() const { return m_error; }

private:
    bool readAt(long offset, char *data, long size);
    bool writeAt(long offset, const char *data, long size);
    // Moves the bytes from `from` to the end of the file to `to`.
    bool moveTail(long from, long to);
    void fail(int error);

    int m_fd;
    const char *m_name;
    long m_length = 0;
    long m_position = 0;
    int m_error = 0;
};

} // namespace tarvo
