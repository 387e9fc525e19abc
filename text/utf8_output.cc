#include "text/utf8_output.h"

#include <cstddef>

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

// The UTF-8 of byte i: its typographic form, else the table's.
const Utf8Form& FormAt(const uint8_t* text, const uint8_t* forms, int64_t i) {
  const uint8_t form = forms != nullptr ? forms[i] : 0;
  if (form == static_cast<uint8_t>(TypeForm::kByTable)) return kUtf8Forms.form[text[i]];
  return kTypeFormsInText.form[form];
}

}  // namespace

bool SourceToUtf8(WorkingTexts& texts) {
  const uint8_t* text = texts.SourceText;
  const int64_t length = texts.SourceLength;
  // Without the room for its forms the text goes without its typography.
  Typography typography;
  const uint8_t* forms = nullptr;
  if (MakeTypography(text, static_cast<std::size_t>(length), texts.Record, texts.Marks,
                     &typography)) {
    forms = &typography.forms[0];
  }
  std::size_t utf8_length = 0;
  for (int64_t i = 0; i < length; ++i) utf8_length += FormAt(text, forms, i).length;
  if (utf8_length + 1 > texts.TargetCapacity &&
      !GrowText(&texts.TargetText, &texts.TargetCapacity, 0, utf8_length)) {
    texts.MemoryExhausted = true;
    return false;
  }
  uint8_t* out = texts.TargetText;
  std::size_t written = 0;
  for (int64_t i = 0; i < length; ++i) {
    const Utf8Form& form = FormAt(text, forms, i);
    for (int k = 0; k < form.length; ++k) out[written + k] = form.bytes[k];
    written += form.length;
  }
  texts.TargetLength = static_cast<int64_t>(written);
  TargetBecomesSource(texts);
  return true;
}
