#include "ebook/byte_sink.h"

#include <zlib.h>

#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/crc_blocks.h"
#include "charset/cp866.h"
#include "platform/memory.h"
#include "text/printable_output.h"
#include "text/typography.h"

namespace {

// A cp866 byte as it stands in the XML: at most 6 bytes ("&quot;"), its
// length in the last byte, so that a row is one 8-byte word.
struct XmlForm {
  char bytes[7];
  uint8_t length;
};

struct XmlForms {
  XmlForm form[256];
};

constexpr XmlForm Utf8Of(char32_t c) {
  if (c < 0x80) return {{static_cast<char>(c)}, 1};
  if (c < 0x800) {
    return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
  }
  return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F))},
          3};
}

constexpr XmlForm Entity(const char* text) {
  XmlForm form{{}, 0};
  while (text[form.length] != 0) {
    form.bytes[form.length] = text[form.length];
    ++form.length;
  }
  return form;
}

constexpr XmlForms MakeXmlForms() {
  XmlForms forms{};
  for (int b = 0; b < 256; ++b) {
    XmlForm& form = forms.form[b];
    if (b == '&') {
      form = Entity("&amp;");
    } else if (b == '<') {
      form = Entity("&lt;");
    } else if (b == '>') {
      form = Entity("&gt;");
    } else if (b == '"') {
      form = Entity("&quot;");
    } else if (b == '\n') {
      form = Utf8Of(' ');
    } else if (OutputByteOf(b) == OutputByte::kSign) {
      form = Utf8Of(SignOfControlByte(b));
    } else if (OutputByteOf(b) == OutputByte::kSpace) {
      form = Utf8Of(' ');
    } else if (OutputByteOf(b) == OutputByte::kDropped) {
      form = {{}, 0};
    } else {
      form = Utf8Of(b < 0x80 ? static_cast<char32_t>(b) : kCp866ToUnicode[b - 0x80]);
    }
  }
  return forms;
}

constexpr XmlForms kXmlForms = MakeXmlForms();

struct TypeXmlForms {
  XmlForm form[kTypeForms];
};

constexpr TypeXmlForms MakeTypeXmlForms() {
  TypeXmlForms forms{};
  for (int f = 0; f < kTypeForms; ++f) {
    const char32_t sign = SignOfForm(f, true);
    forms.form[f] = sign == 0 ? XmlForm{{}, 0} : Utf8Of(sign);
  }
  return forms;
}

constexpr TypeXmlForms kTypeXmlForms = MakeTypeXmlForms();

static_assert(sizeof(XmlForm) == 8, "a row is one word");

// Bytes of the source taken between checks for room.
constexpr std::size_t kPiece = 4096;
constexpr std::size_t kMostForm = 8;

uint32_t AddToCrc(uint32_t crc, const uint8_t* bytes, std::size_t length) {
  uLong sum = crc;
  // zlib takes a length of 32 bits at a time.
  while (length > 0) {
    std::size_t piece = length < (1u << 30) ? length : (1u << 30);
    // Blocks by the processor's carry-less product where it has it; what
    // is left by zlib's tables.
    uint32_t folded = static_cast<uint32_t>(sum);
    const auto blocks =
        static_cast<std::size_t>(AddBlocksToCrc(&folded, bytes, static_cast<int64_t>(piece)));
    sum = folded;
    bytes += blocks;
    length -= blocks;
    piece -= blocks;
    if (piece == 0) continue;
    sum = crc32(sum, bytes, static_cast<uInt>(piece));
    bytes += piece;
    length -= piece;
  }
  return static_cast<uint32_t>(sum);
}

bool HasRoom(ByteSink& sink, std::size_t length) {
  if (sink.used + length <= kSinkBuffer) return !sink.failed;
  FlushSink(sink);
  return !sink.failed;
}

// The length of the well-formed UTF-8 character at `text`, 0 when there is
// none (a stray byte, a cut or overlong sequence, a surrogate).
std::size_t Utf8CharLength(const uint8_t* text, std::size_t left) {
  const uint8_t b = text[0];
  std::size_t length = 0;
  uint32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
  } else {
    return 0;
  }
  if (length > left) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (text[i] & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

// Without a buffer: every put finds it full and failed.
void Unusable(ByteSink& sink) {
  sink.failed = sink.no_memory = true;
  sink.used = kSinkBuffer;
}

}  // namespace

