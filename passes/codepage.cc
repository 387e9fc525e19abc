#include "passes/codepage.h"

#include "charset/cp866.h"
#include "charset/tables.h"
#include "driver/buffers.h"
#include "platform/console.h"

namespace {

constexpr auto kCheckingMessage = Cp866("\nПроверка кодировки...");
constexpr auto kWinVerdict = Cp866(" [WIN]...");
constexpr auto kDosVerdict = Cp866(" [DOS]...");
constexpr auto kXezVerdict = Cp866(" [XEZ]...");
constexpr auto kConvertingMessage = Cp866("\nСмена кодировки на DOS...");

void AppendText(const char* text) {
  while (*text != '\0') AppendToTarget(static_cast<uint8_t>(*text++));
}

}  // namespace

CodePageVerdict DetectCodePage() {
  ConsoleWrite(kCheckingMessage);
  int64_t dos = 0;
  int64_t win = 0;
  for (Cursor = 0; Cursor < SourceLength; ++Cursor) {
    const char hint = kCodepageHint[SourceText[Cursor]];
    dos += hint == 'D';
    win += hint == 'W';
  }
  if (win > dos) {
    ConsoleWrite(kWinVerdict);
    return CodePageVerdict::kWin;
  }
  if (win < dos) {
    ConsoleWrite(kDosVerdict);
    return CodePageVerdict::kDos;
  }
  ConsoleWrite(kXezVerdict);
  return CodePageVerdict::kXez;
}

void ConvertToDos() {
  ConsoleWrite(kConvertingMessage);
  TargetLength = 0;
  for (Cursor = 0; Cursor < SourceLength; ++Cursor) {
    const uint8_t b = SourceText[Cursor];
    switch (b) {
      case 0x00:
      case 0x0D:
        break;
      case 0x85:  // ellipsis
        AppendText("...");
        break;
      case 0x97: {  // em dash, set off by spaces
        if (TargetLength > 0 && LastWritten() != ' ') AppendToTarget(' ');
        AppendToTarget('-');
        const bool last = Cursor + 1 >= SourceLength;
        const uint8_t next = last ? 0 : SourceText[Cursor + 1];
        if (!last && next != 0x0D && next != 0x0A && next != 0x20 && next != 0x09) {
          AppendToTarget(' ');
        }
        break;
      }
      case 0x99:  // trade mark sign
        AppendText("TM");
        break;
      case 0xA9:  // copyright sign
        AppendText("(C)");
        break;
      case 0xAE:  // registered sign
        AppendText("(R)");
        break;
      case 0xB1:  // plus-minus sign
        AppendText("+-");
        break;
      default:
        AppendToTarget(b < 0x80 ? b : kCp1251ToDos[b - 0x80]);
        break;
    }
  }
}

void CopyDosText() {
  TargetLength = 0;
  for (Cursor = 0; Cursor < SourceLength; ++Cursor) {
    const uint8_t b = SourceText[Cursor];
    if (b != 0x00 && b != 0x0D) AppendToTarget(b);
  }
}

void RunCodePageStep() {
  if (DetectCodePage() == CodePageVerdict::kWin) {
    ConvertToDos();
  } else {
    CopyDosText();
  }
  SwapTexts();
  SourceLength = TargetLength;
  SourceText[SourceLength] = 0;
}
