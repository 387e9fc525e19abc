#include "ebook/byte_sink.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tests/test_support.h"

namespace {

bool Collect(void* context, const uint8_t* bytes, std::size_t length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), length);
  return true;
}

bool Refuse(void*, const uint8_t*, std::size_t) { return false; }

TEST(ByteSinkTest, TextMadeUtf8AndEscaped) {
  const struct {
    const char* name;
    bool name_bytes;  // PutUtf8Name, else PutCp866
    std::string in;
    std::string out;
  } cases[] = {
      {"the four signs, twice, at both ends", false, "<a & \"b\"> && <<",
       "&lt;a &amp; &quot;b&quot;&gt; &amp;&amp; &lt;&lt;"},
      {"letters, signs, box drawing", false, Cp866FromUtf8("Ёлка №5 ") + "\xC9\xCD",
       "Ёлка №5 ╔═"},
      {"control bytes left out, a tab and a line feed a space", false,
       std::string("a\x01\x1F\tb\x7F\f\nc", 9), "a b c"},
      {"the signs the passes carry as control bytes", false, "\x07\x14\x15", "•¶§"},
      {"file name: well-formed UTF-8 kept, escaped", true, "Книга <1>", "Книга &lt;1&gt;"},
      {"file name: cp1251, a cut character, a surrogate, an overlong form", true,
       "\xCA\xED.\xD0\xB0\xD0|\xED\xA0\x80|\xC0\xAF", "__.а_|___|__"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    ByteSink sink(Collect, &out);
    Put(sink, "kept ");
    if (c.name_bytes) {
      // Each byte outside well-formed UTF-8 becomes one underscore, so the three bytes ED A0 80
      // give three.
      PutUtf8Name(sink, c.in);
    } else {
      PutCp866(sink, reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size());
    }
    FlushSink(sink);
    EXPECT_EQ(out, "kept " + c.out);
  }
}

std::string Cp866Xml(const std::string& text, bool byte_by_byte) {
  std::string out;
  ByteSink sink(Collect, &out);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t i = 0; byte_by_byte && i < text.size(); ++i) PutCp866(sink, bytes + i, 1);
  if (!byte_by_byte) PutCp866(sink, bytes, text.size());
  FlushSink(sink);
  return out;
}

// Runs of letters and plain signs go sixteen bytes at a time: every byte
// set among them, at every place of a block, comes out as it does alone.
TEST(ByteSinkTest, EveryByteAmongLettersAsAlone) {
  const std::string letters = Cp866FromUtf8("абвгдеж з ийклмнопрстуфхцчшщъыьэюя АБВ ЯЮ, 09.");
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    for (std::size_t place = 0; place < 18; ++place) {
      std::string text = letters;
      text[place] = static_cast<char>(b);
      EXPECT_EQ(Cp866Xml(text, false), Cp866Xml(text, true));
    }
  }
}

// The checksum folds blocks of 16 bytes where the processor can: every
// length about the fold's edges, and every start within a block, as zlib
// sums them a byte at a time.
TEST(ByteSinkTest, ChecksumAsZlibsAtEveryLengthAndStart) {
  std::string bytes(5000, '\0');
  uint32_t seed = 1;
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length = 0; length < 300; ++length) {
      SCOPED_TRACE(std::to_string(start) + " " + std::to_string(length));
      EXPECT_EQ(ChecksumOf(data + start, length), crc32(0, data + start, length));
    }
  }
  // Several blocks of 256 bytes, with every tail of 16-byte blocks and bytes.
  for (std::size_t length = 500; length < 1300; length += 7) {
    EXPECT_EQ(ChecksumOf(data + 5, length), crc32(0, data + 5, length)) << length;
  }
  EXPECT_EQ(ChecksumOf(data + 3, 4990), crc32(0, data + 3, 4990));
}

TEST(ByteSinkTest, ABookLargerThanTheBufferComesWholeWithItsChecksum) {
  // Each piece of text crosses the buffer's end somewhere.
  std::string text;
  while (text.size() < 3 * kSinkBuffer) text += Cp866FromUtf8("Строка & <текст> книги\n");
  std::string out;
  ByteSink sink(Collect, &out);
  // Written before the checksum begins, so these four bytes count in the position but not in the
  // checksum; the comparison below skips them.
  Put(sink, "head");
  BeginChecksum(sink);
  PutCp866(sink, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Put(sink, std::string(kSinkBuffer + 7, 'x'));
  const uint32_t crc = EndChecksum(sink);
  // Read before the flush yet compared with the full output, so the position must include bytes
  // still buffered.
  const uint64_t position = SinkPosition(sink);
  FlushSink(sink);
  ASSERT_EQ(out.size(), position);
  std::string expected;
  for (const char c : Utf8FromCp866(text)) {
    // Going byte by byte is sound because no byte of a multi-byte UTF-8 character equals an ASCII
    // sign.
    expected += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '\n' ? " " : std::string(1, c);
  }
  expected += std::string(kSinkBuffer + 7, 'x');
  EXPECT_TRUE(out.substr(4) == expected);
  EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(expected.data()),
                       static_cast<uInt>(expected.size())));
}

TEST(ByteSinkTest, AWriteThatFailsFailsTheSink) {
  ByteSink sink(Refuse, nullptr);
  // Twice the buffer's size cannot be held back, so the refusing callback has to be called.
  Put(sink, std::string(kSinkBuffer * 2, 'a'));
  FlushSink(sink);
  EXPECT_TRUE(sink.failed);
  EXPECT_FALSE(sink.no_memory);
  // What follows is dropped without harm.
  PutCp866(sink, reinterpret_cast<const uint8_t*>("abc"), 3);
  Put(sink, "def");
  FlushSink(sink);
  EXPECT_TRUE(sink.failed);
}

}  // namespace
