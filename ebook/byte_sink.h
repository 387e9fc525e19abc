// Where an e-book's bytes go as they are made: one reused buffer, handed
// whole to a writer (the save's new file) each time it fills, so a book of
// any size costs the same memory. Text of the cleaned book goes in through
// a table of 256 rows, each a cp866 byte's UTF-8 bytes with XML's escapes
// folded in, so a byte costs a copy of a row.
#ifndef VERNA_EBOOK_BYTE_SINK_H_
#define VERNA_EBOOK_BYTE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// One large page, which the buffer takes whole anyway: a write a
// megabyte or two long costs the system less than eight of a quarter.
constexpr std::size_t kSinkBuffer = std::size_t{1} << 21;

// Takes `length` bytes; false when they could not be written.
using SinkWriter = bool (*)(void* context, const uint8_t* bytes, std::size_t length);

struct ByteSink {
  ByteSink(SinkWriter write, void* write_context);
  ~ByteSink();
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  SinkWriter writer;
  void* context;
  uint8_t* buffer = nullptr;
  std::size_t used = 0;
  uint64_t handed = 0;  // bytes given to the writer so far
  // Set when the buffer could not be had or the writer failed: what follows
  // is dropped, and the save is not to be placed.
  bool failed = false;
  bool no_memory = false;  // the failure was the buffer's
  // The checksum of the bytes since BeginChecksum, for a zip entry.
  bool summing = false;
  std::size_t sum_from = 0;  // where in the buffer the bytes not yet summed begin
  uint32_t crc = 0;
};

// How many bytes the sink has taken, written or not.
inline uint64_t SinkPosition(const ByteSink& sink) { return sink.handed + sink.used; }

// Hands what the buffer holds to the writer.
void FlushSink(ByteSink& sink);

void PutAcross(ByteSink& sink, const char* bytes, std::size_t length);

inline void Put(ByteSink& sink, const char* bytes, std::size_t length) {
  if (sink.used + length > kSinkBuffer) {
    PutAcross(sink, bytes, length);
    return;
  }
  std::memcpy(sink.buffer + sink.used, bytes, length);
  sink.used += length;
}

// NUL-terminated: a literal's length is known where it is put.
inline void Put(ByteSink& sink, const char* text) { Put(sink, text, std::strlen(text)); }
inline void Put(ByteSink& sink, const std::string& text) { Put(sink, text.data(), text.size()); }
void PutNumber(ByteSink& sink, uint64_t number);

// The cp866 bytes as UTF-8 XML text (character data or a quoted attribute's
// value): "&", "<", ">" and '"' as entities; the three signs the passes
// carry as control bytes as "•", "¶", "§"; a tab or a line feed a space;
// every other control byte left out.
void PutCp866(ByteSink& sink, const uint8_t* text, std::size_t length);

// A byte of the text in its typographic form (text/typography.h): its
// sign, nothing, or the byte as PutCp866 puts it.
void PutTypeForm(ByteSink& sink, uint8_t form, uint8_t byte);

// UTF-8 text (a file's name) as XML text: a byte that is no part of a
// well-formed UTF-8 character becomes "_", escapes and control bytes as
// above.
void PutUtf8Name(ByteSink& sink, const std::string& text);

// The CRC-32 of `length` bytes.
uint32_t ChecksumOf(const uint8_t* bytes, std::size_t length);

// The CRC-32 of the bytes put between the two calls.
void BeginChecksum(ByteSink& sink);
uint32_t EndChecksum(ByteSink& sink);

#endif  // VERNA_EBOOK_BYTE_SINK_H_
