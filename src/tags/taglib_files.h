#pragma once

#include "tags/tag_types.h"

#include <tiostream.h>

#include <memory>

namespace TagLib {
class File;
}

namespace tarvo {

// TagLib's view of a file the reader has already opened: read-only, so
// TagLib can never write (its own file stream opens for writing when it may,
// and a close after writing wakes every watcher of the folder), bound to the
// descriptor that was checked to be a regular file, and on a budget: TagLib's
// parsers look for markers through whole files and follow counts a crafted
// header makes up, and the panel reads on every click and hover. Past the
// budget every read comes back empty, which ends every parser.
class ReadOnlyFdStream : public TagLib::IOStream {
public:
    ReadOnlyFdStream(int fd, const char *name);

    TagLib::FileName name() const override { return m_name; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }

    // Reads exactly size bytes at offset (outside TagLib's budget); false
    // when the file is shorter.
    bool readAt(long offset, char *data, unsigned long size) const;

private:
    int m_fd;
    const char *m_name;
    long m_length = 0;
    long m_position = 0;
    long m_reads = 0;
    long m_bytes = 0;
    long m_readsAtEnd = 0;
};

// A file TagLib sees only through the tag classes it is handed to: lets an
// ID3v2 or APE tag be read where it lies without TagLib's MPEG reader, which
// looks for an ID3v2 tag by reading forward to the first audio frame.
std::unique_ptr<TagLib::File> regionFile(TagLib::IOStream *stream);

// TagLib's reader of the format, on stream; null for formats TagLib has no
// reader of here (None, Mpeg, Module titles are read by their callers, Xm)
// and for Ogg streams of a codec it does not know. Audio properties are
// never read: they would cost a walk through the audio.
std::unique_ptr<TagLib::File> openTagLibFile(TagFormat format, TagLib::IOStream *stream);

} // namespace tarvo