ByteSink::ByteSink(SinkWriter write, void* write_context) : writer(write), context(write_context) {
  buffer = AllocateTextBuffer(kSinkBuffer);
  if (buffer == nullptr) Unusable(*this);
}

ByteSink::~ByteSink() { FreeTextBuffer(buffer); }

void FlushSink(ByteSink& sink) {
  if (sink.failed) {
    // Full for good without a buffer, so that no put reaches one.
    sink.used = sink.buffer == nullptr ? kSinkBuffer : 0;
    return;
  }
  if (sink.summing) sink.crc = AddToCrc(sink.crc, sink.buffer + sink.sum_from, sink.used - sink.sum_from);
  sink.sum_from = 0;
  if (sink.used > 0 && !sink.writer(sink.context, sink.buffer, sink.used)) sink.failed = true;
  sink.handed += sink.used;
  sink.used = 0;
}

void PutAcross(ByteSink& sink, const char* bytes, std::size_t length) {
  while (length > 0 && !sink.failed) {
    if (sink.used == kSinkBuffer) FlushSink(sink);
    const std::size_t piece = length < kSinkBuffer - sink.used ? length : kSinkBuffer - sink.used;
    std::memcpy(sink.buffer + sink.used, bytes, piece);
    sink.used += piece;
    bytes += piece;
    length -= piece;
  }
}

void PutNumber(ByteSink& sink, uint64_t number) {
  char digits[24];
  std::size_t n = sizeof digits;
  do {
    digits[--n] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  Put(sink, digits + n, sizeof digits - n);
}

void PutCp866(ByteSink& sink, const uint8_t* text, std::size_t length) {
  while (length > 0) {
    const std::size_t piece = length < kPiece ? length : kPiece;
    if (!HasRoom(sink, piece * kMostForm)) return;
    uint8_t* out = sink.buffer + sink.used;
    std::size_t i = 0;
    while (i < piece) {
      // Letters and plain signs sixteen bytes at a time, then the byte that
      // stopped them by the table, or a block's worth where they took none.
      const BlockRun run = Cp866Utf8Run(text + i, static_cast<int64_t>(piece - i), out);
      i += static_cast<std::size_t>(run.taken);
      out += run.written;
      const std::size_t by_rows = run.taken > 0 ? 1 : kBlockBytes;
      const std::size_t rows = i + by_rows < piece ? i + by_rows : piece;
      for (; i < rows; ++i) {
        // Every row copied whole as one word, its length counted: no branch
        // a byte; what lies past the length is written over by the next row.
        std::memcpy(out, &kXmlForms.form[text[i]], kMostForm);
        out += kXmlForms.form[text[i]].length;
      }
    }
    sink.used = static_cast<std::size_t>(out - sink.buffer);
    text += piece;
    length -= piece;
  }
}

void PutTypeForm(ByteSink& sink, uint8_t form, uint8_t byte) {
  if (!HasRoom(sink, kMostForm)) return;
  const XmlForm& xml = form == 0 ? kXmlForms.form[byte] : kTypeXmlForms.form[form];
  std::memcpy(sink.buffer + sink.used, &xml, kMostForm);
  sink.used += xml.length;
}

void PutUtf8Name(ByteSink& sink, const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (bytes[i] < 0x80) {
      PutCp866(sink, bytes + i, 1);
      ++i;
      continue;
    }
    const std::size_t n = Utf8CharLength(bytes + i, text.size() - i);
    if (n == 0) {
      Put(sink, "_", 1);
      ++i;
    } else {
      Put(sink, text.data() + i, n);
      i += n;
    }
  }
}

uint32_t ChecksumOf(const uint8_t* bytes, std::size_t length) {
  return AddToCrc(0, bytes, length);
}

void BeginChecksum(ByteSink& sink) {
  sink.summing = true;
  sink.sum_from = sink.used;
  sink.crc = AddToCrc(0, nullptr, 0);
}

uint32_t EndChecksum(ByteSink& sink) {
  if (!sink.failed) sink.crc = AddToCrc(sink.crc, sink.buffer + sink.sum_from, sink.used - sink.sum_from);
  sink.summing = false;
  return sink.crc;
}
