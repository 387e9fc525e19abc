#include "text/utf8_output.h"

#include <cstddef>

#include "charset/byte_blocks.h"
#include "charset/cp866.h"
#include "text/printable_output.h"
#include "text/typography.h"

namespace {

// The UTF-8 bytes of every cp866 byte: one for ASCII, two for the letters,
// three for the box drawing and a few signs; the control bytes as an
// output has them (a sign itself, a space, or nothing).
struct Utf8Form {
  uint8_t length;
  uint8_t bytes[3];
};

struct Utf8Forms {
  Utf8Form form[256];
};

constexpr Utf8Forms MakeUtf8Forms() {
  Utf8Forms forms{};
  for (int b = 0; b < 256; ++b) {
    char32_t c = b < 0x80 ? static_cast<char32_t>(b) : kCp866ToUnicode[b - 0x80];
    Utf8Form& form = forms.form[b];
    const OutputByte kind = OutputByteOf(b);
    if (kind == OutputByte::kDropped) continue;  // no bytes
    if (kind == OutputByte::kSpace) c = ' ';
    if (kind == OutputByte::kSign) c = SignOfControlByte(b);
    if (c < 0x80) {
      form = {1, {static_cast<uint8_t>(c), 0, 0}};
    } else if (c < 0x800) {
      form = {2, {static_cast<uint8_t>(0xC0 | (c >> 6)), static_cast<uint8_t>(0x80 | (c & 0x3F)),
                  0}};
    } else {
      form = {3,
              {static_cast<uint8_t>(0xE0 | (c >> 12)),
               static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<uint8_t>(0x80 | (c & 0x3F))}};
    }
  }
  return forms;
}

constexpr Utf8Forms kUtf8Forms = MakeUtf8Forms();

constexpr Utf8Form FormOf(char32_t c) {
  if (c == 0) return {0, {0, 0, 0}};
  if (c < 0x80) return {1, {static_cast<uint8_t>(c), 0, 0}};
  if (c < 0x800) {
    return {2, {static_cast<uint8_t>(0xC0 | (c >> 6)), static_cast<uint8_t>(0x80 | (c & 0x3F)), 0}};
  }
  return {3,
          {static_cast<uint8_t>(0xE0 | (c >> 12)), static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<uint8_t>(0x80 | (c & 0x3F))}};
}

struct TypeForms {
  Utf8Form form[kTypeForms];
};

constexpr TypeForms MakeTypeForms() {
  TypeForms forms{};
  for (int f = 0; f < kTypeForms; ++f) forms.form[f] = FormOf(SignOfForm(f, false));
  return forms;
}

constexpr TypeForms kTypeFormsInText = MakeTypeForms();

// Bytes from `from` to `to` by the table, letters and plain signs sixteen
// at a time; up to 32 bytes past those written may be written over.
uint8_t* PutRun(const uint8_t* text, std::size_t from, std::size_t to, uint8_t* out) {
  std::size_t i = from;
  while (i < to) {
    const BlockRun run = Cp866Utf8Run(text + i, static_cast<int64_t>(to - i), out);
    i += static_cast<std::size_t>(run.taken);
    out += run.written;
    const std::size_t by_rows = run.taken > 0 ? 1 : kBlockBytes;
    const std::size_t rows = i + by_rows < to ? i + by_rows : to;
    for (; i < rows; ++i) {
      const Utf8Form& form = kUtf8Forms.form[text[i]];
      for (int k = 0; k < form.length; ++k) out[k] = form.bytes[k];
      out += form.length;
    }
  }
  return out;
}

// The UTF-8 of a byte in a form of its own.
const Utf8Form& FormOfChange(const uint8_t* text, const FormChange& change) {
  if (change.form == static_cast<uint8_t>(TypeForm::kByTable)) return kUtf8Forms.form[text[change.offset]];
  return kTypeFormsInText.form[change.form];
}

}  // namespace

bool SourceToUtf8(WorkingTexts& texts) {
  const uint8_t* text = texts.SourceText;
  const auto length = static_cast<std::size_t>(texts.SourceLength);
  // Without the room for its forms the text goes without its typography.
  Typography typography;
  MakeTypography(text, length, texts.Record, texts.Marks, false, &typography);
  const FormChange* changes = typography.count > 0 ? &typography.changes[0] : nullptr;
  std::size_t utf8_length = 0;
  for (std::size_t i = 0; i < length; ++i) utf8_length += kUtf8Forms.form[text[i]].length;
  for (std::size_t c = 0; c < typography.count; ++c) {
    utf8_length += FormOfChange(text, changes[c]).length;
    utf8_length -= kUtf8Forms.form[text[changes[c].offset]].length;
  }
  // The runs may write past their end.
  constexpr std::size_t kSlack = 2 * kBlockBytes;
  if (utf8_length + kSlack + 1 > texts.TargetCapacity &&
      !GrowText(&texts.TargetText, &texts.TargetCapacity, 0, utf8_length + kSlack)) {
    texts.MemoryExhausted = true;
    return false;
  }
  uint8_t* out = texts.TargetText;
  std::size_t done = 0;
  for (std::size_t c = 0; c < typography.count; ++c) {
    out = PutRun(text, done, changes[c].offset, out);
    const Utf8Form& form = FormOfChange(text, changes[c]);
    for (int k = 0; k < form.length; ++k) out[k] = form.bytes[k];
    out += form.length;
    done = changes[c].offset + 1;
  }
  out = PutRun(text, done, length, out);
  texts.TargetLength = static_cast<int64_t>(out - texts.TargetText);
  TargetBecomesSource(texts);
  return true;
}
